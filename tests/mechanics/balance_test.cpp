#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/balance.h"
#include "tests/mechanics/mech_rig.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Weight slots by mass: 0 = 100 g, 1 = 50 g, 2 and 3 = 20 g, 4 = 10 g, 5 = 5 g.
void put_weight(Scene& s, int w, bool left) {
    PanEntry(&pan)[20] = left ? s.TianPing.leftPan : s.TianPing.rightPan;
    for (auto& e : pan)
        if (e.used == 0) {
            e = PanEntry{1, kind::Weight, w};
            break;
        }
    s.FaMa[w].outOfBox = 1;
    s.FaMa[w].pan = left ? 2 : 1;
}

void put(Scene& s, bool left, int kindCode, int index) {
    PanEntry(&pan)[20] = left ? s.TianPing.leftPan : s.TianPing.rightPan;
    for (auto& e : pan)
        if (e.used == 0) {
            e = PanEntry{1, kindCode, index};
            return;
        }
}

// A balance at (400, 300), level and at rest (a blank record's angles are 0).
Scene balance_scene() {
    Scene s;
    place(s.TianPing, 400, 300);
    return s;
}

struct RestCase {
    const char* name;
    std::vector<int> leftWeights, rightWeights;
    int riderPos, nutPos;
    float target;
};

// L - R in grams -> rest angle: 5 degrees per gram, full tilt from 1 g,
// level below 0.2 g. The rider adds riderPos/30 g, the nut nutPos/7 g, both
// on the right.
const RestCase kRest[] = {
    {"balanced_by_rider", {5}, {}, 150, 0, 0.0f},          // 5 g vs 150/30 g
    {"within_0_2_is_level", {5}, {}, 147, 0, 0.0f},        // L - R = 0.1
    {"half_gram_left", {5}, {}, 135, 0, 2.5f},             // L - R = 0.5
    {"three_grams_left", {5}, {}, 60, 0, 5.0f},            // L - R = 3
    {"one_gram_left_is_full", {5}, {}, 120, 0, 5.0f},      // L - R = 1
    {"point_three_left", {5}, {}, 141, 0, 1.5f},           // L - R = 0.3
    {"nut_is_a_seventh_gram", {5}, {}, 0, 14, 5.0f},       // 14/7 = 2 g, L - R = 3
    {"empty_pans_level", {}, {}, 0, 0, 0.0f},
    {"right_heavier", {5}, {4}, 0, 0, -5.0f},              // R - L = 5
    {"right_half_gram", {}, {}, 15, 0, -2.5f},             // R = 0.5
    {"nut_negative", {}, {}, 0, -7, 5.0f},                 // R = -1
};

class BalanceRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(BalanceRest, TargetAngle) {
    const RestCase& c = GetParam();
    Scene s = balance_scene();
    for (int w : c.leftWeights) put_weight(s, w, true);
    for (int w : c.rightWeights) put_weight(s, w, false);
    s.TianPing.riderPos = c.riderPos;
    s.TianPing.nutPos = c.nutPos;
    step_balance(s);
    EXPECT_NEAR(s.TianPing.targetAngle, c.target, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, BalanceRest, ::testing::ValuesIn(kRest),
                         [](const auto& info) { return std::string(info.param.name); });

// What each kind of pan object weighs: the left pan carries the object, the
// right pan a stone of the expected mass; the beam rests level, and one more
// gram on the right tips it fully.
struct MassCase {
    const char* name;
    void (*setup)(Scene&);
    float grams;
};

void beaker_with_stone(Scene& s) {
    s.ShaoBei[2].state = 1;
    s.ShaoBei[2].containerMass = 10;
    s.ShaoBei[2].liquidMass = 80;
    s.ShaoBei[2].contentKind = kind::StoneBlock;
    s.ShaoBei[2].contentIndex = 3;
    s.ShiKuai[3].mass = 50;
    put(s, true, kind::Beaker, 2);
}
void cup_with_wood(Scene& s) {
    s.JiaoBei[1].state = 1;
    s.JiaoBei[1].containerMass = 30;
    s.JiaoBei[1].liquidMass = 12.5f;
    s.JiaoBei[1].contentKind = kind::WoodBlock;
    s.JiaoBei[1].contentIndex = 0;
    s.MuKuai[0].mass = 7;
    put(s, true, kind::Cup, 1);
}
void blocks_and_weight(Scene& s) {
    s.MuKuai[4].mass = 12;
    s.ShiKuai[0].mass = 40;
    put(s, true, kind::WoodBlock, 4);
    put(s, true, kind::StoneBlock, 0);
    put_weight(s, 2, true);
}
void unknown_kind_adds_nothing(Scene& s) {
    put(s, true, kind::Thermometer, 0);
    put_weight(s, 4, true);
}
void free_entries_between(Scene& s) {
    s.TianPing.leftPan[5] = PanEntry{1, kind::Weight, 1};
    s.TianPing.leftPan[7] = PanEntry{0, kind::Weight, 0};  // not in use
}

const MassCase kMass[] = {
    {"beaker_liquid_and_stone", beaker_with_stone, 140},
    {"cup_liquid_and_wood", cup_with_wood, 49.5f},
    {"blocks_and_weight", blocks_and_weight, 72},
    {"unknown_kind", unknown_kind_adds_nothing, 10},
    {"holes_in_the_list", free_entries_between, 50},
};

class BalanceMass : public ::testing::TestWithParam<MassCase> {};

TEST_P(BalanceMass, CountsWhatLiesOnThePan) {
    for (float extra : {0.0f, 1.0f}) {
        Scene s = balance_scene();
        GetParam().setup(s);
        s.ShiKuai[9].mass = GetParam().grams + extra;
        put(s, false, kind::StoneBlock, 9);
        step_balance(s);
        EXPECT_EQ(s.TianPing.targetAngle, extra == 0 ? 0.0f : -5.0f) << "extra " << extra;
        EXPECT_TRUE(s.pendingMessages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BalanceMass, ::testing::ValuesIn(kMass),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BalanceSwing, FromLevelToFiveDegrees) {
    Scene s = balance_scene();
    put_weight(s, 5, true);  // 5 g: rest angle 5
    step_balance(s);
    const float step = 5.0f / 7;
    EXPECT_FLOAT_EQ(s.TianPing.targetAngle, 5);
    EXPECT_NEAR(s.TianPing.swingStep, step, 1e-6);
    EXPECT_FLOAT_EQ(s.TianPing.swingGoal, 5);  // 9.7 held to the beam's range
    EXPECT_NEAR(s.TianPing.beamAngle, step, 1e-5);
    EXPECT_EQ(s.sceneChanged, 1);
    // Full steps while more than 1 degree short of the goal.
    for (int k = 2; k <= 6; ++k) {
        step_balance(s);
        EXPECT_NEAR(s.TianPing.beamAngle, k * step, 1e-4) << "tick " << k;
        EXPECT_EQ(s.TianPing.leftPanDy, int(std::trunc(2 * k * step)));
        EXPECT_EQ(s.TianPing.rightPanDy, -int(std::trunc(2 * k * step)));
    }
    // Then ever smaller steps until within 0.3 degree of rest.
    float last = s.TianPing.beamAngle;
    float lastStep = step;
    int ticks = 0;
    while (ticks < 100) {
        s.sceneChanged = 0;
        step_balance(s);
        const float moved = s.TianPing.beamAngle - last;
        if (moved == 0) break;
        EXPECT_GT(moved, 0);
        EXPECT_LT(moved, lastStep);
        lastStep = moved;
        last = s.TianPing.beamAngle;
        ++ticks;
    }
    EXPECT_LT(ticks, 100);
    EXPECT_GE(s.TianPing.beamAngle, 4.7f);
    EXPECT_LT(s.TianPing.beamAngle, 5.0f);
    EXPECT_EQ(s.sceneChanged, 0);
    step_balance(s);
    EXPECT_EQ(s.TianPing.beamAngle, last);
}

TEST(BalanceSwing, OvershootsRestAndSettlesLevel) {
    Scene s = balance_scene();
    s.TianPing.beamAngle = 3;
    s.TianPing.swingGoal = 3;
    float lowest = 3;
    for (int t = 0; t < 200; ++t) {
        step_balance(s);
        lowest = std::min(lowest, s.TianPing.beamAngle);
    }
    EXPECT_LT(lowest, -2.0f);  // swung past level
    EXPECT_LT(std::fabs(s.TianPing.beamAngle), 0.3f);
    EXPECT_LE(std::fabs(s.TianPing.beamAngle), 5.0f);
}

TEST(BalanceSwing, NothingWithoutBalance) {
    Scene s = balance_scene();
    s.TianPing.used = 0;
    put_weight(s, 0, true);
    step_balance(s);
    EXPECT_EQ(s.TianPing.beamAngle, 0);
    EXPECT_EQ(s.sceneChanged, 0);
}

struct FaultCase {
    const char* name;
    int containerKind;
    int contentKind, contentIndex;
    const char* message;
};

const FaultCase kFaults[] = {
    {"beaker_content_kind", kind::Beaker, 5, 0, "烧杯中关联数据错误!"},
    {"cup_content_kind", kind::Cup, 12, 0, "溢水杯中关联数据错误!"},
    {"beaker_content_index", kind::Beaker, kind::StoneBlock, 40, "烧杯中关联数据错误!"},
};

class BalanceFault : public ::testing::TestWithParam<FaultCase> {};

// The bad link is shown once while it lasts; the container still counts.
TEST_P(BalanceFault, ReportedOnceContainerCounted) {
    const FaultCase& c = GetParam();
    Scene s = balance_scene();
    ShaoBeiRecord& r = c.containerKind == kind::Beaker ? s.ShaoBei[0] : s.JiaoBei[0];
    r.containerMass = 10;
    r.liquidMass = 0;
    r.contentKind = c.contentKind;
    r.contentIndex = c.contentIndex;
    put(s, true, c.containerKind, 0);
    put_weight(s, 4, false);  // 10 g
    for (int t = 0; t < 3; ++t) {
        step_balance(s);
        s.end_tick_faults();
    }
    ASSERT_EQ(s.pendingMessages.size(), 1u);
    EXPECT_EQ(s.pendingMessages[0], c.message);
    EXPECT_EQ(s.TianPing.targetAngle, 0);
}

INSTANTIATE_TEST_SUITE_P(Links, BalanceFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BalanceFault, EntryIndexOutsideTableIsSkipped) {
    Scene s = balance_scene();
    put(s, true, kind::Beaker, 12);
    put(s, true, kind::Weight, 6);
    put(s, true, kind::StoneBlock, -1);
    step_balance(s);
    EXPECT_EQ(s.TianPing.targetAngle, 0);
    ASSERT_FALSE(s.pendingMessages.empty());
    EXPECT_EQ(s.pendingMessages[0], "数据有错!");
}

// Pan placement: beaker 82, cup 102, stone 50 above the pan, wood block 23
// plus half its picture height; weights stay (they are drawn relative).
TEST(PlacePanContents, HeightsFollowThePans) {
    SceneRig rig;
    Scene& s = rig.scene;
    s = balance_scene();
    s.TianPing.leftPanDy = 6;
    s.TianPing.rightPanDy = -6;
    put(s, true, kind::Beaker, 1);
    put(s, true, kind::Cup, 2);
    put(s, false, kind::StoneBlock, 3);
    put(s, false, kind::WoodBlock, 4);
    put_weight(s, 0, true);
    s.FaMa[0].y = 77;
    rig.assets.MuKuaiPictures[4] = plain_picture(30, 31);
    place_pan_contents(s, rig.assets);
    EXPECT_EQ(s.ShaoBei[1].y, 300 + 6 - 82);
    EXPECT_EQ(s.JiaoBei[2].y, 300 + 6 - 102);
    EXPECT_EQ(s.ShiKuai[3].y, float(300 - 6 - 50));
    EXPECT_EQ(s.MuKuai[4].y, float(300 - 6 - 23 - 15));
    EXPECT_EQ(s.FaMa[0].y, 77);
}

TEST(PlacePanContents, BadIndexTouchesNothing) {
    Scene s = balance_scene();
    put(s, true, kind::Beaker, 99);
    place_pan_contents(s);  // must not write outside the table
    SUCCEED();
}

// ---- drawing ----

struct BalanceDraw : ::testing::Test {
    SceneRig rig{800, 500};
    Scene& s = rig.scene;
    void SetUp() override {
        s = balance_scene();
        s.TianPing.y = 250;
    }
};

// 2.9 degrees: the picture turned by 2 and placed with the correction for 2,
// (-1, -6); the pointer runs 125 pixels from (x, y - 13) along the beam's
// normal, one pixel right of the pivot for a positive angle.
TEST_F(BalanceDraw, BeamUsesWholeDegree) {
    rig.assets.TianPingPictures[2] = plain_picture(294, 20);
    s.TianPing.beamAngle = 2.9f;
    rig.draw(draw_TianPing);

    Bitmap turned;
    rotate_bitmap(*rig.assets.TianPingPictures[2], turned, 2);
    EXPECT_EQ(rig.assets.TianPingBeamTurned.width(), turned.width());
    turned.transparent = true;
    Bitmap want(800, 500, color::White);
    want.canvas().draw(400 - 1 - 147, 250 - 6 - 16, turned);
    const double sn = std::sin(2.9 * kPi / 180), cs = std::cos(2.9 * kPi / 180);
    want.canvas().penColor = color::rgb(150, 20, 20);
    want.canvas().move_to(400, 237);
    want.canvas().line_to(int(401 - 125 * sn), int(237 - 125 * cs));
    EXPECT_TRUE(diff_pixels(rig.canvas, want).empty());
}

TEST_F(BalanceDraw, HeldButtonKeepsTheTurnedBeam) {
    rig.assets.TianPingPictures[2] = plain_picture(294, 20);
    s.TianPing.beamAngle = 0;
    rig.draw(draw_TianPing);
    const Bitmap level = rig.assets.TianPingBeamTurned;
    s.TianPing.beamAngle = -4;
    s.mouseDown = 1;
    rig.draw(draw_TianPing);
    EXPECT_TRUE(diff_pixels(rig.assets.TianPingBeamTurned, level).empty());
    EXPECT_EQ(rig.assets.TianPingBeamTurned.width(), level.width());
    s.mouseDown = 0;
    rig.draw(draw_TianPing);
    EXPECT_GT(rig.assets.TianPingBeamTurned.height(), level.height());
}

// Every picture's top-left corner, at a positive angle (left pan down).
TEST_F(BalanceDraw, PartsAtTheirPlaces) {
    const Color kCol[6] = {color::rgb(10, 0, 0), color::rgb(20, 0, 0), color::rgb(30, 0, 0),
                           color::rgb(40, 0, 0), color::rgb(50, 0, 0), color::rgb(60, 0, 0)};
    const int kSize[6][2] = {{348, 30}, {54, 10}, {4, 4}, {124, 20}, {8, 8}, {6, 6}};
    for (int i = 0; i < 6; ++i) rig.assets.TianPingPictures[i] = solid_picture(kSize[i][0], kSize[i][1], kCol[i]);
    s.TianPing.beamAngle = 3;
    s.TianPing.leftPanDy = 6;
    s.TianPing.rightPanDy = -6;
    s.TianPing.riderPos = 100;
    s.TianPing.nutPos = -10;
    rig.draw(draw_TianPing);
    const double sn = std::sin(3 * kPi / 180);
    const Bitmap& c = rig.canvas;
    EXPECT_EQ(c.pixel(400 - 27, 250 - 142), kCol[1]);
    EXPECT_EQ(c.pixel(400 - 185, 250 + 6 - 33), kCol[3]);
    EXPECT_EQ(c.pixel(400 + 61, 250 - 6 - 33), kCol[3]);
    EXPECT_EQ(c.pixel(400 - 174, 250 + 50), kCol[0]);
    EXPECT_EQ(c.pixel(int(400 + 100 - 75 + 13 * sn), int(250 + 13 - sn * 25)), kCol[4]);
    // |angle| > 1: the nut one pixel further left.
    EXPECT_EQ(c.pixel(400 - 10 + 167, int(250 - sn * 157)), kCol[5]);
    EXPECT_EQ(c.pixel(400 - 10 + 167 - 1, int(250 - sn * 157)), color::White);
}

TEST_F(BalanceDraw, NotUsedDrawsNothing) {
    rig.assets.TianPingPictures[0] = plain_picture(348, 30);
    s.TianPing.used = 2;
    rig.draw(draw_TianPing);
    EXPECT_FALSE(any_non_white(rig.canvas));
}

// Weights: on a pan they are drawn relative to the balance and displaced with
// their pan; one that is out of the box but on no pan (in the hand) is left
// to the drag.
TEST_F(BalanceDraw, WeightsOnPansOnly) {
    for (int i = 0; i < 6; ++i)
        rig.assets.FaMaPictures[i] = solid_picture(s.FaMa[i].width, s.FaMa[i].height, color::rgb(0, 0, 100 + i));
    put_weight(s, 1, true);  // 50 g, 40 x 61
    s.FaMa[1].panDx = -120;
    s.FaMa[1].panDy = -55;
    s.TianPing.leftPanDy = 4;
    put_weight(s, 5, false);  // 5 g, 16 x 27
    s.FaMa[5].panDx = 130;
    s.FaMa[5].panDy = -38;
    s.TianPing.rightPanDy = -4;
    s.FaMa[3].outOfBox = 1;  // in the hand
    s.FaMa[3].x = 100;
    s.FaMa[3].y = 100;
    rig.draw(draw_FaMa, -1, -1);
    const Bitmap& c = rig.canvas;
    EXPECT_EQ(c.pixel(400 - 120 - 20, 250 - 55 + 4 - 30), color::rgb(0, 0, 101));
    EXPECT_EQ(c.pixel(400 - 120 - 21, 250 - 55 + 4 - 30), color::White);
    EXPECT_EQ(c.pixel(400 + 130 - 8, 250 - 38 - 4 - 13), color::rgb(0, 0, 105));
    EXPECT_EQ(c.pixel(400 + 130 - 8, 250 - 38 - 4 - 14), color::White);
    EXPECT_EQ(c.pixel(100, 100), color::White);

    rig.draw(draw_FaMa, -1, 3);  // the drag draws it at its own centre
    EXPECT_EQ(c.pixel(100 - 14, 100 - 21), color::rgb(0, 0, 103));
    EXPECT_EQ(c.pixel(100 - 15, 100 - 21), color::White);

    Bitmap before = rig.canvas;
    s.FaMa[2].outOfBox = 0;
    rig.draw(draw_FaMa, -1, 2);  // in the box: not drawn by the drag either
    EXPECT_TRUE(diff_pixels(before, rig.canvas).empty());
}

TEST_F(BalanceDraw, SkippedWeightNotDrawn) {
    rig.assets.FaMaPictures[1] = solid_picture(40, 61, color::rgb(0, 0, 101));
    put_weight(s, 1, true);
    rig.draw(draw_FaMa, 1, -1);
    EXPECT_FALSE(any_non_white(rig.canvas));
}

// The box, then the small picture of every weight still in it; the two 20 g
// weights share picture 3.
TEST_F(BalanceDraw, WeightBox) {
    place(s.FaMaHe, 200, 200);
    rig.assets.FaMaHePictures[0] = solid_picture(182, 96, color::rgb(1, 1, 1));
    for (int i = 1; i < 6; ++i) rig.assets.FaMaHePictures[i] = solid_picture(4, 4, color::rgb(0, 50 + i, 0));
    s.FaMa[0].outOfBox = 1;
    rig.draw(draw_FaMaHe);
    const Bitmap& c = rig.canvas;
    EXPECT_EQ(c.pixel(200 - 91, 200 - 48), color::rgb(1, 1, 1));
    EXPECT_EQ(c.pixel(200 - 92, 200 - 48), color::White);
    EXPECT_EQ(c.pixel(200 - 78, 200 - 43), color::rgb(1, 1, 1));  // weight 0 taken out
    EXPECT_EQ(c.pixel(200 - 11, 200 - 47), color::rgb(0, 52, 0));
    EXPECT_EQ(c.pixel(200 + 50, 200 - 44), color::rgb(0, 53, 0));
    EXPECT_EQ(c.pixel(200 + 53, 200 - 21), color::rgb(0, 53, 0));
    EXPECT_EQ(c.pixel(200 + 22, 200 - 22), color::rgb(0, 54, 0));
    EXPECT_EQ(c.pixel(200 - 21, 200 - 20), color::rgb(0, 55, 0));
}

}  // namespace
