#pragma once
#include "interaction/scene_buttons.h"

struct Scene;
struct Assets;

// What lies under the pointer: a kind code (0 nothing) and, for indexed kinds,
// the slot (-1 for single records, whose press leaves selIndex alone).
struct Hit {
    int code = 0;
    int slot = -1;
    SceneButton button = SceneButton::None;
    bool weightFromBox = false;  // a weight grasped in its box is taken out
    bool operator==(const Hit&) const = default;
};

// The left-button chain: handles first (rope end, probe, nut, rider, the
// chart and stopwatch buttons, weights), then the apparatus, front to back.
Hit hit_test_left(const Scene& s, const Assets& a, int X, int Y);
// The right-button chain: the apparatus only, without the handles and the
// submarine inside its tank; the weight box reaches higher.
Hit hit_test_right(const Scene& s, const Assets& a, int X, int Y);
