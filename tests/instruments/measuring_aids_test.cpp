// Ruler, stopwatch and temperature chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/scene.h"
#include "mechanics/ruler.h"
#include "mechanics/stopwatch.h"
#include "mechanics/temperature_chart.h"
#include "tests/support/form_rig.h"
#include "tests/instruments/instrument_rig.h"

namespace {

constexpr Color kWood = color::rgb(190, 140, 82);

TEST(RulerDraw, PictureCentredAndFramed) {
    SceneRig r(800, 200);
    r.assets.ZhiChiPicture = solid_picture(480, 60, kWood);
    for (int i : {0, 1}) {
        place(r.scene.ZhiChi[i], 300, 40 + 100 * i);
    }
    r.scene.ZhiChi[3] = ZhiChiRecord{1, 300, 100, 0};  // after the free slot 2: never drawn
    r.scene.selKind = kind::Ruler;
    r.scene.selIndex = 1;
    r.draw(draw_ZhiChi, -1, -1);
    EXPECT_EQ(r.canvas.pixel(61, 11), kWood);  // (x - 240, y - 30) + 1
    EXPECT_EQ(r.canvas.pixel(59, 11), color::White);
    EXPECT_EQ(r.canvas.pixel(300, 100), color::White);  // between the rulers: slot 3 left out
    // Frame of ruler 1: (60, 110) .. (540, 170).
    EXPECT_EQ(r.canvas.pixel(60, 140), color::Red);
    EXPECT_EQ(r.canvas.pixel(539, 140), color::Red);
    EXPECT_EQ(r.canvas.pixel(300, 169), color::Red);
    EXPECT_EQ(r.canvas.pixel(300, 170), color::White);
    EXPECT_EQ(r.canvas.pixel(60, 40), kWood);  // ruler 0 unframed

    SceneRig only(800, 200);
    only.assets.ZhiChiPicture = r.assets.ZhiChiPicture;
    only.scene.ZhiChi = r.scene.ZhiChi;
    only.scene.selKind = kind::Ruler;
    only.scene.selIndex = 1;
    only.draw(draw_ZhiChi, 1, 0);
    EXPECT_EQ(only.canvas.pixel(300, 40), kWood);
    EXPECT_EQ(only.canvas.pixel(300, 140), color::White);
    EXPECT_EQ(count_of(only.canvas, color::Red), 0);
}

// Stopwatch at (300, 300): large dial centre (299, 315), small (298, 272).
constexpr Color kHand = color::rgb(21, 1, 133);

struct WatchRig : SceneRig {
    WatchRig() : SceneRig(600, 600) {
        place(scene.Ting_Biao, 300, 300);
    }
    // A frame of the watch showing `elapsedMs` (a running watch takes its
    // time from the clock in the frame step instead).
    void draw(float elapsedMs, int skip = -1) {
        scene.Ting_Biao.elapsedMs = elapsedMs;
        frame(advance_Ting_Biao, draw_Ting_Biao, skip, -1);
    }
};

struct LargeHandCase {
    const char* name;
    float elapsedMs;
    int lo, hi;  // the one column the thin part (radius 55..90) lies in
};

// 29.999 s: 299 x 1.2 - 90 = 268.8 degrees: 55 cos A + 299 = 297.8 and
// 90 cos A + 299 = 297.1, both truncating to 297. On the top the cosine is
// zero only up to rounding, which may take the column one pixel left.
const LargeHandCase kLarge[] = {
    {"just_short_of_30s", 29999, 297, 297},
    {"at_30s_back_on_top", 30000, 298, 299},
    {"zero", 0, 298, 299},
    {"rounding_0_2ms_reaches_the_step", 29999.8f, 298, 299},
};

class LargeHand : public ::testing::TestWithParam<LargeHandCase> {};

TEST_P(LargeHand, StepsByTenthsOfASecond) {
    WatchRig r;
    r.draw(GetParam().elapsedMs);
    int column = -1;
    for (int x = 280; x < 320; ++x)
        if (r.canvas.pixel(x, 240) == kHand) {
            EXPECT_EQ(column, -1) << "second column " << x;
            column = x;
        }
    EXPECT_GE(column, GetParam().lo);
    EXPECT_LE(column, GetParam().hi);
    // Above the small dial (rows 247 and below).
    for (int y = 226; y <= 246; ++y) EXPECT_EQ(r.canvas.pixel(column, y), kHand) << y;
    // The end pixel of the last segment (radius 90) is not set.
    EXPECT_NE(r.canvas.pixel(column, 225), kHand);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeHand, ::testing::ValuesIn(kLarge),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Stopwatch, LargeHandQuarterTurnAt7_5s) {
    WatchRig r;
    r.draw(7500);  // 75 x 1.2 - 90 = 0 degrees: pointing right
    for (int x = 355; x < 389; ++x) EXPECT_EQ(r.canvas.pixel(x, 315), kHand) << x;
    // Thicker near the hub: width 5 to radius 25, 3 to 55.
    EXPECT_EQ(r.canvas.pixel(310, 317), kHand);
    EXPECT_NE(r.canvas.pixel(340, 318), kHand);
    EXPECT_EQ(r.canvas.pixel(340, 316), kHand);
    EXPECT_NE(r.canvas.pixel(370, 316), kHand);
}

TEST(Stopwatch, SmallHandMoves2_4DegreesIn6s) {
    WatchRig before;
    before.draw(5999);
    // Straight up from (298, 272) to (298, 247): a plain black line without
    // its end pixel.
    for (int y = 248; y <= 272; ++y) EXPECT_EQ(before.canvas.pixel(298, y), color::Black) << y;
    EXPECT_EQ(before.canvas.pixel(298, 247), color::White);
    EXPECT_EQ(before.canvas.pixel(297, 260), color::White);

    WatchRig after;
    after.draw(6000);
    // 25 cos(-87.6 deg) + 298 = 299.05, 25 sin(-87.6 deg) + 272 = 247.02: the
    // smoothed line to (299, 247), whose pixel pairs straddle x - 1 .. x.
    EXPECT_EQ(after.canvas.pixel(297, 272), color::Black);  // f = 0 at the start
    EXPECT_EQ(after.canvas.pixel(298, 247), color::Black);  // and at the end
    // Half way (i = 12, xf = 298.48) both pixels are grey.
    EXPECT_EQ(after.canvas.pixel(298, 260), color::rgb(133, 133, 133));
    EXPECT_EQ(after.canvas.pixel(297, 260), color::rgb(122, 122, 122));
}

TEST(Stopwatch, RunningShowsTheClockSinceTheStart) {
    WatchRig r;
    r.scene.Ting_Biao.running = 1;
    r.scene.Ting_Biao.startClock = 20000;
    r.platform.now = 50000;
    auto c = r.ctx();
    draw_Ting_Biao(c, -1, -1);
    EXPECT_FLOAT_EQ(r.scene.Ting_Biao.elapsedMs, 0);  // the drawing reads no clock
    r.draw(1234);
    EXPECT_FLOAT_EQ(r.scene.Ting_Biao.elapsedMs, 30000);

    WatchRig stopped;
    stopped.platform.now = 50000;
    stopped.scene.Ting_Biao.startClock = 20000;
    stopped.draw(1234);
    EXPECT_FLOAT_EQ(stopped.scene.Ting_Biao.elapsedMs, 1234);
}

TEST(Stopwatch, PictureFrameAndWhenNothingIsDrawn) {
    WatchRig r;
    r.assets.TingBiaoPicture = solid_picture(214, 243, color::rgb(240, 240, 240), color::Blue);
    r.scene.selKind = kind::Stopwatch;
    r.draw(0);
    EXPECT_EQ(r.canvas.pixel(194, 180), color::rgb(240, 240, 240));  // (x - 107, y - 121) + 1
    EXPECT_EQ(r.canvas.pixel(193, 178), color::White);
    EXPECT_EQ(r.canvas.pixel(193, 179), color::Red);  // frame over the corner
    EXPECT_EQ(r.canvas.pixel(406, 300), color::Red);  // x + 107 - 1
    EXPECT_EQ(r.canvas.pixel(300, 421), color::Red);  // y + 122 - 1

    WatchRig drag;
    drag.scene.selKind = kind::Stopwatch;
    drag.draw(0, 0);
    EXPECT_EQ(non_white_in(drag.canvas, 0, 0, 600, 600), 0);

    WatchRig unused;
    unused.scene.Ting_Biao.used = 2;
    unused.draw(0);
    EXPECT_EQ(non_white_in(unused.canvas, 0, 0, 600, 600), 0);
}

// Temperature chart.

struct ChartRig : SceneRig {
    ChartRig() : SceneRig(600, 500) {
        WenDuCardRecord& k = scene.wen_du_card;
        reset_WenDuCard(k);
        place(k, 300, 250);
        assets.WenDuCardPicture = Bitmap(240, 240, color::White);
        assets.WenDuCardPicture->transparent = true;
        assets.WenDuCardCopy = assets.WenDuCardPicture;
    }
    void thermometer(int slot, float reading) {
        scene.WenDuJi[slot].state = 1;
        scene.WenDuJi[slot].reading = reading;
    }
    // A frame of the chart: the frame step notes the clock and leaves the
    // dots, then the card is drawn.
    void draw(int skip = -1) { frame(advance_wen_du_card, draw_wen_du_card, skip, -1); }
    const Bitmap& card() { return *assets.WenDuCardPicture; }
};

TEST(Chart, DotAfter60sAt50Degrees) {
    ChartRig r;
    r.thermometer(0, 50);
    r.platform.now = 70000;
    r.scene.wen_du_card.startClock = 10000;
    // The drawing alone neither reads the clock nor marks the card.
    auto c = r.ctx();
    draw_wen_du_card(c, -1, -1);
    EXPECT_EQ(r.scene.wen_du_card.nowClock, 0);
    EXPECT_EQ(count_of(r.card(), color::Red), 0);
    r.draw();
    EXPECT_EQ(r.scene.wen_du_card.nowClock, 70000);
    // (60000 / 120000 x 200 + 22, 216 - 2 x 50)
    EXPECT_EQ(r.card().pixel(122, 116), color::Red);
    EXPECT_EQ(r.canvas.pixel(180 + 122, 130 + 116), color::Red);  // card at (x - 120, y - 120)
    // A dot, not a line.
    EXPECT_LE(count_of(r.card(), color::Red), 9);
    EXPECT_EQ(r.card().pixel(126, 116), color::White);
    EXPECT_EQ(r.card().pixel(122, 120), color::White);
}

TEST(Chart, EveryThermometerInItsTraceColour) {
    ChartRig r;
    r.thermometer(0, 100);
    r.thermometer(1, 0);
    r.thermometer(2, 25);
    r.thermometer(4, 90);  // after the free slot 3: no trace
    r.scene.wen_du_card.startClock = 1000;
    r.scene.wen_du_card.durationMs = 1000;
    r.platform.now = 1500;  // half way: x 122
    r.draw();
    EXPECT_EQ(r.card().pixel(122, 16), color::Red);
    EXPECT_EQ(r.card().pixel(122, 216), color::Blue);
    EXPECT_EQ(r.card().pixel(122, 166), color::rgb(119, 43, 26));
    EXPECT_EQ(r.card().pixel(122, 36), color::White);
}

TEST(Chart, TracesGrowOnTheCardAndTheCopyStaysClean) {
    ChartRig r;
    r.thermometer(0, 20);
    r.scene.wen_du_card.startClock = 1000;
    for (int t = 0; t <= 10; ++t) {
        r.platform.now = 1000 + t * 6000;  // 10 px per step
        r.thermometer(0, 20.0f + 3 * t);
        r.draw();
    }
    keep_shot(r.card(), "chart_trace");
    for (int t = 0; t <= 10; ++t) EXPECT_EQ(r.card().pixel(22 + 10 * t, 176 - 6 * t), color::Red) << t;
    EXPECT_EQ(count_of(*r.assets.WenDuCardCopy, color::Red), 0);
    // The start and clear buttons put the copy back: the traces are gone.
    r.assets.WenDuCardPicture = r.assets.WenDuCardCopy;
    EXPECT_EQ(count_of(r.card(), color::Red), 0);
}

TEST(Chart, NotRecordingAddsNoDots) {
    ChartRig r;
    r.thermometer(0, 50);
    for (int t = 0; t < 5; ++t) {
        r.platform.now += 1000;
        r.draw();
    }
    EXPECT_TRUE(same_pixels(r.card(), *r.assets.WenDuCardCopy));
}

TEST(Chart, ZeroTimeSpanDrawsTheCardWithoutDots) {
    ChartRig r;
    r.thermometer(0, 50);
    r.scene.wen_du_card.durationMs = 0;
    r.scene.wen_du_card.startClock = 1;
    r.draw();
    EXPECT_TRUE(same_pixels(r.card(), *r.assets.WenDuCardCopy));
}

TEST(Chart, DragPassFrameAndUnused) {
    ChartRig r;
    r.assets.WenDuCardPicture = solid_picture(240, 240, color::rgb(250, 250, 240));
    r.scene.selKind = kind::Chart;
    r.draw();
    EXPECT_EQ(r.canvas.pixel(181, 131), color::rgb(250, 250, 240));
    EXPECT_EQ(r.canvas.pixel(180, 200), color::Red);
    EXPECT_EQ(r.canvas.pixel(419, 200), color::Red);
    EXPECT_EQ(r.canvas.pixel(300, 369), color::Red);

    ChartRig drag;
    drag.scene.wen_du_card.startClock = 5;
    drag.thermometer(0, 50);
    drag.draw(0);
    EXPECT_EQ(drag.scene.wen_du_card.nowClock, 0);
    EXPECT_EQ(non_white_in(drag.canvas, 0, 0, 600, 500), 0);
    EXPECT_TRUE(same_pixels(drag.card(), *drag.assets.WenDuCardCopy));
}

// Through the main window: the buttons, the click sound, held time.

struct WatchForm : FormRig {
    WatchForm() {
        place(form.scene.Ting_Biao, 500, 300);
        platform.now = 1000;
    }
    void click(int X, int Y) { FormRig::click(MouseButton::Left, X, Y); }
    void tick_at(int t) {
        platform.now = t;
        form.Timer1Timer();
    }
    int clicks() const {
        return int(std::count_if(platform.sounds.begin(), platform.sounds.end(), [](const std::string& p) {
            return p.size() >= 9 && p.compare(p.size() - 9, 9, "click.wav") == 0;
        }));
    }
    float shown() const { return form.scene.Ting_Biao.elapsedMs; }
};

TEST(StopwatchButtons, StartStopResetWithClicksAndNoHeldTime) {
    WatchForm w;
    w.click(500, 190);  // start/stop: x - 16 < X < x + 11, y - 121 < Y < y - 96
    EXPECT_EQ(w.form.scene.Ting_Biao.running, 1);
    EXPECT_EQ(w.clicks(), 1);
    w.tick_at(2000);
    EXPECT_FLOAT_EQ(w.shown(), 1000);

    // Held on the empty scene for 3 s: paused ticks take the time off.
    w.form.Image1MouseDown(MouseButton::Left, 50, 650);
    for (int t = 2050; t <= 5000; t += 50) w.tick_at(t);
    w.form.Image1MouseUp(MouseButton::Left, 50, 650);
    EXPECT_FLOAT_EQ(w.shown(), 1000);
    w.tick_at(5050);
    EXPECT_FLOAT_EQ(w.shown(), 1050);

    w.click(500, 190);  // stop
    EXPECT_EQ(w.form.scene.Ting_Biao.running, 0);
    w.tick_at(9000);
    EXPECT_FLOAT_EQ(w.shown(), 1050);

    w.click(440, 215);  // reset: x - 73 < X < x - 53, y - 94 < Y < y - 72
    EXPECT_FLOAT_EQ(w.shown(), 0);
    EXPECT_EQ(w.clicks(), 3);
}

TEST(ChartButtons, StartStopAndClearThroughTheWindow) {
    FormRig f;
    WenDuCardRecord& k = f.form.scene.wen_du_card;
    reset_WenDuCard(k);
    place(k, 300, 300);
    f.form.assets.WenDuCardPicture = Bitmap(240, 240, color::White);
    f.form.assets.WenDuCardCopy = f.form.assets.WenDuCardPicture;
    // The thermometer stands in air at 50 degC: its reading stays.
    f.form.scene.ambientTemperature = 50;
    f.form.scene.WenDuJi[0].state = 1;
    f.form.scene.WenDuJi[0].reading = 50;
    auto click = [&](int X) { f.click(MouseButton::Left, X, 190); };  // y - 120 < Y < y - 102
    f.platform.now = 1000;
    click(310);  // start
    for (int t = 1050; t <= 13000; t += 50) {
        f.platform.now = t;
        f.form.Timer1Timer();
    }
    // 12 s of 120 s: the trace runs from x 22 to 42 at 116.
    const Bitmap& card = *f.form.assets.WenDuCardPicture;
    EXPECT_EQ(card.pixel(22, 116), color::Red);
    EXPECT_EQ(card.pixel(41, 116), color::Red);
    EXPECT_EQ(card.pixel(46, 116), color::White);
    click(350);  // stop: the trace stays
    f.platform.now = 20000;
    f.form.Timer1Timer();
    EXPECT_EQ(f.form.assets.WenDuCardPicture->pixel(41, 116), color::Red);
    EXPECT_EQ(f.form.assets.WenDuCardPicture->pixel(50, 116), color::White);
    click(390);  // clear
    EXPECT_EQ(count_of(*f.form.assets.WenDuCardPicture, color::Red), 0);
    EXPECT_TRUE(f.host.popups.empty());
}

}  // namespace
