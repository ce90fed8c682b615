#pragma once
#include <string>

struct Scene;
struct SceneSettings;

// The main window's title for a scene, the one rule every host shows: the
// scene's own title setting, else its first annotation line, else the
// player's own title in the scene's language.
std::string window_title(const Scene& s, const SceneSettings& settings);
