/*
 * Checks how hanging weights tilt the lever, how the beam swings there and how it is painted.
 * step_lever runs once per tick: it turns the hooks and masses into targetAngle, which is 30 with
 * the left end down, -30 with the right end down or 0, and moves beamAngle towards it in equal
 * steps. A new goal is taken up in one tick and the beam first moves in the next, so the swing
 * tests count ticks exactly. The drawing tests compare the canvas and the stored turned beam with
 * a picture built here by the same geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mechanics/balance.h"
#include "mechanics/lever.h"
#include "tests/mechanics/mech_rig.h"

namespace {

// A lever at (500, 400), level and at rest (a blank record's angles are 0).
Scene lever_scene() {
    Scene s;
    place(s.GangGan, 500, 400);
    return s;
}

// Weights are listed from the top down, and mass is that of each weight, not of the whole chain:
// {7, {0, 1}, 50} puts 100 g at position 7.
struct Hang {
    int position;
    std::vector<int> weights;
    float mass;
};

// The target is in degrees and positive when the left side is heavier. For example 63 g at five
// units left gives 30.87 against 29.4, a net 1.47 and so 30, while 62 g gives a net 0.98 and stays
// at 0.
struct TorqueCase {
    const char* name;
    std::vector<Hang> hangs;
    float target;
};

// Torque per weight: mass x 0.01 x gravity x n, n = 1..5 units from the
// pivot (positions 0..4 left, 5..9 right). Full tilt from a net 1.
const TorqueCase kTorque[] = {
    {"equal_at_two_units", {{1, {0}, 50}, {6, {1}, 50}}, 0},                // 9.8 each
    {"fifty_grams_left_first", {{0, {0}, 50}}, 30},                          // TL 4.9
    {"ten_grams_left_first", {{0, {0}, 10}}, 0},                             // TL 0.98
    {"twenty_grams_left_first", {{0, {0}, 20}}, 30},                         // TL 1.96
    {"ten_grams_right_fifth", {{9, {0}, 10}}, -30},                          // TR 4.9
    // Two 50 g chained at right position 3: TR = 29.4, weighed against
    // 5 units on the left: 60 g = 29.4, 62 g = 30.38, 63 g = 30.87, 57 g = 27.93.
    {"chain_vs_sixty", {{7, {0, 1}, 50}, {4, {2}, 60}}, 0},
    {"chain_vs_sixty_two", {{7, {0, 1}, 50}, {4, {2}, 62}}, 0},
    {"chain_vs_sixty_three", {{7, {0, 1}, 50}, {4, {2}, 63}}, 30},
    {"chain_vs_fifty_seven", {{7, {0, 1}, 50}, {4, {2}, 57}}, -30},
};

class LeverTorque : public ::testing::TestWithParam<TorqueCase> {};

TEST_P(LeverTorque, TargetAngle) {
    Scene s = lever_scene();
    for (const Hang& h : GetParam().hangs) {
        for (int w : h.weights) s.GouMa[w].used = 1;
        // hang_chain takes an initializer list, which cannot be made from a vector at run time, so
        // both lengths are spelled out. An entry must therefore name one or two weights; a third
        // would not be hung.
        if (h.weights.size() == 1)
            hang_chain(s, kind::Lever, h.position, {h.weights[0]}, h.mass);
        else
            hang_chain(s, kind::Lever, h.position, {h.weights[0], h.weights[1]}, h.mass);
    }
    // No case expects 99, so the cases that want 0 also prove that the step wrote a target.
    s.GangGan.targetAngle = 99;
    step_lever(s);
    EXPECT_EQ(s.GangGan.targetAngle, GetParam().target);
    EXPECT_TRUE(s.pendingMessages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LeverTorque, ::testing::ValuesIn(kTorque),
                         [](const auto& info) { return std::string(info.param.name); });

// Only positions 0..9 with a hook weight count.
TEST(LeverTorque, OtherSlotsIgnored) {
    Scene s = lever_scene();
    // This weight is linked correctly at both ends, so only its position beyond 9 keeps it from
    // counting.
    hang_chain(s, kind::Lever, 12, {0});
    // Hook 3 holds something other than a hook weight. If the 500 g weight that names it as parent
    // were counted, its torque of 5 x 9.8 x 4 = 196 would tilt the beam fully.
    s.GangGan.hooks[3] = HookSlot{5, 1};
    s.GouMa[1] = GouMaRecord{1, 0, 0, 0, 0, 0, 500, kind::Lever, 3, 0, 0};
    step_lever(s);
    EXPECT_EQ(s.GangGan.targetAngle, 0);
}

// From level with 50 g at the first left position: one tick's pause, then
// 3 degrees per tick for ten ticks.
TEST(LeverSwing, TenEqualSteps) {
    Scene s = lever_scene();
    hang_chain(s, kind::Lever, 0, {0});
    // The flag is cleared before each step, so what is read afterwards was set by that step alone.
    s.sceneChanged = 0;
    step_lever(s);
    EXPECT_EQ(s.GangGan.beamAngle, 0);
    EXPECT_EQ(s.GangGan.swingGoal, 30);
    // The step is a tenth of the way to the goal, (30 - 0) / 10, fixed when the goal is taken up.
    EXPECT_FLOAT_EQ(s.GangGan.swingStep, 3);
    EXPECT_EQ(s.sceneChanged, 0);
    for (int k = 1; k <= 10; ++k) {
        s.sceneChanged = 0;
        step_lever(s);
        EXPECT_NEAR(s.GangGan.beamAngle, 3 * k, 1e-4) << "step " << k;
        EXPECT_EQ(s.sceneChanged, 1);
    }
    // Once at the goal, further ticks neither overshoot nor mark the scene as changed.
    for (int k = 0; k < 3; ++k) {
        s.sceneChanged = 0;
        step_lever(s);
        EXPECT_NEAR(s.GangGan.beamAngle, 30, 1e-4);
        EXPECT_EQ(s.sceneChanged, 0);
    }
}

TEST(LeverSwing, BackToLevelWhenUnloaded) {
    Scene s = lever_scene();
    // Angle and goal agree, so the beam starts at rest while tilted. The first tick only takes up
    // the new goal 0; the ten after it bring the beam back by 3 degrees each.
    s.GangGan.beamAngle = 30;
    s.GangGan.swingGoal = 30;
    step_lever(s);
    EXPECT_EQ(s.GangGan.beamAngle, 30);
    for (int k = 1; k <= 10; ++k) step_lever(s);
    EXPECT_NEAR(s.GangGan.beamAngle, 0, 1e-4);
}

TEST(LeverSwing, NotInUse) {
    Scene s = lever_scene();
    s.GangGan.used = 0;
    hang_chain(s, kind::Lever, 0, {0});
    // Two steps, because a lever in use would set its goal in the first and move only in the
    // second.
    step_lever(s);
    step_lever(s);
    EXPECT_EQ(s.GangGan.beamAngle, 0);
    EXPECT_EQ(s.GangGan.swingGoal, 0);
}

TEST(LeverFault, MismatchReportedMassCounted) {
    Scene s = lever_scene();
    hang_chain(s, kind::Lever, 0, {0});
    // Hook 0 still lists the weight, but the weight now claims position 3, so the two ends of the
    // link disagree.
    s.GouMa[0].parentIndex = 3;
    // The fault is present in all four ticks, each closed by end_tick_faults, yet just one message
    // may be queued.
    for (int t = 0; t < 4; ++t) {
        step_lever(s);
        s.end_tick_faults();
    }
    ASSERT_EQ(s.pendingMessages.size(), 1u);
    EXPECT_EQ(s.pendingMessages[0], "数据有错!");
    EXPECT_EQ(s.GangGan.targetAngle, 30);
}

// ---- drawing ----

struct LeverDraw : ::testing::Test {
    SceneRig rig{1000, 600};
    // A reference into the rig, so it has to be declared after it; assigning to s in SetUp fills
    // the scene that the rig draws.
    Scene& s = rig.scene;
    void SetUp() override {
        s = lever_scene();
        rig.assets.GangGanPictures[2] = plain_picture(488, 30);
        rig.assets.GangGanPictures[3] = solid_picture(6, 16, color::rgb(0, 120, 0));
        rig.assets.GangGanPictures[4] = solid_picture(6, 16, color::rgb(0, 0, 120));
        s.GangGan.leftNutDx = 3;
        s.GangGan.rightNutDx = -5;
    }
    // The beam with its nuts, as the lever paints it before turning.
    Bitmap beam_with_nuts() {
        // The nuts are drawn on a copy, so the picture in the assets stays bare for the
        // comparison.
        Bitmap b = *rig.assets.GangGanPictures[2];
        b.canvas().draw(3 + 14, 7, *rig.assets.GangGanPictures[3]);
        b.canvas().draw(-5 + 460, 7, *rig.assets.GangGanPictures[4]);
        return b;
    }
};

// -30 degrees: the beam turned by 330, placed with a = 30 so that the turned
// 488 x 30 beam is centred on (x, y - 117).
TEST_F(LeverDraw, TiltedBeamWithNuts) {
    s.GangGan.beamAngle = -30;
    rig.draw(draw_GangGan);

    Bitmap turned;
    // The beam angle -30 is passed as the equal turn 360 - 30 = 330.
    rotate_bitmap(beam_with_nuts(), turned, 330);
    ASSERT_EQ(rig.assets.GangGanBeamTurned.width(), turned.width());
    ASSERT_EQ(rig.assets.GangGanBeamTurned.height(), turned.height());
    EXPECT_TRUE(diff_pixels(rig.assets.GangGanBeamTurned, turned).empty());

    turned.transparent = true;
    Bitmap want(1000, 600, color::White);
    const double a = 30 * std::numbers::pi / 180;
    // Half the turned beam's extent is taken off its centre (500, 283): 211.3 + 7.5 across and 122
    // + 13.0 down, so the bitmap goes to (281, 148) after truncation.
    want.canvas().draw(int(500 - 244 * std::cos(a) - 15 * std::sin(a)),
                       int(400 - 117 - 244 * std::sin(a) - 15 * std::cos(a)), turned);
    EXPECT_TRUE(diff_pixels(rig.canvas, want).empty());
    // The picture itself is not changed by the nuts.
    EXPECT_EQ(rig.assets.GangGanPictures[2]->pixel(17, 7), color::rgb(0xC0, 0xC0, 0xC0));
}

TEST_F(LeverDraw, HeldButtonKeepsTheTurnedBeam) {
    rig.draw(draw_GangGan);
    // A copy, since the next draw could overwrite the stored beam. Turned by 12 degrees it would
    // be about 131 pixels high instead of about 30, so a rebuilt beam shows in the height already.
    const Bitmap level = rig.assets.GangGanBeamTurned;
    s.GangGan.beamAngle = 12;
    s.mouseDown = 1;
    rig.draw(draw_GangGan);
    EXPECT_EQ(rig.assets.GangGanBeamTurned.height(), level.height());
    EXPECT_TRUE(diff_pixels(rig.assets.GangGanBeamTurned, level).empty());
}

TEST_F(LeverDraw, StandAndPost) {
    rig.assets.GangGanPictures[0] = solid_picture(348, 20, color::rgb(5, 0, 0));
    rig.assets.GangGanPictures[1] = solid_picture(20, 10, color::rgb(6, 0, 0));
    rig.draw(draw_GangGan);
    // The stand is centred on the lever, 348 / 2 = 174 to the left, with its top 100 below y; the
    // post is 20 wide and starts 141 above. The white neighbours pin both edges to the pixel.
    EXPECT_EQ(rig.canvas.pixel(500 - 174, 400 + 100), color::rgb(5, 0, 0));
    EXPECT_EQ(rig.canvas.pixel(500 - 175, 400 + 100), color::White);
    EXPECT_EQ(rig.canvas.pixel(500 - 10, 400 - 141), color::rgb(6, 0, 0));
    EXPECT_EQ(rig.canvas.pixel(500 - 10, 400 - 142), color::White);
}

TEST_F(LeverDraw, NotInUse) {
    s.GangGan.used = 0;
    rig.draw(draw_GangGan);
    EXPECT_FALSE(any_non_white(rig.canvas));
}

}  // namespace
