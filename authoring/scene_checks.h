#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "authoring/scene_file.h"

// What `labkit check` adds to reading a scene file: the layout checks, the
// recomputed fields filled in before a pack, the findings as one summary
// line or as JSON, and a headless run that reports what the pupil would
// meet. Every check is described in docs/scene-format.md ("What labkit
// check finds").

// The scene size the layout checks (and check --run) measure against when
// the scene names none: labkit render's default canvas.
inline constexpr int kDefaultSceneWidth = 1024;
inline constexpr int kDefaultSceneHeight = 700;

// Objects that lie partly or wholly outside a scene of width x height, and
// annotation lines wider than it or below its bottom.
void check_canvas_size(const SceneFile& sf, Diagnostics& d, int width = kDefaultSceneWidth,
                       int height = kDefaultSceneHeight);

// Fills in the recomputed fields that the file leaves out, with what the
// model computes for them on its first tick: liquid volumes from mass and
// density, levels from volumes (with the block inside), the settled angle
// of a loaded balance or lever and the offsets of the pans, what lies on the
// pans, settled spring-scale readings, hook-weight positions from their
// holders, pulley forces, gauge readings and the barometer's column. Slots
// not in use, fields the file sets and files that say "derived": "stored"
// are left alone. Each field filled adds a note to `d`.
void fill_derived_fields(SceneFile& sf, Diagnostics& d);

// The tables as fill_derived_fields would leave them, without notes.
Scene derived_scene(const SceneFile& sf);

// Every message of `d` as a finding, errors first, then warnings, then
// notes; a message added without its structure (a reading error) is split
// at its JSON path and has the code "scene-file".
std::vector<Finding> all_findings(const Diagnostics& d);

// The objects of a scene: slots in use in every table and the annotations
// (the six weights count with the balance or the weight box).
int scene_object_count(const Scene& s);

// "boiling-water.json: 8 objects, 0 errors, 1 warning" (and ", 2 fields
// filled in" when a pack fills any).
std::string check_summary(const std::string& file, int objects, const Diagnostics& d);

// The findings as JSON for the studio (docs/scene-format.md gives the shape).
std::string findings_json(const std::string& file, int objects, const Diagnostics& d);

// A headless run of a scene through the main window's logic on a canvas of
// width x height, with a fake clock and a seeded generator.
struct RunOptions {
    int ticks = 0;
    int width = kDefaultSceneWidth;
    int height = kDefaultSceneHeight;
    std::uint32_t seed = 1;
};

// Runs the scene (as packed, nothing written but a private temporary file)
// and calls `each` after start-up (tick 0) and after every tick with the
// tables and the message boxes shown since the last call. False with `error`
// when the run cannot start.
using RunObserver = std::function<void(int tick, const Scene& s, const std::vector<std::string>& messages)>;
bool run_scene(const SceneFile& sf, const RunOptions& options, const RunObserver& each, std::string& error);

// `labkit check --run N`: what the pupil would meet in N ticks without
// touching anything: message boxes, liquid spilt over a brim or past a full
// container, objects leaving the scene, values that stop being numbers.
// Returns false with `problem` when the run cannot start.
bool check_run(const SceneFile& sf, const RunOptions& options, Diagnostics& d, std::string& problem);
