#pragma once
#include <string>

struct Scene;
class Platform;

// The drop rule of a released hook weight: hangs it on the hook it was
// released at (pulley load hook, spring scale, another hook weight, a lever
// hook point), or on nothing.
void hang_hook_weight(Scene& s, Platform& platform, const std::string& tempDir, int slot);
