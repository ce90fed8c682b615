#include <gtest/gtest.h>

#include "document/scene.h"
#include "mechanics/pressure_gauge.h"
#include "tests/instruments/instrument_rig.h"

namespace {

constexpr Color kColumn = color::rgb(200, 0, 0);
constexpr Color kHose = color::rgb(180, 180, 200);
constexpr Color kProbe = color::rgb(235, 235, 235);

// A beaker whose liquid surface lies at y + 59 - level.
void beaker(Scene& s, int slot, int x, int y, float level, float density, int state = 1) {
    ShaoBeiRecord& b = s.ShaoBei[slot];
    reset_ShaoBei(b);
    b.state = state;
    b.x = x;
    b.y = y;
    b.level = level;
    b.liquid.density = density;
}

void cylinder(Scene& s, int slot, int x, int y, float level, float density, int state = 1) {
    LiangTongRecord& c = s.LiangTong[slot];
    reset_LiangTong(c);
    c.state = state;
    c.x = x;
    c.y = y;
    c.level = level;
    c.liquid.density = density;
}

void gauge(Scene& s, int slot, int x, int y, int px, int py) {
    LianTongQiRecord& g = s.LianTongQi[slot];
    g = LianTongQiRecord{};
    place(g, x, y);
    g.probeX = px;
    g.probeY = py;
}

// Beaker at (300, 400) with 110 px of liquid: surface at 349, box rows
// 342..458. Cylinder at (300, 300) with 200 px: surface at 258.
struct ReadingCase {
    const char* name;
    int beakerState;
    float beakerDensity;
    int cylinderState;
    float cylinderDensity;
    int px, py;
    float want;
};

const ReadingCase kReadings[] = {
    {"water_30px_deep", 1, 1.0f, 0, 1.0f, 300, 379, 30},
    {"salt_water_100px_deep", 1, 1.2f, 0, 1.0f, 300, 449, 120},
    {"density_2_at_100px_is_200", 1, 2.0f, 0, 1.0f, 300, 449, 200},
    {"beaker_reading_cut_at_244", 1, 3.0f, 0, 1.0f, 300, 449, 244},
    {"probe_above_surface", 1, 1.0f, 0, 1.0f, 300, 345, 0},
    {"probe_on_surface", 1, 1.0f, 0, 1.0f, 300, 349, 0},
    {"tilted_beaker", 2, 1.0f, 0, 1.0f, 300, 379, 0},
    {"outside_the_beaker_box", 1, 1.0f, 0, 1.0f, 351, 379, 0},
    {"beaker_before_cylinder", 1, 1.0f, 1, 2.0f, 300, 420, 71},
    {"cylinder_when_beaker_gives_none", 1, 1.0f, 1, 1.0f, 300, 345, 87},
    {"cylinder_reading_cut_at_200", 0, 1.0f, 1, 3.0f, 300, 400, 200},
    {"tilted_cylinder", 0, 1.0f, 2, 1.0f, 300, 400, 0},
};

class GaugeReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(GaugeReading, DepthTimesDensity) {
    const ReadingCase& c = GetParam();
    Scene s;
    int b = 0, k = 0;
    if (c.beakerState != 0) beaker(s, b++, 300, 400, 110, c.beakerDensity, c.beakerState);
    if (c.cylinderState != 0) cylinder(s, k++, 300, 300, 200, c.cylinderDensity, c.cylinderState);
    gauge(s, 0, 600, 400, c.px, c.py);
    s.LianTongQi[0].levelDiff = 77;  // stale value: the step starts from 0
    step_pressure_gauges(s);
    EXPECT_FLOAT_EQ(s.LianTongQi[0].levelDiff, c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, GaugeReading, ::testing::ValuesIn(kReadings),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GaugeStep, ScansStopAtTheFirstFreeSlot) {
    Scene s;
    // Beaker slot 0 free: the beaker in slot 1 is never looked at.
    beaker(s, 1, 300, 400, 100, 1.0f);
    gauge(s, 0, 600, 400, 300, 389);
    // Gauge slot 1 free: gauge 2 keeps its value.
    gauge(s, 2, 600, 400, 300, 389);
    s.LianTongQi[2].levelDiff = 5;
    step_pressure_gauges(s);
    EXPECT_EQ(s.LianTongQi[0].levelDiff, 0);
    EXPECT_EQ(s.LianTongQi[2].levelDiff, 5);
}

TEST(GaugeStep, SecondBeakerReadsWhenTheFirstDoesNotHoldTheProbe) {
    Scene s;
    beaker(s, 0, 100, 400, 100, 1.0f);
    beaker(s, 1, 300, 400, 100, 1.0f);
    gauge(s, 0, 600, 400, 300, 379);
    step_pressure_gauges(s);
    EXPECT_FLOAT_EQ(s.LianTongQi[0].levelDiff, 20);
}

// Gauge at (500, 300): columns in x 483..488 (left) and 512..517 (right),
// both standing on y + 85. The probe is far to the left, below the tubes.
struct DrawRig : SceneRig {
    DrawRig() : SceneRig(700, 500) { gauge(scene, 0, 500, 300, 200, 420); }
    void draw(float h, int skip = -1, int only = -1) {
        scene.LianTongQi[0].levelDiff = h;
        auto c = ctx();
        draw_LianTongQi(c, skip, only);
    }
    // First row of column colour in pixel column x, from the top.
    int column_top(int x) {
        for (int y = 0; y < canvas.height(); ++y)
            if (canvas.pixel(x, y) == kColumn) return y;
        return -1;
    }
};

struct ColumnCase {
    const char* name;
    float h;
    int leftTop;   // -1: no left column
    int rightTop;
};

// Level: both tops at y - 8 = 292; h moves them by h / 2 each way.
const ColumnCase kColumns[] = {
    {"level", 0, 292, 292},
    {"h30", 30, 307, 277},
    {"h120", 120, 352, 232},
    {"h179", 179, 381, 202},  // trunc(292 + 89.5), trunc(292 - 89.5)
    {"h200_left_column_gone", 200, -1, 192},
};

class GaugeColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(GaugeColumns, TopsFollowTheDifference) {
    const ColumnCase& c = GetParam();
    DrawRig r;
    r.draw(c.h);
    EXPECT_EQ(r.column_top(485), c.leftTop);
    EXPECT_EQ(r.column_top(515), c.rightTop);
    // Both columns stand on y + 85 (last row y + 84).
    EXPECT_EQ(r.canvas.pixel(515, 384), kColumn);
    EXPECT_NE(r.canvas.pixel(515, 385), kColumn);
    // Column widths: x - 17 .. x - 12 and x + 12 .. x + 17.
    if (c.leftTop >= 0) {
        EXPECT_EQ(r.canvas.pixel(483, 384), kColumn);
        EXPECT_EQ(r.canvas.pixel(488, 384), kColumn);
        EXPECT_NE(r.canvas.pixel(489, 384), kColumn);
        EXPECT_NE(r.canvas.pixel(482, 384), kColumn);
    }
    EXPECT_EQ(r.canvas.pixel(512, 384), kColumn);
    EXPECT_EQ(r.canvas.pixel(517, 384), kColumn);
    EXPECT_NE(r.canvas.pixel(518, 384), kColumn);
    EXPECT_NE(r.canvas.pixel(511, 384), kColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, GaugeColumns, ::testing::ValuesIn(kColumns),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GaugeDraw, OverRangeShowsTheMessageOnGrey) {
    DrawRig r;
    r.draw(190);
    // Exactly 190: neither the left column nor the message.
    EXPECT_EQ(r.column_top(485), -1);
    EXPECT_EQ(count_of(r.canvas, color::rgb(230, 230, 230)), 0);

    DrawRig over;
    over.draw(200);
    keep_shot(over.canvas, "gauge_over_range");
    // The message sits at (x + 20, y - 114) on its grey box, in red.
    EXPECT_EQ(over.canvas.pixel(520, 186), color::rgb(230, 230, 230));
    const int w = over.canvas.canvas().text_width("超出测量范围");
    EXPECT_GT(w, 60);
    // Red glyphs (anti-aliased onto the grey) fill the box, nothing else is red.
    int reddish = 0;
    for (int yy = 186; yy < 186 + 16; ++yy)
        for (int xx = 520; xx < 520 + w; ++xx) {
            const Color p = over.canvas.pixel(xx, yy);
            if (color::red(p) > color::green(p) + 60 && color::green(p) == color::blue(p)) ++reddish;
        }
    EXPECT_GT(reddish, 30);
}

TEST(GaugeDraw, HoseRunsFromAProbeOnTheLeft) {
    DrawRig r;  // probe (200, 420) left of R = x - 14 = 486; T = y - 124 = 176
    r.draw(0);
    keep_shot(r.canvas, "gauge_hose_left");
    EXPECT_EQ(r.canvas.pixel(200, 300), kHose);  // up from the probe
    EXPECT_EQ(r.canvas.pixel(340, 176), kHose);  // along the top
    EXPECT_EQ(r.canvas.pixel(203, 179), kHose);  // probe-side corner, upper left
    EXPECT_EQ(r.canvas.pixel(483, 179), kHose);  // gauge-side corner, upper right
    EXPECT_EQ(r.canvas.pixel(197, 179), color::White);
    EXPECT_EQ(r.canvas.pixel(489, 179), color::White);
    // The probe: light membrane inside its ring.
    EXPECT_EQ(r.canvas.pixel(200, 420), kProbe);
    EXPECT_EQ(r.canvas.canvas().brushStyle, BrushStyle::Clear);
    EXPECT_EQ(r.canvas.canvas().penWidth, 1);
}

TEST(GaugeDraw, HoseRunsFromAProbeOnTheRight) {
    DrawRig r;
    r.scene.LianTongQi[0].probeX = 650;
    r.draw(0);
    keep_shot(r.canvas, "gauge_hose_right");
    EXPECT_EQ(r.canvas.pixel(650, 300), kHose);
    EXPECT_EQ(r.canvas.pixel(570, 176), kHose);
    EXPECT_EQ(r.canvas.pixel(647, 179), kHose);  // probe-side corner, upper right
    EXPECT_EQ(r.canvas.pixel(489, 179), kHose);  // gauge-side corner, upper left
    EXPECT_EQ(r.canvas.pixel(483, 179), color::White);
    EXPECT_EQ(r.canvas.pixel(653, 179), color::White);
}

TEST(GaugeDraw, PictureOverTheColumns) {
    DrawRig r;
    r.assets.LianTongQiPicture = solid_picture(39, 229, color::rgb(10, 20, 30));
    r.draw(0);
    EXPECT_EQ(r.canvas.pixel(481, 186), color::rgb(10, 20, 30));  // (x - 19, y - 114)
    EXPECT_EQ(r.canvas.pixel(480, 186), color::White);
    EXPECT_EQ(r.canvas.pixel(485, 380), color::rgb(10, 20, 30));
}

TEST(GaugeDraw, SkipOnlyAndTheFrame) {
    DrawRig r;
    gauge(r.scene, 1, 300, 300, 100, 420);
    r.scene.selKind = kind::Gauge;
    r.scene.selIndex = 0;
    r.draw(0, 1, -1);
    EXPECT_EQ(r.column_top(485), 292);
    EXPECT_EQ(r.column_top(285), -1);
    // Frame (x - 19, y - 114) .. (x + 20, y + 115) of gauge 0.
    EXPECT_EQ(r.canvas.pixel(481, 250), color::Red);
    EXPECT_EQ(r.canvas.pixel(519, 250), color::Red);
    EXPECT_EQ(r.canvas.pixel(500, 414), color::Red);

    DrawRig only;
    gauge(only.scene, 1, 300, 300, 100, 420);
    only.scene.selKind = kind::Gauge;
    only.scene.selIndex = 0;
    only.draw(0, 0, 1);
    EXPECT_EQ(only.column_top(485), -1);
    EXPECT_EQ(only.column_top(285), 292);
    EXPECT_EQ(count_of(only.canvas, color::Red), 0);  // the selected one is skipped
}

}  // namespace
