#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene_json/scene_file.h"

// Reading and checking scene files (with Qt's JSON reader); the model and the
// writer are in scene_json/scene_file.h.

// One finding of the checks, in the shape `labkit check --json` gives it:
// the object by table and slot (-1 for a single record or none), the field
// ("" for the whole record), a stable code and the message after the path.
enum class Severity : std::uint8_t { Error, Warning, Note };
struct Finding {
    std::string table;
    int slot = -1;
    std::string field;
    Severity severity = Severity::Warning;
    std::string code;
    std::string message;
};
// "beakers[2].liquid.density" of a finding ("" when it names no table).
std::string finding_path(const Finding& f);

// What reading or checking found: errors stop a pack; warnings do not; notes
// say which fields were filled in. Each message starts with the JSON path it
// is about. The checks add their messages with add(), which keeps each in
// its structured form too.
struct Diagnostics {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    std::vector<Finding> findings;
    // The scene was read without errors and the scene checks ran on it.
    bool checked = false;
    bool ok() const { return errors.empty(); }
    void add(Finding f);
};

// Reads scene JSON into `out` (which must be freshly made). Relative picture
// paths are taken from `baseDir`. Does not run the checks of check_scene.
Diagnostics parse_scene(std::string_view json, const std::string& baseDir, SceneFile& out);

// What the player will make of the tables: errors for scenes whose numbers
// break the simulation or whose links the player reports, warnings for
// apparatus that will not show or work as laid out (authoring/scene_checks.h).
void check_scene(const SceneFile& sf, Diagnostics& d);

// What a pack does with a scene file that was read without errors: fills in
// the recomputed fields it leaves out (unless it says "derived": "stored"),
// then checks it.
void complete_scene(SceneFile& sf, Diagnostics& d);

// Scene files larger than this are refused before they are read: a scene
// is a few hundred kilobytes at most, and QJsonDocument holds many times a
// file's size while it reads.
inline constexpr std::uint64_t kMaxSceneFileBytes = std::uint64_t(64) << 20;

// Reads a scene file from disk and completes it (complete_scene); one over
// `maxBytes` is refused unread.
Diagnostics load_scene_file(const std::string& path, SceneFile& out, std::uint64_t maxBytes = kMaxSceneFileBytes);
