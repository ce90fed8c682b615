#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene_json/scene_checks.h"
#include "scene_json/scene_file.h"

// Reading scene files from disk (picture files through Qt's decoders) and
// checking them; the model, the reader of the JSON text and the writer are
// in scene_json/scene_file.h.

// Reads scene JSON into `out` (which must be freshly made). Relative picture
// paths are taken from `baseDir`. Does not run the checks of check_scene.
Diagnostics parse_scene(std::string_view json, const std::string& baseDir, SceneFile& out);

// Scene files larger than this are refused before they are read: a scene
// is a few hundred kilobytes at most, and QJsonDocument holds many times a
// file's size while it reads.
inline constexpr std::uint64_t kMaxSceneFileBytes = std::uint64_t(64) << 20;

// Reads a scene file from disk and completes it (complete_scene); one over
// `maxBytes` is refused unread.
Diagnostics load_scene_file(const std::string& path, SceneFile& out, std::uint64_t maxBytes = kMaxSceneFileBytes);
