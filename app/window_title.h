#pragma once
#include <string>

struct Scene;

// The main window's title for a scene, the one rule every host shows:
// the scene's first annotation line, else the player's own title.
std::string window_title(const Scene& s);
