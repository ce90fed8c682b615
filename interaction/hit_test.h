#pragma once
#include <cstdint>

#include "interaction/sounds.h"

struct Scene;
struct Assets;
class Platform;

// The buttons drawn on the temperature chart and the stopwatch. Pressing one
// acts at once and selects nothing.
enum class SceneButton { None, ChartStart, ChartStop, ChartClear, StopwatchStartStop, StopwatchReset };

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

// Slots of the table an indexed kind code selects in; 0 for the single
// records and for codes that name nothing.
int kind_table_slots(int code);
// The selected slot when selKind is an indexed kind and selIndex lies inside
// its table; -1 otherwise (single kinds, nothing selected, a bad index).
int selected_slot(const Scene& s);

// Makes a hit the selection: selKind, selIndex (indexed kinds only) and the
// drag offsets from the kind's anchor. A weight grasped in its box is taken
// out first, so that its offsets are taken from its new centre.
void select_hit(Scene& s, const Hit& hit, int X, int Y);

// The clock marks of the main window that the buttons restart.
struct PauseMarks {
    std::int32_t& chart;
    std::int32_t& stopwatch;
};
// Carries out a chart or stopwatch button; returns the sounds it makes.
Sounds press_scene_button(Scene& s, Assets& a, Platform& platform, SceneButton button, PauseMarks marks);
