/*
 * Checks how a thermometer's reading follows its surroundings and how it is limited and drawn.
 * step_thermometers moves the reading 7 % of the way towards the liquid around the bulb, or
 * towards the ambient temperature when the bulb is in none. advance_WenDuJi then limits the stored
 * reading, and draw_WenDuJi turns it into a red column, a label and a selection frame without
 * changing it. The last two take a slot to skip and a slot to handle alone, -1 meaning neither,
 * and the limits depend on whether a thermometer is handled alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/number_format.h"
#include "heat/thermometer.h"
#include "tests/heat/heat_rig.h"

namespace {

// A beaker at (100, 300): its bottom line for the bulb test is y + 58 = 358.
constexpr int kBeakerX = 100;
constexpr int kBeakerY = 300;

// Places a thermometer by its bulb, which lies 177 rows below the record's y. The fields are set
// after the reset so that it cannot overwrite them. The result refers to the slot in the scene, so
// later steps show through it.
WenDuJiRecord& put_thermometer(Scene& s, int slot, int x, int bulbY, float reading) {
    WenDuJiRecord& t = s.WenDuJi[slot];
    reset_WenDuJi(t);
    t.state = 1;
    t.x = x;
    t.y = bulbY - 177;
    t.reading = reading;
    return t;
}

// The bulb counts as immersed strictly between the walls at -45 and 45 and strictly between the
// surface and the bottom line, in a beaker whose state is 1.
struct BulbCase {
    const char* name;
    int dx;     // bulb x relative to the beaker's x
    int bulbY;  // bulb row
    int state;  // beaker state
    bool reads; // reads the beaker (else ambient)
};

class BulbPlace : public ::testing::TestWithParam<BulbCase> {};

TEST_P(BulbPlace, ReadsTheLiquidOnlyWithTheBulbInIt) {
    const BulbCase& c = GetParam();
    SceneRig rig;
    Scene& s = rig.scene;
    s.ambientTemperature = 20.0f;
    // 30 g: the surface for the bulb is 30 pixels above the bottom line,
    // whatever the density.
    ShaoBeiRecord& b = put_beaker(s, 0, kBeakerX, kBeakerY, 30.0f, 80.0f);
    // With a density of 13.6 a surface worked out from volume would lie far lower than row 358 -
    // 30 = 328, and the cases near the surface would fail.
    b.liquid.density = 13.6f;
    b.state = c.state;
    WenDuJiRecord& t = put_thermometer(s, 0, kBeakerX + c.dx, c.bulbY, 50.0f);
    step_thermometers(s);
    const float target = c.reads ? 80.0f : 20.0f;
    // Starting at 50, midway between both targets, makes the direction tell them apart: 52.1 in
    // the liquid, 47.9 in the air.
    EXPECT_FLOAT_EQ(t.reading, 50.0f + (target - 50.0f) * 0.07f);
}

INSTANTIATE_TEST_SUITE_P(
    Thermometer, BulbPlace,
    ::testing::Values(BulbCase{"onBottomLine", 0, 358, 1, false},
                      BulbCase{"justAboveBottom", 0, 357, 1, true},
                      BulbCase{"thirtyUp", 0, 329, 1, true},
                      BulbCase{"onSurface", 0, 328, 1, false},
                      BulbCase{"tilted", 0, 340, 2, false},
                      BulbCase{"leftWall", -45, 340, 1, false},
                      BulbCase{"insideLeft", -44, 340, 1, true},
                      BulbCase{"insideRight", 44, 340, 1, true},
                      BulbCase{"rightWall", 45, 340, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Thermometer, TheLowerSlotWins) {
    SceneRig rig;
    Scene& s = rig.scene;
    put_beaker(s, 0, kBeakerX, kBeakerY, 50.0f, 40.0f);
    put_beaker(s, 1, kBeakerX + 10, kBeakerY, 50.0f, 90.0f);
    // The bulb at x 105 is 5 pixels from the centre of either beaker, so both would accept it.
    // Slot 0 gives 21.4, slot 1 would give 24.9.
    WenDuJiRecord& t = put_thermometer(s, 0, kBeakerX + 5, 340, 20.0f);
    step_thermometers(s);
    EXPECT_FLOAT_EQ(t.reading, 20.0f + 20.0f * 0.07f);
}

TEST(Thermometer, UnimmersedItCoolsAlongTheCurve) {
    SceneRig rig;
    Scene& s = rig.scene;
    s.ambientTemperature = 20.0f;
    WenDuJiRecord& t = put_thermometer(s, 0, 500, 300, 100.0f);
    for (int n = 1; n <= 200; ++n) {
        // Cleared before each step, so that the flag tells about this step alone.
        s.sceneChanged = 0;
        const float before = t.reading;
        step_thermometers(s);
        ASSERT_NEAR(t.reading, 20.0 + 80.0 * std::pow(0.93, n), 1e-3) << n;
        // A step is 7 % of the remaining gap, so it stays above 0.01 for about 88 ticks; the 200
        // ticks cover both the set and the unset flag.
        EXPECT_EQ(s.sceneChanged, std::fabs(before - t.reading) > 0.01 ? 1 : 0) << n;
    }
}

TEST(Thermometer, HalfTheGapInAboutTenTicks) {
    SceneRig rig;
    Scene& s = rig.scene;
    put_beaker(s, 0, kBeakerX, kBeakerY, 100.0f, 100.0f);
    WenDuJiRecord& t = put_thermometer(s, 0, kBeakerX, 340, 20.0f);
    int n = 0;
    // Halfway from 20 to 100 is 60: nine ticks reach about 58.4 and ten about 61.3.
    while (t.reading < 60.0f) {
        step_thermometers(s);
        ++n;
    }
    EXPECT_EQ(n, 10);  // 0.93^9 > 0.5 > 0.93^10
}

// Drawing: a thermometer picture spans x - 4 .. x + 5 and y - 180 .. y + 180.
struct DrawRig {
    SceneRig rig{400, 500};
    DrawRig() { rig.assets.WenDuJiPicture = plain_picture(10, 361); }
    DrawContext ctx() { return rig.ctx(); }
};

TEST(ThermometerDraw, DraggingClampsTo100AndTheSceneKeepsIt) {
    DrawRig d;
    Scene& s = d.rig.scene;
    WenDuJiRecord& t = put_thermometer(s, 0, 100, 200 + 177, 110.0f);
    // Handled alone, the limit is 100. The pass over the whole scene that follows allows up to
    // 125, so it has no reason to change the 100 and cannot bring back the 110.
    d.rig.frame(advance_WenDuJi, draw_WenDuJi, -1, 0);
    EXPECT_EQ(t.reading, 100.0f);
    d.rig.frame(advance_WenDuJi, draw_WenDuJi, -1, -1);
    EXPECT_EQ(t.reading, 100.0f);
    step_thermometers(s);
    // No beaker is near, so the target is the rig's ambient temperature, taken as 20 without being
    // set here: 100 - 5.6 = 94.4.
    EXPECT_FLOAT_EQ(t.reading, 100.0f + (20.0f - 100.0f) * 0.07f);
}

struct ClampCase {
    float reading;
    bool alone;
    float stored;
};

class ThermometerClamp : public ::testing::TestWithParam<ClampCase> {};

// The frame step clamps, not the drawing: drawing leaves the reading as it is.
TEST_P(ThermometerClamp, TheFrameStepStoresTheClampedReading) {
    DrawRig d;
    WenDuJiRecord& t = put_thermometer(d.rig.scene, 0, 100, 377, GetParam().reading);
    const int only = GetParam().alone ? 0 : -1;
    DrawContext ctx = d.ctx();
    // Drawn before the frame step, while the reading is still out of range; afterwards a drawing
    // that clamps would go unnoticed.
    draw_WenDuJi(ctx, -1, only);
    EXPECT_EQ(t.reading, GetParam().reading);
    VisualContext v = d.rig.visuals();
    advance_WenDuJi(v, -1, only);
    // The limits are -45 to 125 in the scene and -20 to 100 when handled alone, so 110 stays in
    // the one and becomes 100 in the other.
    EXPECT_EQ(t.reading, GetParam().stored);
}

// A thermometer skipped by the pass (being carried) is not clamped by it;
// a NaN reading reads the ambient temperature.
TEST(ThermometerClamp, SkippedIsLeftAndNaNReadsTheAmbientTemperature) {
    DrawRig d;
    Scene& s = d.rig.scene;
    s.ambientTemperature = 31.0f;
    WenDuJiRecord& carried = put_thermometer(s, 0, 100, 377, 130.0f);
    // Comparisons with NaN are false, so a plain limit check would let it through; it needs a case
    // of its own.
    WenDuJiRecord& lost = put_thermometer(s, 1, 200, 377, std::nanf(""));
    VisualContext v = d.rig.visuals();
    advance_WenDuJi(v, 0, -1);
    EXPECT_EQ(carried.reading, 130.0f);
    EXPECT_EQ(lost.reading, 31.0f);
}

INSTANTIATE_TEST_SUITE_P(Thermometer, ThermometerClamp,
                         ::testing::Values(ClampCase{130, false, 125}, ClampCase{-50, false, -45},
                                           ClampCase{110, false, 110}, ClampCase{-30, false, -30},
                                           ClampCase{110, true, 100}, ClampCase{-30, true, -20},
                                           ClampCase{55.5f, true, 55.5f}));

// Column: red from y + 170 up to (not including) the top row; 2 px per degC,
// 0 degC at y + 77, half a pixel higher in the scene than while carried.
TEST(ThermometerDraw, ColumnTopFollowsTheReading) {
    struct Case {
        float reading;
        bool alone;
        int top;  // relative to y
    } cases[] = {{20, false, 37}, {20, true, 37}, {20.3f, false, 36}, {20.3f, true, 36},
                 {0, false, 77}, {0, true, 77}, {-10, false, 97}, {100, true, -123}};
    // trunc(77 - (20 * 2 - 0.5)) = 37; trunc(77 - 40.1) = 36; trunc(77 - 40.6) = 36 ...
    for (const Case& c : cases) {
        // Readings below zero continue downwards: -10 gives trunc(77 + 20.5) = 97. At 100, handled
        // alone, 77 - 200 = -123 lies above the record's y.
        DrawRig d;
        const int y = 200;
        WenDuJiRecord& t = put_thermometer(d.rig.scene, 0, 100, y + 177, c.reading);
        DrawContext ctx = d.ctx();
        draw_WenDuJi(ctx, -1, c.alone ? 0 : -1);
        const Bitmap& cv = d.rig.canvas;
        EXPECT_EQ(cv.pixel(t.x, y + 170), color::Red) << c.reading;
        // The red row just under the top and the row above it that is not red fix the column's end
        // to the exact pixel.
        EXPECT_EQ(cv.pixel(t.x, y + c.top + 1), color::Red) << c.reading << " " << c.alone;
        EXPECT_NE(cv.pixel(t.x, y + c.top), color::Red) << c.reading << " " << c.alone;
        EXPECT_NE(cv.pixel(t.x, y + 171), color::Red) << c.reading;
    }
}

TEST(ThermometerDraw, LabelIsTheReadingWithDegreesOnPaleYellowBesideTheColumnTop) {
    for (float reading : {20.0f, 99.46f, 100.2f, -7.25f}) {
        DrawRig d;
        const int x = 100, y = 200;
        put_thermometer(d.rig.scene, 0, x, y + 177, reading);
        DrawContext ctx = d.ctx();
        draw_WenDuJi(ctx, -1, -1);

        // The same text, font and background written by hand at the place
        // the label belongs must give the same pixels.
        SceneRig expect{400, 500};
        expect.canvas.canvas().draw(x - 4, y - 180, plain_picture(10, 361));
        Canvas& c = expect.canvas.canvas();
        // Truncated to a whole row, which the column's end and the label share: for 20 it is
        // int(277 - 39.5) = 237.
        const int row = int(y + 77 - (reading * 2 - 0.5));
        c.penColor = color::Red;
        c.move_to(x, y + 170);
        c.line_to(x, row);
        c.brushStyle = BrushStyle::Solid;
        c.brushColor = 0x0064FAFA;
        c.font.name = "Arial";
        c.font.set_height(-12);
        c.font.color = 0x00800000;
        c.text_out(x + 7, row, format_3g(reading) + "℃");
        int differ = 0, yellow = 0;
        for (int yy = 0; yy < 500; ++yy)
            for (int xx = 0; xx < 400; ++xx) {
                differ += d.rig.canvas.pixel(xx, yy) != expect.canvas.pixel(xx, yy);
                // Guards the comparison: two canvases that both lack the label would also match,
                // so some of its background has to be found.
                yellow += d.rig.canvas.pixel(xx, yy) == Color(0x0064FAFA);
            }
        EXPECT_EQ(differ, 0) << reading;
        EXPECT_GT(yellow, 20) << reading;
    }
    // Three significant digits, not a fixed number of decimals: 99.46 keeps one decimal, 100.2
    // keeps none.
    EXPECT_EQ(format_3g(20.0), "20");
    EXPECT_EQ(format_3g(float(99.46f)), "99.5");
    EXPECT_EQ(format_3g(float(100.2f)), "100");
}

TEST(ThermometerDraw, SelectionFrameAroundThePicture) {
    DrawRig d;
    Scene& s = d.rig.scene;
    WenDuJiRecord& t = put_thermometer(s, 0, 100, 377, 20.0f);
    s.selKind = kind::Thermometer;
    s.selIndex = 0;
    DrawContext ctx = d.ctx();
    draw_WenDuJi(ctx, -1, -1);
    const Bitmap& cv = d.rig.canvas;
    EXPECT_EQ(cv.pixel(t.x - 4, t.y - 180), color::Red);
    // The frame's last column and row are x + 4 and y + 179, one short of the picture's own last
    // column and row.
    EXPECT_EQ(cv.pixel(t.x + 4, t.y + 179), color::Red);
    EXPECT_NE(cv.pixel(t.x + 5, t.y), color::Red);
    EXPECT_NE(cv.pixel(t.x, t.y + 180), color::Red);

    // Skipped (being carried): no frame drawn by the background pass.
    SceneRig other{400, 500};
    other.assets.WenDuJiPicture = plain_picture(10, 361);
    // The copy takes the selection along, so slot 0 is still selected here and the frame is
    // missing because of the skip alone.
    other.scene = s;
    DrawContext octx = other.ctx();
    draw_WenDuJi(octx, 0, -1);
    EXPECT_EQ(other.canvas.pixel(t.x - 4, t.y - 180), color::White);
}

}  // namespace
