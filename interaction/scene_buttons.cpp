/*
 * Carries out a chart or stopwatch button at once by changing the scene's records. Chart presses
 * are silent, and both starting and clearing the chart erase its traces. PauseMarks is passed by
 * value but holds references, so the marks set here reach the caller's variables.
 */
#include "interaction/scene_buttons.h"

#include "document/scene.h"
#include "interaction/windows.h"
#include "platform/geometry.h"
#include "platform/platform.h"
#include "render/assets.h"

Sounds press_scene_button(Scene& s, Assets& a, Platform& platform, SceneButton button, PauseMarks marks) {
    Sounds sounds;
    // Erasing the traces: the card goes back to its unmarked copy.
    auto erase_traces = [&] {
        if (a.WenDuCardCopy) a.WenDuCardPicture = a.WenDuCardCopy;
    };
    auto& chart = s.wen_du_card;
    auto& watch = s.Ting_Biao;
    switch (button) {
        case SceneButton::None: break;
        case SceneButton::ChartStart:
            chart.startClock = platform.clock_ms();
            marks.chart = platform.clock_ms();
            erase_traces();
            break;
        case SceneButton::ChartStop: chart.startClock = 0; break;
        case SceneButton::ChartClear:
            chart.startClock = 0;
            erase_traces();
            break;
        case SceneButton::StopwatchStartStop:
            sounds.add(sound::Click);
            if (watch.running == 0) {
                watch.running = 1;
                // Backdates the start so that clock minus startClock equals the time already
                // counted: at clock 10000 with elapsedMs 3000, startClock becomes 7000. Stopping
                // leaves elapsedMs alone, which is what lets the next start resume.
                watch.startClock = to_px(float(platform.clock_ms()) - watch.elapsedMs);
                marks.stopwatch = platform.clock_ms();
            } else {
                watch.running = 0;
                watch.startClock = 0;
                marks.stopwatch = platform.clock_ms();
            }
            break;
        case SceneButton::StopwatchReset:
            sounds.add(sound::Click);
            // running is untouched, so a running watch carries on from zero.
            watch.elapsedMs = 0;
            watch.startClock = platform.clock_ms();
            break;
    }
    return sounds;
}
