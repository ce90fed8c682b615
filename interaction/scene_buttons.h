#pragma once
#include <cstdint>

#include "interaction/sounds.h"

struct Scene;
struct Assets;
class Platform;

// The buttons drawn on the temperature chart and the stopwatch. Pressing one
// acts at once and selects nothing.
enum class SceneButton { None, ChartStart, ChartStop, ChartClear, StopwatchStartStop, StopwatchReset };

// The clock marks of the main window that the buttons restart.
struct PauseMarks {
    std::int32_t& chart;
    std::int32_t& stopwatch;
};
// Carries out a chart or stopwatch button; returns the sounds it makes.
Sounds press_scene_button(Scene& s, Assets& a, Platform& platform, SceneButton button, PauseMarks marks);
