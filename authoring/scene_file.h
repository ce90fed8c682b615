#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene_json/scene_file.h"

// Reading and checking scene files (with Qt's JSON reader); the model and the
// writer are in scene_json/scene_file.h.

// What reading or checking found: errors stop a pack; warnings do not.
// Each message starts with the JSON path it is about.
struct Diagnostics {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool ok() const { return errors.empty(); }
};

// Reads scene JSON into `out` (which must be freshly made). Relative picture
// paths are taken from `baseDir`. Does not run the checks of check_scene.
Diagnostics parse_scene(std::string_view json, const std::string& baseDir, SceneFile& out);

// What the player will make of the tables: errors for scenes whose numbers
// break the simulation, warnings for apparatus that will not show.
void check_scene(const SceneFile& sf, Diagnostics& d);

// Scene files larger than this are refused before they are read: a scene
// is a few hundred kilobytes at most, and QJsonDocument holds many times a
// file's size while it reads.
inline constexpr std::uint64_t kMaxSceneFileBytes = std::uint64_t(64) << 20;

// Reads and checks a scene file from disk; one over `maxBytes` is refused
// unread.
Diagnostics load_scene_file(const std::string& path, SceneFile& out, std::uint64_t maxBytes = kMaxSceneFileBytes);
