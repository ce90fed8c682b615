/*
 * Drives the form's timer handler by hand and checks what one tick or a run of ticks does to the
 * clocks, the canvas and the boiling sound. A rig holds the form and a platform whose time moves
 * only when a test sets it, so the outcomes are exact to the millisecond. Tests write straight
 * into the scene's records, advance the time, call the handler and then read back the scene, the
 * pause marks, a marked pixel or the list of sounds. The platform's time must be set before a
 * clock is started, because the start helpers copy it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/form_rig.h"

namespace {

// The expected sound times further down rest on this step: with 100 ms ticks the boiling sound
// would start at 1000, 1900 and 2800 instead of 1000, 1850 and 2700.
constexpr int kPeriod = 50;

// Ticks every 50 ms from the platform's current time up to `until`.
void tick_until(FormRig& rig, std::int32_t until) {
    // Time moves first and the tick then sees the new time, so a tick at `until` itself is
    // included: from 1000 to 2000 gives 20 ticks, the last at 2000. If `until` is not a whole
    // number of periods away, the clock stops short of it.
    while (rig.platform.now + kPeriod <= until) {
        rig.platform.now += kPeriod;
        rig.form.Timer1Timer();
    }
}

void start_stopwatch(FormRig& rig) {
    // As the mouse handler starts it: start clock and pause mark together.
    auto& w = rig.form.scene.Ting_Biao;
    w.used = 1;
    w.running = 1;
    w.startClock = rig.platform.now;
    rig.form.stopwatchPauseMark = rig.platform.now;
}

void start_chart(FormRig& rig) {
    auto& c = rig.form.scene.wen_du_card;
    c.used = 1;
    c.startClock = rig.platform.now;
    rig.form.chartPauseMark = rig.platform.now;
}

// The elapsed time worked out from the start clock, not read from the canvas. It can stand still
// during a pause only if the start clock moves forward as fast as the platform's time.
std::int32_t watch_shows(FormRig& rig) { return rig.platform.now - rig.form.scene.Ting_Biao.startClock; }
std::int32_t chart_shows(FormRig& rig) { return rig.platform.now - rig.form.scene.wen_du_card.startClock; }

TEST(PausedTicks, HoldingTheButtonThreeSecondsAddsThreeSecondsToTheStopwatch) {
    FormRig rig;
    rig.platform.now = 1000;
    start_stopwatch(rig);
    start_chart(rig);
    tick_until(rig, 2000);
    EXPECT_EQ(rig.form.scene.Ting_Biao.startClock, 1000);
    EXPECT_EQ(watch_shows(rig), 1000);

    // A pause is taken off by shifting the start clocks: 60 paused ticks of 50 ms move them from
    // 1000 to 4000, so at 5000 both still show 1000 ms.
    rig.form.scene.runAllowed = 0;  // button held from 2000 to 5000
    tick_until(rig, 5000);
    rig.form.scene.runAllowed = 1;

    EXPECT_EQ(rig.form.scene.Ting_Biao.startClock, 1000 + 3000);
    EXPECT_EQ(rig.form.scene.wen_du_card.startClock, 1000 + 3000);
    EXPECT_EQ(watch_shows(rig), 1000);
    EXPECT_EQ(chart_shows(rig), 1000);

    tick_until(rig, 5500);  // and it runs on from there
    EXPECT_EQ(watch_shows(rig), 1500);
    EXPECT_EQ(chart_shows(rig), 1500);
}

TEST(PausedTicks, FirstPausedTickTakesOffTheTimeSinceTheLastRunningTick) {
    FormRig rig;
    rig.platform.now = 1000;
    start_stopwatch(rig);
    tick_until(rig, 1200);  // last running tick at 1200
    rig.form.scene.runAllowed = 0;
    rig.platform.now = 1230;  // a late paused tick
    rig.form.Timer1Timer();
    // The last running tick left the pause mark at 1200, so the tick at 1230 adds 30 ms to the
    // start clock, 1000 + 30 = 1030. It then moves the mark to 1230, so that the next paused tick
    // does not count the same 30 ms again.
    EXPECT_EQ(rig.form.scene.Ting_Biao.startClock, 1030);
    EXPECT_EQ(rig.form.stopwatchPauseMark, 1230);
}

TEST(PausedTicks, StaticModeKeepsTheShownTimeAndDynamicContinuesFromIt) {
    FormRig rig;
    rig.platform.now = 1000;
    start_stopwatch(rig);
    tick_until(rig, 1400);
    // Static mode must hold the clocks just as a held button does, although runAllowed is left as
    // it was.
    rig.form.scene.dynamicMode = 0;
    for (std::int32_t until : {2000, 7000, 31000}) {
        tick_until(rig, until);
        EXPECT_EQ(watch_shows(rig), 400) << "at " << until;
    }
    rig.form.scene.dynamicMode = 1;
    // 600 ms of running ticks on top of the 400 ms held gives 1000; the 29600 ms spent in static
    // mode must not appear.
    tick_until(rig, 31600);
    EXPECT_EQ(watch_shows(rig), 1000);
}

TEST(PausedTicks, ClocksNotInUseOrNotStartedAreLeftAlone) {
    FormRig rig;
    rig.platform.now = 1000;
    auto& w = rig.form.scene.Ting_Biao;
    auto& c = rig.form.scene.wen_du_card;
    w.used = 0;
    w.startClock = 500;  // not in use
    // A start clock of 0 means the chart has not been started. Shifting it during a pause would
    // make it nonzero and so turn it into a started chart.
    c.used = 1;
    c.startClock = 0;    // never started
    rig.form.scene.runAllowed = 0;
    tick_until(rig, 3000);
    EXPECT_EQ(w.startClock, 500);
    EXPECT_EQ(c.startClock, 0);
}

TEST(PausedTicks, AStartClockFromTheDocumentNearTheTopWrapsAround) {
    FormRig rig;
    auto& w = rig.form.scene.Ting_Biao;
    w.used = 1;
    w.startClock = std::numeric_limits<std::int32_t>::max() - 10;
    // The mark is set by hand to make the paused stretch 1100 - 1000 = 100 ms. The start clock
    // passes the largest value after 10 of them, the next step lands on the smallest, and the
    // remaining 89 give min + 89.
    rig.form.stopwatchPauseMark = 1000;
    rig.platform.now = 1100;
    rig.form.scene.runAllowed = 0;
    rig.form.Timer1Timer();
    // 100 ms later, counted modulo 2^32 like every clock value.
    EXPECT_EQ(w.startClock, std::numeric_limits<std::int32_t>::min() + 89);
}

TEST(RunningTicks, PauseMarksFollowTheClockOnlyWhileAClockIsStarted) {
    FormRig rig;
    rig.platform.now = 1000;
    // 7 and 9 are values no tick here could write, so finding them unchanged shows that running
    // ticks leave the marks alone until a clock is started.
    rig.form.stopwatchPauseMark = 7;
    rig.form.chartPauseMark = 9;
    tick_until(rig, 1100);
    EXPECT_EQ(rig.form.stopwatchPauseMark, 7);
    EXPECT_EQ(rig.form.chartPauseMark, 9);
    start_stopwatch(rig);
    start_chart(rig);
    tick_until(rig, 1300);
    EXPECT_EQ(rig.form.stopwatchPauseMark, 1300);
    EXPECT_EQ(rig.form.chartPauseMark, 1300);
}

// ---- what makes a running tick redraw ----

struct RedrawCase {
    const char* what;
    // A plain function pointer, so the lambdas in the case list cannot capture anything.
    void (*set)(Scene&);
    bool redraws;
};

class TickRedraw : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(TickRedraw, RunningTick) {
    const RedrawCase& c = GetParam();
    FormRig rig(64, 64);
    c.set(rig.form.scene);
    // A redraw paints over this pixel, so a mark that survives the tick means that nothing was
    // drawn.
    rig.form.canvas.set_pixel(0, 0, kMark);
    rig.form.Timer1Timer();
    EXPECT_EQ(rig.form.canvas.pixel(0, 0) != kMark, c.redraws) << c.what;
    EXPECT_EQ(rig.form.scene.sceneChanged, c.redraws ? 1 : 0) << c.what;
}

// `state` puts the lamp in its slot and `lit` is its flame, so the cases can vary them apart. The
// far position keeps the lamp's own picture away from the marked pixel.
void lamp(Scene& s, int slot, int state, int lit) {
    s.JiuJingDeng[slot].state = state;
    s.JiuJingDeng[slot].x = 10000;  // off the canvas
    s.JiuJingDeng[slot].y = 10000;
    s.JiuJingDeng[slot].lit = lit;
}

// The lamp scan covers slots 0 to 9, stops at the first empty slot and takes only a `lit` of
// exactly 1. The chart counts by its start clock alone, whatever its `used` says.
INSTANTIATE_TEST_SUITE_P(
    Cases, TickRedraw,
    ::testing::Values(
        RedrawCase{"nothing", [](Scene&) {}, false},
        RedrawCase{"a lit lamp", [](Scene& s) { lamp(s, 0, 1, 1); }, true},
        RedrawCase{"a lamp not lit", [](Scene& s) { lamp(s, 0, 1, 0); }, false},
        RedrawCase{"lit only by value 1", [](Scene& s) { lamp(s, 0, 1, 2); }, false},
        RedrawCase{"lit lamp after an unlit one",
                   [](Scene& s) {
                       lamp(s, 0, 1, 0);
                       lamp(s, 1, 1, 1);
                   },
                   true},
        RedrawCase{"lit lamp beyond an empty slot",
                   [](Scene& s) { lamp(s, 1, 1, 1); }, false},
        RedrawCase{"lit lamp in slot 10 (not scanned)",
                   [](Scene& s) {
                       for (int i = 0; i < 10; ++i) lamp(s, i, 1, 0);
                       lamp(s, 10, 1, 1);
                   },
                   false},
        RedrawCase{"a running stopwatch",
                   [](Scene& s) {
                       s.Ting_Biao.used = 1;
                       s.Ting_Biao.x = 10000;
                       s.Ting_Biao.running = 1;
                   },
                   true},
        RedrawCase{"a stopped stopwatch",
                   [](Scene& s) {
                       s.Ting_Biao.used = 1;
                       s.Ting_Biao.x = 10000;
                       s.Ting_Biao.running = 0;
                   },
                   false},
        RedrawCase{"a started chart, even unused",
                   [](Scene& s) { s.wen_du_card.startClock = 5; }, true}));

TEST(RunningTicks, ALitLampRedrawsOnEveryTick) {
    FormRig rig(64, 64);
    lamp(rig.form.scene, 0, 1, 1);
    for (int t = 0; t < 5; ++t) {
        rig.form.canvas.set_pixel(0, 0, kMark);
        rig.platform.now += kPeriod;
        rig.form.Timer1Timer();
        EXPECT_NE(rig.form.canvas.pixel(0, 0), kMark) << "tick " << t;
    }
}

TEST(PausedTicks, NeverRedrawOrStep) {
    for (int mode : {0, 1}) {
        FormRig rig(64, 64);
        lamp(rig.form.scene, 0, 1, 1);
        rig.form.scene.dynamicMode = mode;
        // Each round blocks the tick by one switch only: mode 0 is static with running allowed,
        // mode 1 is dynamic with running forbidden. Either must be enough on its own.
        rig.form.scene.runAllowed = mode == 0 ? 1 : 0;
        // Set beforehand, together with a lit lamp, so that a tick wrongly taken as running would
        // both redraw and clear the flag.
        rig.form.scene.sceneChanged = 1;
        rig.form.canvas.set_pixel(0, 0, kMark);
        rig.form.Timer1Timer();
        EXPECT_EQ(rig.form.canvas.pixel(0, 0), kMark);
        EXPECT_EQ(rig.form.scene.sceneChanged, 1);  // only a running tick clears it
    }
}

// ---- the boiling sound ----

// A beaker that neither heats nor cools: no lamp, and the room at the
// liquid's temperature.
void boiling_beaker(Scene& s, int slot, float mass, float temperature) {
    // The slot also sets the place, 100 px apart, so beakers in different slots do not share a
    // position.
    auto& b = place(s.ShaoBei[slot], 150 + 100 * slot, 300);
    b.liquidMass = mass;
    b.temperature = temperature;
    // The room temperature belongs to the whole scene, so with several beakers the last call
    // decides it; give them all the same temperature.
    s.ambientTemperature = temperature;
}

struct BoilCase {
    float pressure;
    float boilingPoint;
    float mass;
    float temperature;
    bool plays;
};

class BoilingSound : public ::testing::TestWithParam<BoilCase> {};

TEST_P(BoilingSound, PlaysAtTheWholeDegreeBoilingPoint) {
    const BoilCase& c = GetParam();
    FormRig rig;
    rig.form.scene.atmosphericPressure = c.pressure;
    boiling_beaker(rig.form.scene, 0, c.mass, c.temperature);
    rig.form.scene.ShaoBei[0].liquid.boilingPoint = c.boilingPoint;
    rig.form.Timer1Timer();
    if (c.plays)
        // Extracted as "boil1.wav"; the file system is case-sensitive.
        EXPECT_EQ(rig.platform.sounds, std::vector<std::string>{"sounds/boil1.wav"});
    else
        EXPECT_TRUE(rig.platform.sounds.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoilingSound,
    ::testing::Values(
        // 76 cmHg, 100 degC: B = 100; it sounds from 99.95 on with more than 10 g.
        BoilCase{76, 100, 11, 100.0f, true}, BoilCase{76, 100, 11, 99.9f, false},
        BoilCase{76, 100, 10, 100.0f, false}, BoilCase{76, 100, 10.5f, 100.0f, true},
        BoilCase{76, 100, 11, 120.0f, true},
        // 66 cmHg: (1 - 10 x 0.00556) x 100 = 94.44, truncated to 94.
        BoilCase{66, 100, 11, 94.0f, true}, BoilCase{66, 100, 11, 93.9f, false},
        // 86 cmHg: 105.56 truncated to 105.
        BoilCase{86, 100, 11, 105.0f, true}, BoilCase{86, 100, 11, 104.9f, false}));

TEST(BoilingSound, TenBoilingBeakersSoundOncePer800Ms) {
    FormRig rig;
    for (int j = 0; j < 10; ++j) boiling_beaker(rig.form.scene, j, 50, 100);
    std::vector<std::int32_t> startedAt;
    rig.platform.now = 1000;
    rig.form.Timer1Timer();
    if (!rig.platform.sounds.empty()) startedAt.push_back(rig.platform.now);
    while (rig.platform.now < 3500) {
        const auto before = rig.platform.sounds.size();
        rig.platform.now += kPeriod;
        rig.form.Timer1Timer();
        // The spacing is shared by all beakers, so ten boiling at once may still add no more than
        // one sound in a tick.
        ASSERT_LE(rig.platform.sounds.size(), before + 1);
        if (rig.platform.sounds.size() > before) startedAt.push_back(rig.platform.now);
    }
    // More than 800 ms after the last start, on the 50 ms tick grid.
    EXPECT_EQ(startedAt, (std::vector<std::int32_t>{1000, 1850, 2700}));
    EXPECT_EQ(rig.form.lastBoilSound, 2700);
}

TEST(BoilingSound, WithNothingExtractedStaysSilentButKeepsTheSpacing) {
    FormRig rig;
    rig.form.tempDir.clear();
    boiling_beaker(rig.form.scene, 0, 50, 100);
    rig.platform.now = 1300;
    rig.form.Timer1Timer();
    EXPECT_TRUE(rig.platform.sounds.empty());
    // The time is stamped even though no sound reached the platform.
    EXPECT_EQ(rig.form.lastBoilSound, 1300);
}

TEST(BoilingSound, EveryBeakerSlotCountsEvenBehindAnEmptyOne) {
    FormRig rig;
    // Unlike the lamp scan, the search for boiling beakers does not stop at an empty slot.
    boiling_beaker(rig.form.scene, 9, 50, 100);  // slots 0..8 empty
    rig.form.Timer1Timer();
    EXPECT_EQ(rig.platform.sounds.size(), 1u);
}

TEST(BoilingSound, Slot10IsNotListenedTo) {
    FormRig rig;
    boiling_beaker(rig.form.scene, 10, 50, 100);
    rig.form.Timer1Timer();
    EXPECT_TRUE(rig.platform.sounds.empty());
}

TEST(BoilingSound, SilentInStaticModeAndWhileHeld) {
    for (int mode : {0, 1}) {
        FormRig rig;
        boiling_beaker(rig.form.scene, 0, 50, 100);
        rig.form.scene.dynamicMode = mode;      // static, or
        rig.form.scene.runAllowed = 1 - mode;   // dynamic with the button held
        rig.form.Timer1Timer();
        EXPECT_TRUE(rig.platform.sounds.empty());
    }
}

class BadBoilingPoint : public ::testing::TestWithParam<float> {};

// A document may carry any float; a boiling point with no whole-degree value
// is no boiling point, and the tick goes on.
TEST_P(BadBoilingPoint, GivesNoSound) {
    FormRig rig;
    boiling_beaker(rig.form.scene, 0, 50, 100);
    rig.form.scene.ShaoBei[0].state = 2;  // tilted: the heat model leaves it alone
    // The large negative values matter most: compared as they are, they lie far below the liquid's
    // 100 degrees and would count as boiling. Silence shows that such a value is turned down
    // before the comparison.
    rig.form.scene.ShaoBei[0].liquid.boilingPoint = GetParam();
    rig.form.Timer1Timer();
    EXPECT_TRUE(rig.platform.sounds.empty());
}

// Besides NaN and the infinities, 3e9 and -3e9 are finite but outside the 32-bit integer range of
// about ±2.147e9, where C++ leaves the conversion from float undefined.
INSTANTIATE_TEST_SUITE_P(Values, BadBoilingPoint,
                         ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(), 3e9f,
                                           -3e9f, -1e30f));

}  // namespace
