#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "authoring/scene_file.h"
#include "scene_json/scene_checks.h"

// The checks of a scene file are scene_json/scene_checks.h; here is what
// runs the scene through the window logic.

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
