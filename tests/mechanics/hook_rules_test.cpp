#include <gtest/gtest.h>

#include "interaction/hook_rules.h"
#include "mechanics/pulley_block.h"
#include "tests/mechanics/mech_rig.h"

namespace {

const std::string_view kSound = "Termdown.wav";

struct HookRule : ::testing::Test {
    Scene s;
    std::vector<std::string_view> sounds;  // of every drop, in order

    GouMaRecord& free_weight(int w, int x, int y) {
        GouMaRecord& g = s.GouMa[w];
        g = GouMaRecord{1, x, y, 0, 0, 0, 50, 0, 0, 0, 0};
        return g;
    }
    void drop(int w) {
        for (std::string_view name : hang_hook_weight(s, w)) sounds.push_back(name);
    }
    HuaLunZuRecord& block(int b, int type, int subType, int x, int y, float loadDrop) {
        HuaLunZuRecord& p = s.HuaLunZu[b];
        reset_HuaLunZu(p);
        p.type = type;
        p.subType = subType;
        p.x = x;
        p.y = y;
        p.loadDrop = loadDrop;
        p.efficiencyPct = 100;
        return p;
    }
};

// In the windows of a fixed pulley and of a scale: the scale, examined
// later, keeps the weight; the pulley's slot is freed again; two sounds.
TEST_F(HookRule, PulleyThenScale) {
    block(0, 1, 0, 220, 265, 100);  // L = 275: hook at (200, 300)
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 200, 190, 0, 0, 0, 24, 0, 0};  // hook at (200, 301)
    free_weight(0, 200, 300);
    drop(0);
    EXPECT_EQ(s.HuaLunZu[0].loadKind, 0);
    EXPECT_EQ(s.TanHuangCheng[0].loadKind, kind::HookWeight);
    EXPECT_EQ(s.TanHuangCheng[0].loadIndex, 0);
    EXPECT_EQ(s.GouMa[0].parentKind, kind::SpringScale);
    EXPECT_EQ(s.GouMa[0].parentIndex, 0);
    EXPECT_EQ(s.GouMa[0].x, 200);
    EXPECT_EQ(s.GouMa[0].y, 301);
    EXPECT_EQ(sounds, (std::vector<std::string_view>{kSound, kSound}));
    // The pulley's forces were worked out while the weight hung there.
    EXPECT_NEAR(s.HuaLunZu[0].pullForce, 0.49, 1e-5);
}

// Ten scales in one place: each takes the weight from the one before and
// sounds; the last one keeps it.
TEST_F(HookRule, StackedScalesSoundEachTime) {
    for (int i = 0; i < kScanSlots; ++i) s.TanHuangCheng[i] = TanHuangChengRecord{1, 200, 190, 0, 0, 0, 24, 0, 0};
    free_weight(0, 200, 300);
    drop(0);
    EXPECT_EQ(s.GouMa[0].parentKind, kind::SpringScale);
    EXPECT_EQ(s.GouMa[0].parentIndex, kScanSlots - 1);
    for (int i = 0; i < kScanSlots - 1; ++i) EXPECT_EQ(s.TanHuangCheng[i].loadKind, 0) << i;
    EXPECT_EQ(sounds, std::vector<std::string_view>(std::size_t(kScanSlots), kSound));
}

TEST_F(HookRule, TakenSlotUnderAWeight) {
    free_weight(0, 100, 100);
    free_weight(1, 100, 137);
    hang_chain(s, kind::None, 0, {0, 1});  // 1 hangs on 0
    free_weight(2, 101, 136);  // in 0's window, whose slot holds 1
    drop(2);
    EXPECT_EQ(s.GouMa[2].parentKind, 0);
    EXPECT_EQ(s.GouMa[2].x, 101);
    EXPECT_EQ(s.GouMa[2].y, 136);
    EXPECT_EQ(s.GouMa[0].childIndex, 1);
    EXPECT_TRUE(sounds.empty());
}

// The top of a chain dropped below its own last member stays free and keeps
// its chain.
TEST_F(HookRule, NotBelowItsOwnChain) {
    free_weight(0, 0, 0);
    free_weight(1, 0, 0);
    free_weight(2, 0, 0);
    hang_chain(s, kind::None, 0, {0, 1, 2});
    s.GouMa[0].x = 300;
    s.GouMa[0].y = 400;
    s.GouMa[1].x = 300;
    s.GouMa[1].y = 300;
    s.GouMa[2].x = 300;
    s.GouMa[2].y = 363;  // 0 lies in 2's window (y + 29 .. y + 45)
    drop(0);
    EXPECT_EQ(s.GouMa[0].parentKind, 0);
    EXPECT_EQ(s.GouMa[0].childIndex, 1);
    EXPECT_EQ(s.GouMa[2].childKind, 0);
    EXPECT_TRUE(sounds.empty());
}

// Level lever: the first point left of the pivot is (lx - 40, ly - 102);
// the weight is caught when hy - 15 is within 7 of it, and hangs at ly - 86.
TEST_F(HookRule, LeverPoint) {
    place(s.GangGan, 500, 400);
    s.GangGan.beamAngle = 0;
    free_weight(3, 500 - 40 + 6, 400 - 102 + 15 - 6);
    drop(3);
    EXPECT_EQ(s.GouMa[3].parentKind, kind::Lever);
    EXPECT_EQ(s.GouMa[3].parentIndex, 0);
    EXPECT_EQ(s.GangGan.hooks[0].kind, kind::HookWeight);
    EXPECT_EQ(s.GangGan.hooks[0].index, 3);
    EXPECT_EQ(s.GouMa[3].x, 460);
    EXPECT_EQ(s.GouMa[3].y, 314);
    EXPECT_EQ(sounds.size(), 1u);
}

struct LeverCase {
    const char* name;
    float angle;
    int used;
    int dx, dy;  // release point relative to the lever
    int wantPoint;  // -1 free
    int wantX, wantY;
};

// Tilted 30 degrees, position 5 is at (42, -124) and position 0 at (-27, -84).
const LeverCase kLever[] = {
    {"level_right_fifth", 0, 1, 200, -102 + 15, 9, 200, -86},
    {"level_window_edge_x", 0, 1, -40 + 7, -102 + 15, -1, 0, 0},
    {"level_window_edge_y", 0, 1, -40, -102 + 15 + 7, -1, 0, 0},
    {"tilted_right_first", 30, 1, 42 + 3, -124 + 15 + 3, 5, 42, -124 + 16},
    {"tilted_left_first", 30, 1, -27, -84 + 15, 0, -27, -84 + 16},
    {"lever_not_in_use", 0, 0, -40, -102 + 15, -1, 0, 0},
};

class HookRuleLever : public HookRule, public ::testing::WithParamInterface<LeverCase> {};

TEST_P(HookRuleLever, CaughtAtTurnedPoint) {
    const LeverCase& c = GetParam();
    s.GangGan.used = c.used;
    s.GangGan.x = 500;
    s.GangGan.y = 400;
    s.GangGan.beamAngle = c.angle;
    free_weight(0, 500 + c.dx, 400 + c.dy);
    drop(0);
    if (c.wantPoint < 0) {
        EXPECT_EQ(s.GouMa[0].parentKind, 0);
        EXPECT_EQ(s.GouMa[0].x, 500 + c.dx);
        EXPECT_EQ(s.GouMa[0].y, 400 + c.dy);
        for (const HookSlot& h : s.GangGan.hooks) EXPECT_EQ(h.kind, 0);
        return;
    }
    EXPECT_EQ(s.GouMa[0].parentKind, kind::Lever);
    EXPECT_EQ(s.GouMa[0].parentIndex, c.wantPoint);
    EXPECT_EQ(s.GangGan.hooks[c.wantPoint].index, 0);
    EXPECT_EQ(s.GouMa[0].x, 500 + c.wantX);
    EXPECT_EQ(s.GouMa[0].y, 400 + c.wantY);
}

INSTANTIATE_TEST_SUITE_P(Points, HookRuleLever, ::testing::ValuesIn(kLever),
                         [](const auto& info) { return std::string(info.param.name); });

struct PulleyCase {
    const char* name;
    int type, subType;
    int hx, hy;
    bool hooked;
    int wantX, wantY;
};

// Blocks at (300, 300) with loadDrop 100: L = 310.
const PulleyCase kPulley[] = {
    {"fixed_inside", 1, 0, 280, 330, true, 280, 335},
    {"fixed_left_edge", 1, 0, 272, 330, false, 0, 0},
    {"fixed_top_edge", 1, 0, 280, 324, false, 0, 0},
    {"movable_inside", 2, 0, 308, 326, true, 308, 326},
    {"movable_left_edge", 2, 0, 300, 326, false, 0, 0},
    {"movable_right_edge", 2, 0, 316, 326, false, 0, 0},
    {"movable_top_edge", 2, 0, 308, 313, false, 0, 0},
    {"movable_just_inside_top", 2, 0, 308, 314, true, 308, 326},
    {"block_sub1", 3, 1, 305, 390, true, 300, 398},
    {"block_sub1_bottom_edge", 3, 1, 300, 406, false, 0, 0},
    {"block_sub2", 3, 2, 293, 440, true, 300, 435},
    {"block_sub_other", 3, 3, 300, 398, false, 0, 0},
};

class HookRulePulley : public HookRule, public ::testing::WithParamInterface<PulleyCase> {};

TEST_P(HookRulePulley, Windows) {
    const PulleyCase& c = GetParam();
    block(0, c.type, c.subType, 300, 300, 100);
    free_weight(4, c.hx, c.hy);
    drop(4);
    if (!c.hooked) {
        EXPECT_EQ(s.GouMa[4].parentKind, 0);
        EXPECT_EQ(s.HuaLunZu[0].loadKind, 0);
        EXPECT_EQ(s.GouMa[4].x, c.hx);
        EXPECT_EQ(s.GouMa[4].y, c.hy);
        EXPECT_TRUE(sounds.empty());
        return;
    }
    EXPECT_EQ(s.GouMa[4].parentKind, kind::PulleyBlock);
    EXPECT_EQ(s.HuaLunZu[0].loadIndex, 4);
    EXPECT_EQ(s.GouMa[4].x, c.wantX);
    EXPECT_EQ(s.GouMa[4].y, c.wantY);
    EXPECT_EQ(sounds.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Types, HookRulePulley, ::testing::ValuesIn(kPulley),
                         [](const auto& info) { return std::string(info.param.name); });

// A built-in load never takes a hook weight, and its forces are not
// recomputed here.
TEST_F(HookRule, BuiltinLoadSkipped) {
    HuaLunZuRecord& p = block(0, 1, 0, 300, 300, 100);
    p.builtinLoad = 1;
    p.pullForce = 7;
    free_weight(0, 280, 335);
    drop(0);
    EXPECT_EQ(s.GouMa[0].parentKind, 0);
    EXPECT_EQ(p.loadKind, 0);
    EXPECT_EQ(p.pullForce, 7);
}

// Every scale starts settling afresh, hooked or not.
TEST_F(HookRule, EveryScaleRestarts) {
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 100, 100, 0, 0.3f, 0, 24, 0, 0};
    s.TanHuangCheng[1] = TanHuangChengRecord{1, 400, 100, 0, 1.2f, 0.5f, 17, 0, 0};
    free_weight(0, 700, 500);
    drop(0);
    EXPECT_EQ(s.TanHuangCheng[0].startReading, 0.3f);
    EXPECT_EQ(s.TanHuangCheng[0].oscTime, 0);
    EXPECT_EQ(s.TanHuangCheng[1].startReading, 1.2f);
    EXPECT_EQ(s.TanHuangCheng[1].oscTime, 0);
}

// A scale's window moves down 20 px per newton of reading; clicking a weight
// that hangs there hooks it again at the same place.
TEST_F(HookRule, ScaleWindowFollowsReading) {
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 100, 100, 0, 1.5f, 0, 24, 0, 0};
    free_weight(0, 100 + 7, 100 + 30 + 118);
    drop(0);
    EXPECT_EQ(s.GouMa[0].parentKind, kind::SpringScale);
    EXPECT_EQ(s.GouMa[0].x, 100);
    EXPECT_EQ(s.GouMa[0].y, 100 + 111 + 30);
    drop(0);
    EXPECT_EQ(s.GouMa[0].parentKind, kind::SpringScale);
    EXPECT_EQ(s.TanHuangCheng[0].loadIndex, 0);
    EXPECT_EQ(sounds.size(), 2u);

    s.TanHuangCheng[1] = TanHuangChengRecord{1, 300, 100, 0, 1.5f, 0, 24, 0, 0};
    free_weight(1, 300, 100 + 30 + 103);  // on the window's open edge
    drop(1);
    EXPECT_EQ(s.GouMa[1].parentKind, 0);
}

// Dropped away from its scale: taken off.
TEST_F(HookRule, DroppedAwayIsUnhooked) {
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 100, 100, 0, 0, 0, 24, 0, 0};
    free_weight(0, 100, 211);
    hang_chain(s, kind::SpringScale, 0, {0});
    s.GouMa[0].x = 400;
    drop(0);
    EXPECT_EQ(s.GouMa[0].parentKind, 0);
    EXPECT_EQ(s.TanHuangCheng[0].loadKind, 0);
    EXPECT_EQ(s.GouMa[0].x, 400);
}

// Under a free weight, then in the windows of a scale and a weight: the
// weight, examined later, keeps it.
TEST_F(HookRule, WeightAfterScale) {
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 100, 100, 0, 0, 0, 24, 0, 0};  // hook (100, 211)
    free_weight(0, 100, 175);  // its bottom at (100, 212)
    free_weight(1, 100, 211);
    drop(1);
    EXPECT_EQ(s.GouMa[1].parentKind, kind::HookWeight);
    EXPECT_EQ(s.GouMa[1].parentIndex, 0);
    EXPECT_EQ(s.GouMa[0].childKind, kind::HookWeight);
    EXPECT_EQ(s.GouMa[0].childIndex, 1);
    EXPECT_EQ(s.TanHuangCheng[0].loadKind, 0);
    EXPECT_EQ(s.GouMa[1].y, 212);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(HookRule, SlotOutsideTableDoesNothing) {
    drop(12);
    drop(-1);
    EXPECT_TRUE(sounds.empty());
}

}  // namespace
