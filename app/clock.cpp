#include "platform/extract_dir.h"
#include "app/tform1.h"
#include "heat/boiling.h"
#include "heat/cup.h"
#include "heat/cylinder.h"
#include "heat/heating.h"
#include "heat/levels.h"
#include "heat/pouring.h"
#include "heat/thermometer.h"
#include "mechanics/balance.h"
#include "mechanics/balloon.h"
#include "mechanics/barometer.h"
#include "mechanics/hook_weight.h"
#include "mechanics/lever.h"
#include "mechanics/pressure_gauge.h"
#include "mechanics/pulley_block.h"
#include "mechanics/spring_scale.h"
#include "mechanics/submarine.h"
#include "scene/pictures.h"

namespace {

// The boiling sound starts at most this often, however many beakers boil.
constexpr std::int32_t kBoilSoundSpacingMs = 800;

// Start clocks come from the document and may hold any value: shifting one
// by the held time (now - mark) wraps around as 32-bit clock arithmetic
// does, instead of overflowing.
std::int32_t shifted(std::int32_t startClock, std::int32_t now, std::int32_t mark) {
    return std::int32_t(std::uint32_t(startClock) + (std::uint32_t(now) - std::uint32_t(mark)));
}

}  // namespace

void TForm1::Timer1Timer() {
    Scene& s = scene;
    WenDuCardRecord& chart = s.wen_du_card;
    TingBiaoRecord& watch = s.Ting_Biao;

    if (s.runAllowed == 0 || s.dynamicMode == 0) {
        // Held: shift the start clocks by the held time so the shown times
        // stand still; nothing is stepped or redrawn.
        if (chart.used == 1 && chart.startClock != 0) {
            const std::int32_t now = platform.clock_ms();
            chart.startClock = shifted(chart.startClock, now, chartPauseMark);
            chartPauseMark = now;
        }
        if (watch.used == 1 && watch.startClock != 0) {
            const std::int32_t now = platform.clock_ms();
            watch.startClock = shifted(watch.startClock, now, stopwatchPauseMark);
            stopwatchPauseMark = now;
        }
        flush_messages();
        return;
    }

    if (chart.used == 1 && chart.startClock != 0) chartPauseMark = platform.clock_ms();
    if (watch.used == 1 && watch.startClock != 0) stopwatchPauseMark = platform.clock_ms();

    // A running chart, a burning lamp and a running stopwatch change the
    // picture on every tick.
    s.sceneChanged = 0;
    if (chart.startClock != 0) s.sceneChanged = 1;
    for (int i = 0; i < kScanSlots && used(s.JiuJingDeng[i]); ++i) {
        if (s.JiuJingDeng[i].lit == 1) {
            s.sceneChanged = 1;
            break;
        }
    }
    if (watch.used == 1 && watch.running == 1) s.sceneChanged = 1;

    step_balance(s);
    step_lever(s);
    place_pan_contents(s, assets);
    step_pouring(s);
    step_spring_scales(s);
    place_hook_weights(s);
    step_submarine(s);
    step_cylinders(s, assets);
    step_beakers(s, assets);
    step_cups(s, assets);
    step_wood_blocks(s, assets);
    step_stones(s, assets);
    step_pressure_gauges(s);
    step_balloons(s);
    step_thermometers(s);
    step_barometer(s);
    step_pulley_blocks(s);
    step_moving_pictures(s);

    if (s.sceneChanged == 1) redraw_changed();

    // Every slot is looked at, used or not: an unused slot has no liquid
    // mass and so never sounds.
    for (int j = 0; j < kScanSlots; ++j) {
        if (!sounds_boiling(s.ShaoBei[j], s.atmosphericPressure)) continue;
        const std::int32_t now = platform.clock_ms();
        if (now - lastBoilSound > kBoilSoundSpacingMs) {
            // Nothing extracted (no directory): the spacing still runs, silently.
            const std::string path = sound_path(tempDir, "Boil1.wav");
            if (!path.empty()) platform.play_sound(path);
            lastBoilSound = now;
        }
    }

    s.end_tick_faults();
    flush_messages();
}
