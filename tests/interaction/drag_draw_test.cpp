/*
 * Checks how a redraw is split while a selection is dragged. still_scene_plan gives the calls that
 * go into the snapshot, selection_plan the calls drawn over it, and for_drawn_slots turns the skip
 * and only arguments of such a call into the table slots to visit. The parameterised test derives
 * the expected snapshot from the full redraw order and compares both plans for one selection code
 * at a time. Nothing is painted here: plans are compared as lists, so a changed order fails like a
 * missing call.
 */
#include "interaction/drag_draw.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "document/scene.h"

namespace {

using enum DrawItem;

// The full redraw's order.
const std::vector<DrawItem> kRedrawOrder = {
    StillPictures, Grid,     Chart,   Stopwatch, Lamps,     Submarine, WoodBlocks,   Stones,     SpringScales,
    Thermometers,  Gauges,   Cylinders, Beakers, Cups,      IronStands, Balloons,    Barometer,  Weights,
    Balance,       WeightBox, Lever,  Pulleys,   HookWeights, Rulers,  MovingPictures, Annotations,
};

std::vector<DrawCall> calls(const DrawPlan& p) { return {p.begin(), p.end()}; }

// One selection code and the split it must cause. An item in neither list is expected in the
// snapshot with skip and only both -1, that is, drawn whole.
struct PassCase {
    int code;
    std::vector<DrawItem> leftOut;  // not drawn into the snapshot
    std::vector<DrawItem> skipped;  // drawn with skip = selIndex
    std::vector<DrawCall> second;   // drawn over the snapshot (and at every drag step)
};

// gtest finds this by argument-dependent lookup and reports a failing case by its code; without it
// the struct would be printed as raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << "code " << c.code; }

// Neither 0 nor -1, so a plan that used the first slot or dropped the index would not match.
constexpr int S = 3;  // the selected slot (kept by single kinds too)

// A row such as Beaker keeps the other slots in the snapshot and brings slot S back with only = S;
// a row such as HookWeight takes the whole item out and draws it whole again. Hook weights are
// redrawn before the spring scale, pulley or lever that may hold them. The flask row has two empty
// lists because kRedrawOrder holds no Flasks entry to leave out or skip.
std::vector<PassCase> pass_cases() {
    return {
        {kind::Chart, {}, {Chart}, {{Chart, -1, -1}}},
        {kind::Stopwatch, {}, {Stopwatch}, {{Stopwatch, -1, -1}}},
        {kind::StillPicture, {}, {StillPictures}, {{StillPictures, -1, S}}},
        {kind::Ruler, {}, {Rulers}, {{Rulers, -1, S}}},
        {kind::Thermometer, {}, {Thermometers}, {{Thermometers, -1, S}}},
        {kind::Balloon, {}, {Balloons}, {{Balloons, -1, S}}},
        {kind::Barometer, {}, {Barometer}, {{Barometer, -1, -1}}},
        {kind::WoodBlock, {}, {WoodBlocks}, {{WoodBlocks, -1, S}}},
        {kind::StoneBlock, {}, {Stones}, {{Stones, -1, S}}},
        {kind::HookWeight, {HookWeights}, {}, {{HookWeights, -1, -1}}},
        {kind::SpringScale, {HookWeights}, {SpringScales}, {{HookWeights, -1, -1}, {SpringScales, -1, S}}},
        {kind::Gauge, {}, {Gauges}, {{Gauges, -1, S}}},
        {kind::GaugeProbe, {}, {Gauges}, {{Gauges, -1, S}}},
        {kind::Cylinder, {}, {Cylinders}, {{Cylinders, -1, S}}},
        {kind::Cup, {}, {Cups}, {{Cups, -1, S}}},
        {kind::Beaker, {}, {Beakers}, {{Beakers, -1, S}}},
        {kind::SubmarineTank, {Submarine}, {}, {{Submarine, -1, 0}}},
        {kind::Submarine, {Submarine}, {}, {{Submarine, -1, 0}}},
        {kind::Flask, {}, {}, {{Flasks, -1, S}}},
        {kind::Lamp, {}, {Lamps}, {{Lamps, -1, S}}},
        {kind::IronStand, {}, {IronStands}, {{IronStands, -1, S}}},
        {kind::StandRing, {}, {IronStands}, {{IronStands, -1, S}}},
        {kind::StandClamp, {}, {IronStands}, {{IronStands, -1, S}}},
        {kind::PulleyBlock, {HookWeights}, {Pulleys}, {{HookWeights, -1, -1}, {Pulleys, -1, S}}},
        {kind::RopeEnd, {HookWeights}, {Pulleys}, {{HookWeights, -1, -1}, {Pulleys, -1, S}}},
        {kind::Lever, {Lever, HookWeights}, {}, {{HookWeights, -1, -1}, {Lever, -1, -1}}},
        {kind::Weight, {}, {Weights}, {{Weights, -1, S}}},
        {kind::Balance, {Weights, Balance}, {}, {{Weights, -1, -1}, {Balance, -1, -1}}},
        {kind::Rider, {Balance}, {}, {{Weights, -1, -1}, {Balance, -1, -1}}},
        {kind::Nut, {Balance}, {}, {{Weights, -1, -1}, {Balance, -1, -1}}},
        {kind::WeightBox, {WeightBox}, {}, {{WeightBox, -1, -1}}},
        {kind::MovingPicture, {}, {MovingPictures}, {{MovingPictures, -1, S}}},
        {kind::Annotation, {Annotations}, {}, {{Annotations, -1, -1}}},
    };
}

class SelectionPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(SelectionPasses, StillSceneAndMovingPart) {
    const PassCase& c = GetParam();
    Scene s;
    s.selKind = c.code;
    s.selIndex = S;
    std::vector<DrawCall> expected;
    for (DrawItem item : kRedrawOrder) {
        if (std::count(c.leftOut.begin(), c.leftOut.end(), item)) continue;
        const bool skip = std::count(c.skipped.begin(), c.skipped.end(), item) > 0;
        // For Beaker this gives {Beakers, 3, -1} among calls of the form {item, -1, -1}; only
        // stays -1 throughout the snapshot.
        expected.push_back({item, skip ? S : -1, -1});
    }
    EXPECT_EQ(calls(still_scene_plan(s)), expected);
    EXPECT_EQ(calls(selection_plan(s)), c.second);
}

// The code becomes part of the test name, and gtest demands unique names, so no two rows may share
// a code.
INSTANTIATE_TEST_SUITE_P(Codes, SelectionPasses, ::testing::ValuesIn(pass_cases()),
                         [](const auto& info) { return "code" + std::to_string(info.param.code); });

// With selKind 0 the leftover index 5 must not turn into a skip argument.
TEST(SelectionPasses, NothingSelectedDrawsTheWholeSceneOnce) {
    Scene s;
    s.selKind = 0;
    s.selIndex = 5;
    std::vector<DrawCall> expected;
    for (DrawItem item : kRedrawOrder) expected.push_back({item, -1, -1});
    EXPECT_EQ(calls(still_scene_plan(s)), expected);
    EXPECT_TRUE(calls(selection_plan(s)).empty());
}

// A valid selKind is not enough: an index outside the table yields an empty plan, not a call with
// a bad only value.
TEST(SelectionPasses, ABadIndexDrawsNothingOfTheSelection) {
    Scene s;
    for (int code : {kind::Beaker, kind::Weight, kind::Annotation, kind::StillPicture}) {
        s.selKind = code;
        s.selIndex = 400;
        EXPECT_TRUE(calls(selection_plan(s)).empty()) << code;
        s.selIndex = -1;
        EXPECT_TRUE(calls(selection_plan(s)).empty()) << code;
    }
}

// The slots a drawing method visits for its skip/only arguments, over a
// table whose slots 0..3 are in use (and 5, past the first gap).
struct DrawnCase {
    int skip, only, scan;
    std::vector<int> visited;
};

TEST(DrawnSlots, OnlyAloneElseTheLeadingSlotsInUseButSkip) {
    // Slot 4 ends the leading run, so slot 5, though in use, is reached through only = 5 and not
    // by the plain walk.
    std::array<int, 8> used{1, 1, 1, 1, 0, 1, 0, 0};
    const DrawnCase cases[] = {
        {-1, -1, 10, {0, 1, 2, 3}},  // stops at the first slot not in use
        {2, -1, 10, {0, 1, 3}},      // leaves out the skipped slot
        {9, -1, 10, {0, 1, 2, 3}},   // a skip beyond them changes nothing
        {-1, -1, 2, {0, 1}},         // and not beyond the scan
        {-1, 5, 10, {5}},            // `only` alone, past the gap
        {5, 5, 10, {5}},             // ... skipped or not
        {-1, 6, 10, {6}},            // ... in use or not
        {-1, 8, 10, {}},             // outside the table: nothing
        {-1, -2, 10, {}},            // a negative `only` but -1 too
    };
    for (const DrawnCase& c : cases) {
        std::vector<int> visited;
        for_drawn_slots(used, [](int u) { return u != 0; }, c.skip, c.only, [&](int i) { visited.push_back(i); },
                        c.scan);
        EXPECT_EQ(visited, c.visited) << "skip " << c.skip << " only " << c.only << " scan " << c.scan;
    }
}

}  // namespace
