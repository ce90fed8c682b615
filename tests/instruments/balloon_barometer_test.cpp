/*
 * Steps balloons and the barometer through their models, then checks the records and the pixels
 * drawn from them. step_balloons turns the scene's air density and gravity into a rise per tick
 * and moves y; step_barometer copies the pressure into the column height. The drawing tests use
 * rigs with flat coloured pictures, so one pixel tells which part lies at a spot. A step has to
 * run before the drawing if the picture is to show the new state.
 */
#include <gtest/gtest.h>

#include "document/scene.h"
#include "mechanics/balloon.h"
#include "mechanics/barometer.h"
#include "tests/instruments/instrument_rig.h"

namespace {

// The reset comes first so that the position and density written after it stand; volume and mass
// keep their reset values.
void balloon(Scene& s, int slot, float x, float y, float innerDensity = 0.6f) {
    ReQiQiuRecord& b = s.ReQiQiu[slot];
    reset_ReQiQiu(b);
    place(b, x, y);
    b.innerDensity = innerDensity;
}

struct RiseCase {
    const char* name;
    float airDensity, innerDensity, volume, mass, gravity;
    double rise;  // ((air - inner) x volume - mass) x g / mass / 3
};

// First case traced: (1.29 - 0.6) x 500 = 345, less the mass 200 leaves 145, and 145 x 9.8 / 200 /
// 3 = 2.368 pixels per tick. A negative rise sinks; 0.4 x 500 = 200 equals the mass and floats.
const RiseCase kRises[] = {
    {"defaults_rise_2_37", 1.29f, 0.6f, 500, 200, 9.8f, (0.69 * 500 - 200) * 9.8 / 200 / 3},
    {"inner_as_dense_as_air_sinks", 1.29f, 1.29f, 500, 200, 9.8f, -9.8 / 3},
    {"just_floating", 1.29f, 0.89f, 500, 200, 9.8f, 0},
    {"thin_air_sinks", 0.9f, 0.6f, 500, 200, 9.8f, (0.3 * 500 - 200) * 9.8 / 200 / 3},
    {"heavy_basket", 1.29f, 0.6f, 500, 400, 9.8f, (0.69 * 500 - 400) * 9.8 / 400 / 3},
    {"moon_gravity", 1.29f, 0.6f, 500, 200, 1.6f, (0.69 * 500 - 200) * 1.6 / 200 / 3},
};

class BalloonRise : public ::testing::TestWithParam<RiseCase> {};

TEST_P(BalloonRise, UniformRatePerTick) {
    const RiseCase& c = GetParam();
    Scene s;
    s.airDensity = c.airDensity;
    s.gravity = c.gravity;
    balloon(s, 0, 300, 300, c.innerDensity);
    // Set after balloon(), whose reset would overwrite them.
    s.ReQiQiu[0].volume = c.volume;
    s.ReQiQiu[0].mass = c.mass;
    for (int t = 1; t <= 3; ++t) {
        // Cleared on each tick, so the check below shows that every step asks for a redraw, even
        // when the rise is 0.
        s.sceneChanged = 0;
        step_balloons(s);
        EXPECT_NEAR(s.ReQiQiu[0].rise, c.rise, 1e-4);
        // y grows downwards, so a positive rise lowers it. The rate stays the same from tick to
        // tick and builds up no speed.
        EXPECT_NEAR(s.ReQiQiu[0].y, 300 - t * c.rise, 1e-3);
        EXPECT_EQ(s.sceneChanged, 1);
    }
}

// GoogleTest uses the name field as a test name suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BalloonRise, ::testing::ValuesIn(kRises),
                         [](const auto& i) { return std::string(i.param.name); });

// Unlike the table, this relies on the default air density and gravity of Scene and on the volume
// and mass from reset_ReQiQiu.
TEST(BalloonStep, DefaultRiseIsAbout2_37) {
    Scene s;
    balloon(s, 0, 300, 300);
    step_balloons(s);
    EXPECT_NEAR(s.ReQiQiu[0].rise, 2.37, 0.005);
}

TEST(BalloonStep, ScanStopsAtAFreeSlotAndNoBalloonNoRedraw) {
    Scene s;
    // Slot 0 is left free, so the scan ends before it reaches this balloon.
    balloon(s, 1, 300, 300);
    step_balloons(s);
    EXPECT_EQ(s.ReQiQiu[1].y, 300);
    EXPECT_EQ(s.sceneChanged, 0);
}

// The rise is divided by the mass, so a zero mass skips the calculation: the old rise of 1.5 stays
// in the record and isn't applied to y. The redraw is still requested.
TEST(BalloonStep, ZeroMassLeavesTheBalloonWhereItIs) {
    Scene s;
    balloon(s, 0, 300, 300);
    s.ReQiQiu[0].mass = 0;
    s.ReQiQiu[0].rise = 1.5f;
    step_balloons(s);
    EXPECT_EQ(s.ReQiQiu[0].y, 300);
    EXPECT_EQ(s.ReQiQiu[0].rise, 1.5f);
    EXPECT_EQ(s.sceneChanged, 1);
}

constexpr Color kEnvelope = color::rgb(220, 90, 40);

// The 82 x 110 picture gives the half sizes 41 and 55 that the expected positions below are built
// on.
struct BalloonRig : SceneRig {
    BalloonRig() : SceneRig(400, 300) { assets.ReQiQiuPicture = solid_picture(82, 110, kEnvelope); }
    void tick_and_draw() {
        step_balloons(scene);
        frame(advance_ReQiQiu, draw_ReQiQiu);
    }
};

TEST(BalloonDraw, SinkingBalloonRestsOnTheBottomEdge) {
    BalloonRig r;
    balloon(r.scene, 0, 200, 150, 1.29f);
    // The balloon sinks 9.8 / 3 = 3.27 pixels per tick and has 95 to go, so it arrives within 30
    // ticks; the rest show that it stays put.
    for (int t = 0; t < 60; ++t) r.tick_and_draw();
    EXPECT_FLOAT_EQ(r.scene.ReQiQiu[0].y, 300 - 55);
    EXPECT_NEAR(r.scene.ReQiQiu[0].rise, -9.8 / 3, 1e-4);
    // The picture's bottom row is the canvas's last.
    EXPECT_EQ(r.canvas.pixel(200, 299), kEnvelope);
    EXPECT_EQ(r.canvas.pixel(200, 190), kEnvelope);  // top at 300 - 110
}

TEST(BalloonDraw, RisingBalloonIsHeldAtTheTop) {
    BalloonRig r;
    balloon(r.scene, 0, 200, 150);
    for (int t = 0; t < 60; ++t) r.tick_and_draw();
    EXPECT_FLOAT_EQ(r.scene.ReQiQiu[0].y, 55);
    // The rise keeps its computed value while y is held, so an edge stops the movement but not the
    // model.
    EXPECT_NEAR(r.scene.ReQiQiu[0].rise, 2.3683, 1e-3);
}

TEST(BalloonDraw, PictureAndFrameAtTruncatedCorners) {
    BalloonRig r;
    balloon(r.scene, 0, 200.7f, 150.9f);
    balloon(r.scene, 1, 60, 80);
    r.scene.selKind = kind::Balloon;
    r.scene.selIndex = 0;
    // The two numbers are a slot to skip and a slot to draw alone; -1 turns either off.
    r.draw(draw_ReQiQiu, 1, -1);
    // Top-left at (trunc(159.7), trunc(95.9)).
    EXPECT_EQ(r.canvas.pixel(160, 96), kEnvelope);
    EXPECT_EQ(r.canvas.pixel(158, 96), color::White);
    // Frame (159, 95) .. (241, 205), drawn over the picture's edge.
    EXPECT_EQ(r.canvas.pixel(159, 150), color::Red);
    EXPECT_EQ(r.canvas.pixel(240, 150), color::Red);
    EXPECT_EQ(r.canvas.pixel(200, 95), color::Red);
    EXPECT_EQ(r.canvas.pixel(200, 204), color::Red);
    // The frame's right and bottom are exclusive: with a bottom of 205 the last red row is 204.
    EXPECT_EQ(r.canvas.pixel(200, 205), color::White);
    // Balloon 1 was skipped.
    EXPECT_EQ(r.canvas.pixel(60, 80), color::White);

    BalloonRig only;
    balloon(only.scene, 0, 200, 150);
    balloon(only.scene, 1, 60, 80);
    only.draw(draw_ReQiQiu, -1, 1);
    EXPECT_EQ(only.canvas.pixel(60, 80), kEnvelope);
    EXPECT_EQ(only.canvas.pixel(200, 150), color::White);
}

// Barometer.

TEST(BarometerStep, ColumnFollowsThePressureWhenUsed) {
    // Only used == 1 takes over the pressure; with 0 or 2 the column keeps its initial 76.
    const struct {
        int used;
        float want;
    } cases[] = {{1, 70.5f}, {0, 76.0f}, {2, 76.0f}};
    for (const auto& c : cases) {
        Scene s;
        s.atmosphericPressure = 70.5f;
        s.QiYaJi.used = c.used;
        step_barometer(s);
        EXPECT_FLOAT_EQ(s.QiYaJi.columnCm, c.want) << "used " << c.used;
    }
}

constexpr Color kTube = color::rgb(60, 60, 70);
constexpr Color kMercury = color::rgb(120, 120, 130);

struct BaroRig : SceneRig {
    BaroRig() : SceneRig(300, 300) {
        place(scene.QiYaJi, 100, 200);
        scene.atmosphericPressure = 70.5f;
        // Has to follow the pressure assignment, because draw() below runs no step and shows the
        // column as it was left here.
        step_barometer(scene);
        // Tube and scale: a red (see-through) field with a dark rim; the
        // column's top: 6 px wide.
        Bitmap tube = solid_picture(67, 224, color::Red, color::Red);
        // This single column, at canvas x 100 - 33 = 67, is the only part of the tube picture that
        // isn't see-through.
        for (int y = 0; y < 224; ++y) tube.set_pixel(0, y, kTube);
        assets.QiYaJiPictures[0] = tube;
        assets.QiYaJiPictures[1] = solid_picture(6, 80, kMercury, color::Red);
    }
    void draw(int skip) {
        auto c = ctx();
        draw_QiYaJi(c, skip, -1);
    }
};

TEST(BarometerDraw, ColumnAndLabelAt71PixelsAboveTheFoot) {
    BaroRig r;
    r.draw(-1);
    keep_shot(r.canvas, "barometer_70_5");
    // trunc(200 - 70.5) = 129.
    EXPECT_EQ(r.canvas.pixel(97, 129), kMercury);
    EXPECT_EQ(r.canvas.pixel(97, 128), color::White);
    EXPECT_EQ(r.canvas.pixel(67, 88), kTube);  // tube picture at (x - 33, y - 112)
    EXPECT_EQ(r.canvas.pixel(67, 87), color::White);

    // The label "70.5cm" in navy Arial 12 px on light grey at (x + 5, 129).
    Bitmap want(300, 300, color::White);
    Canvas& w = want.canvas();
    w.brushColor = color::rgb(230, 230, 230);
    w.brushStyle = BrushStyle::Solid;
    w.font.name = "Arial";
    w.font.set_height(-12);
    w.font.color = 0x00800000;
    w.text_out(105, 129, "70.5cm");
    // The box is measured with the font that drew the label, so the comparison adapts to the
    // installed fonts. Only this box is compared, as want holds no tube or column.
    const int tw = w.text_width("70.5cm"), th = w.text_height("70.5cm");
    for (int y = 129; y < 129 + th; ++y)
        for (int x = 105; x < 105 + tw; ++x) ASSERT_EQ(r.canvas.pixel(x, y), want.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(r.canvas.pixel(105 + tw, 129), color::White);
}

TEST(BarometerDraw, NotDrawnInADragPass) {
    BaroRig r;
    // The scene has one barometer, with index 0, so skipping slot 0 leaves nothing to draw.
    r.draw(0);
    EXPECT_EQ(non_white_in(r.canvas, 0, 0, 300, 300), 0);
}

TEST(BarometerDraw, Frame) {
    BaroRig r;
    r.scene.selKind = kind::Barometer;
    r.scene.selIndex = 0;
    r.draw(-1);
    // (x - 33, y - 112) .. (x + 34, y + 112); the bottom lies off this canvas.
    EXPECT_EQ(r.canvas.pixel(67, 150), color::Red);
    EXPECT_EQ(r.canvas.pixel(133, 150), color::Red);
    EXPECT_EQ(r.canvas.pixel(134, 150), color::White);
    EXPECT_EQ(r.canvas.pixel(100, 88), color::Red);
}

}  // namespace
