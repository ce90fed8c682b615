/*
 * Checks that a hook weight's position follows from whatever holds it, and that weights are
 * painted at that position. Each placement case links weights to a holder in a Scene, calls
 * place_hook_weight for one weight or place_hook_weights for the table, then reads x and y back.
 * The parent link leads from a weight up to its holder, so a chain gets its place from the top
 * down, 37 pixels per link. A return of 1 goes with a weight left where it was because its holder
 * cannot be followed.
 */
#include <gtest/gtest.h>

#include "mechanics/hook_chain.h"
#include "mechanics/hook_weight.h"
#include "tests/mechanics/mech_rig.h"

namespace {

// Three weights in a chain under a scale at (300, 100) reading 1.47 N:
// the top at y + 111 + 29.4 (truncated), each next 37 pixels lower.
TEST(PlaceHookWeights, ThreeWeightChainUnderScale) {
    Scene s;
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 300, 100, 0, 1.47f, 0, 24, 0, 0};
    // Weight 0 hangs on weight 2, which has a higher slot. Its 277 is 240 + 37, so the new
    // position of weight 2 must be known before weight 0 is placed, whatever the slot order.
    hang_chain(s, kind::SpringScale, 0, {2, 0, 1});
    place_hook_weights(s);
    EXPECT_EQ(s.GouMa[2].x, 300);
    EXPECT_EQ(s.GouMa[2].y, 240);
    EXPECT_EQ(s.GouMa[0].x, 300);
    EXPECT_EQ(s.GouMa[0].y, 277);
    EXPECT_EQ(s.GouMa[1].x, 300);
    EXPECT_EQ(s.GouMa[1].y, 314);
}

// The wanted position is absolute, not relative to the holder. A wanted (7, 9) is the starting
// point and means the weight was not moved.
struct PlaceCase {
    const char* name;
    int parentKind, parentIndex;
    int wantX, wantY, wantReturn;
};

// Holders: a lever at (500, 400) level, or tilted 30 degrees (left end down);
// pulley blocks at (200, 300) with loadDrop 100.5, so the moving part's top
// L = 300 - 90 + 100.5 = 310.5. A weight starts at (7, 9).
constexpr int kLx = 500, kLy = 400;

// Not moving and returning 1 are separate results: a pulley of another type or subtype leaves the
// weight alone but returns 0, while a negative position, a slot outside the table or an unknown
// kind returns 1. A lever position past the tenth is still followed, with no offset along the
// beam: position 12 gives (500, 400 + 16).
const PlaceCase kPlace[] = {
    {"free_stays", kind::None, 0, 7, 9, 0},
    {"lever_left_first_level", kind::Lever, 0, kLx - 40, kLy - 117 + 15 + 16, 0},
    {"lever_left_fifth_level", kind::Lever, 4, kLx - 200, kLy - 86, 0},
    {"lever_right_third_level", kind::Lever, 7, kLx + 120, kLy - 86, 0},
    {"lever_beyond_ten", kind::Lever, 12, kLx, kLy + 16, 0},
    {"lever_negative_position", kind::Lever, -1, 7, 9, 1},
    {"fixed_pulley", kind::PulleyBlock, 1, 180, 335, 0},      // L + 25
    {"movable_pulley", kind::PulleyBlock, 2, 208, 326, 0},    // L + 16
    {"block_sub1", kind::PulleyBlock, 3, 200, 398, 0},        // L + 88
    {"block_sub2", kind::PulleyBlock, 4, 200, 435, 0},        // L + 125
    {"block_sub_other", kind::PulleyBlock, 5, 7, 9, 0},
    {"pulley_type_other", kind::PulleyBlock, 6, 7, 9, 0},
    {"pulley_index_outside", kind::PulleyBlock, 12, 7, 9, 1},
    {"scale_index_outside", kind::SpringScale, -2, 7, 9, 1},
    {"unknown_holder", 42, 0, 7, 9, 1},
};

// The plain tests further down share this suite name; the Holders prefix of the instantiation
// keeps the two sets apart.
class PlaceHookWeight : public ::testing::TestWithParam<PlaceCase> {};

Scene holder_scene() {
    Scene s;
    place(s.GangGan, kLx, kLy);  // level
    // Row b holds type and subType of pulley slot b, so a case picks its kind of pulley through
    // parentIndex. Rows 0, 5 and 6 are combinations without a hook point.
    const int types[7][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {3, 5}, {7, 0}};
    for (int b = 0; b < 7; ++b) {
        place(s.HuaLunZu[b], 200, 300);
        // The half pixel shows that the sum is truncated: 310.5 + 16 = 326.5 must give 326, where
        // rounding up would give 327.
        s.HuaLunZu[b].loadDrop = 100.5f;
        s.HuaLunZu[b].type = types[b][0];
        s.HuaLunZu[b].subType = types[b][1];
    }
    return s;
}

TEST_P(PlaceHookWeight, ByHolder) {
    const PlaceCase& c = GetParam();
    Scene s = holder_scene();
    // Only the weight's own parent link is written, not the holder's load slot, so placement has
    // to work from the weight's side alone.
    s.GouMa[0] = GouMaRecord{1, 7, 9, 0, 0, 0, 50, c.parentKind, c.parentIndex, 0, 0};
    EXPECT_EQ(place_hook_weight(s, 0), c.wantReturn);
    EXPECT_EQ(s.GouMa[0].x, c.wantX);
    EXPECT_EQ(s.GouMa[0].y, c.wantY);
}

INSTANTIATE_TEST_SUITE_P(Holders, PlaceHookWeight, ::testing::ValuesIn(kPlace),
                         [](const auto& info) { return std::string(info.param.name); });

// Tilted 30 degrees (left end down): position 0 is at
// (-40 cos 30 + 15 sin 30, 40 sin 30 - 117 + 15 cos 30) = (-27.1, -84.0),
// position 5 at (40 cos 30 + 7.5, -117 - 20 + 13.0) = (42.1, -124.0).
TEST(PlaceHookWeight, FollowsTiltedLever) {
    Scene s = holder_scene();
    s.GangGan.beamAngle = 30;
    hang_chain(s, kind::Lever, 0, {0, 1});
    hang_chain(s, kind::Lever, 5, {2});
    place_hook_weights(s);
    // The offset is made whole before it is added: -27.1 becomes -27 and x is 473. Truncating the
    // sum 472.9 would give 472.
    EXPECT_EQ(s.GouMa[0].x, kLx - 27);
    EXPECT_EQ(s.GouMa[0].y, kLy - 84 + 16);
    EXPECT_EQ(s.GouMa[1].x, kLx - 27);
    // The second weight hangs straight down from the first; the 37 pixels are not turned with the
    // beam.
    EXPECT_EQ(s.GouMa[1].y, kLy - 84 + 16 + 37);
    EXPECT_EQ(s.GouMa[2].x, kLx + 42);
    EXPECT_EQ(s.GouMa[2].y, kLy - 124 + 16);
}

// A weight under a weight whose holder cannot be followed stays too.
TEST(PlaceHookWeight, UnfollowableParentPropagates) {
    Scene s;
    s.GouMa[0] = GouMaRecord{1, 1, 2, 0, 0, 0, 50, 42, 0, kind::HookWeight, 1};
    s.GouMa[1] = GouMaRecord{1, 3, 4, 0, 0, 0, 50, kind::HookWeight, 0, 0, 0};
    // The failure for kind 42 on weight 0 is handed down. Without that, weight 1 would move to (1,
    // 2 + 37).
    EXPECT_EQ(place_hook_weight(s, 1), 1);
    EXPECT_EQ(s.GouMa[1].x, 3);
    EXPECT_EQ(s.GouMa[1].y, 4);
}

// A free weight carries its chain along.
TEST(PlaceHookWeight, FreeWeightCarriesChain) {
    Scene s;
    s.GouMa[0] = GouMaRecord{1, 100, 50, 0, 0, 0, 50, 0, 0, 0, 0};
    s.GouMa[1].used = 1;
    hang_chain(s, kind::None, 0, {0, 1});
    s.GouMa[0].x = 100;
    s.GouMa[0].y = 50;
    EXPECT_EQ(place_hook_weight(s, 1), 0);
    EXPECT_EQ(s.GouMa[1].x, 100);
    EXPECT_EQ(s.GouMa[1].y, 87);
}

// Parents that go round in a circle are left alone instead of recursing.
TEST(PlaceHookWeight, ParentCycleReturnsOne) {
    Scene s;
    s.GouMa[0] = GouMaRecord{1, 1, 2, 0, 0, 0, 50, kind::HookWeight, 1, 0, 0};
    s.GouMa[1] = GouMaRecord{1, 3, 4, 0, 0, 0, 50, kind::HookWeight, 0, 0, 0};
    EXPECT_EQ(place_hook_weight(s, 0), 1);
    EXPECT_EQ(s.GouMa[0].x, 1);
    EXPECT_EQ(s.GouMa[1].y, 4);
}

TEST(PlaceHookWeights, ScanStopsAtFirstUnused) {
    Scene s;
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 300, 100, 0, 0, 0, 24, 0, 0};
    s.GouMa[0] = GouMaRecord{1, 0, 0, 0, 0, 0, 50, kind::SpringScale, 0, 0, 0};
    // Slot 1 stays unused, so this weight lies behind the gap and keeps y = 5 although its parent
    // link names a scale in use.
    s.GouMa[2] = GouMaRecord{1, 5, 5, 0, 0, 0, 50, kind::SpringScale, 0, 0, 0};
    place_hook_weights(s);
    EXPECT_EQ(s.GouMa[0].y, 211);
    EXPECT_EQ(s.GouMa[2].y, 5);
}

TEST(HookWeightDraw, PictureAndFrame) {
    SceneRig rig(300, 200);
    Scene& s = rig.scene;
    rig.assets.GouMaPicture = solid_picture(40, 41, color::rgb(0, 0, 80));
    s.GouMa[0] = GouMaRecord{1, 100, 100, 0, 0, 0, 50, 0, 0, 0, 0};
    s.GouMa[1] = GouMaRecord{1, 200, 100, 0, 0, 0, 50, 0, 0, 0, 0};
    s.selKind = kind::HookWeight;
    s.selIndex = 1;
    rig.draw(draw_GouMa, -1, -1);
    const Bitmap& c = rig.canvas;
    // The 40 x 41 picture starts 20 pixels left of and above the weight's position, so its first
    // pixel is (80, 80) and the one beside it is still background.
    EXPECT_EQ(c.pixel(80, 80), color::rgb(0, 0, 80));
    EXPECT_EQ(c.pixel(79, 80), color::White);
    // The selected weight gets a red frame on the picture's outermost pixels: (180, 80) is its
    // first corner and (180 + 39, 80 + 40) the opposite one.
    EXPECT_EQ(c.pixel(180, 80), color::Red);
    EXPECT_EQ(c.pixel(219, 120), color::Red);
    EXPECT_EQ(c.pixel(200, 100), color::rgb(0, 0, 80));

    SceneRig rig2(300, 200);
    rig2.assets.GouMaPicture = rig.assets.GouMaPicture;
    rig2.scene.GouMa = s.GouMa;
    // With 0 as the first number weight 0 is left out; with 0 as the second it is painted again. A
    // new rig is used because the first canvas already shows this weight.
    rig2.draw(draw_GouMa, 0, -1);
    EXPECT_EQ(rig2.canvas.pixel(80, 80), color::White);
    rig2.draw(draw_GouMa, -1, 0);
    EXPECT_EQ(rig2.canvas.pixel(80, 80), color::rgb(0, 0, 80));
}

}  // namespace
