#pragma once
#include <gtest/gtest.h>

#include <string>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tools/labkit/render.h"

// A sample experiment (experiments/NAME.json; "en/NAME" for an English
// twin) packed into a player file in a private folder of its own, which goes
// with it. `path` stays empty, and the test fails, when the scene cannot be
// read or the player not written. Needs LAB_SOURCE_DIR.
struct SamplePlayer {
    explicit SamplePlayer(const std::string& name) {
        SceneFile sf;
        const Diagnostics d = load_scene_file(std::string(LAB_SOURCE_DIR) + "/experiments/" + name + ".json", sf);
        if (!d.ok()) {
            ADD_FAILURE() << d.errors.front();
            return;
        }
        dir = make_private_dir();
        std::string error;
        if (dir.empty() || !write_file(dir + "/player", pack_scene({}, sf), 0700, error)) {
            ADD_FAILURE() << "cannot write the player: " << error;
            return;
        }
        path = dir + "/player";
    }
    ~SamplePlayer() {
        if (!dir.empty()) remove_private_dir(dir);
    }
    SamplePlayer(const SamplePlayer&) = delete;
    SamplePlayer& operator=(const SamplePlayer&) = delete;

    std::string dir, path;
};
