/*
 * Pins how liquid levels, brims, block movement and broken links behave, by putting records
 * straight into a SceneRig's scene and running either a whole liquid_tick or one step on its own.
 * put_vessel and level_of let the parameterised tests treat beaker, cup and cylinder alike, while
 * a VesselCase supplies the geometry for the expected numbers. The y axis points down, so a level
 * counts upwards from a bottom line and a rising block loses y. Tables are scanned from slot 0, so
 * records start there unless a test is about the scan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/containers/container_rig.h"

namespace {

constexpr float kG = 9.8f;

// Container geometry as the model states it: ml per pixel, inner bottom.
struct VesselCase {
    // A level in pixels is the volume divided by k, so 50 ml stands at 50 px in the beaker, 25 px
    // in the cup and 150 px in the cylinder. The two Dy values are offsets from the container's y.
    const char* name;
    int kindCode;
    double k;
    int stoneFloorDy;  // stone centre when it rests on the bottom
    int woodBottomDy;  // bottom line a wood block sees
};
const VesselCase kBeakerCase{"beaker", kind::Beaker, 1.0, 59 - 27, 59};
// The cup is the one vessel where stone and wood see different bottom lines, y + 77 and y + 76.
// That pixel is why the struct keeps two floor fields instead of deriving one from the other.
const VesselCase kCupCase{"cup", kind::Cup, 2.0, 77 - 27, 76};
const VesselCase kCylinderCase{"cylinder", kind::Cylinder, 1.0 / 3.0, 158 - 27, 158};

// Fills slot 0 of the table that matches the kind. A kind code that is none of the three puts
// nothing, and level_of would then read the cylinder table, so both helpers must get the same
// valid code.
void put_vessel(Scene& s, int kindCode, int x, int y, float water) {
    if (kindCode == kind::Beaker) put_beaker(s, 0, x, y, water);
    if (kindCode == kind::Cup) put_cup(s, 0, x, y, water);
    if (kindCode == kind::Cylinder) put_cylinder(s, 0, x, y, water);
}

// Reads slot 0 only, which is where put_vessel writes. Any code other than beaker or cup falls
// through to the cylinder.
float level_of(const Scene& s, int kindCode) {
    if (kindCode == kind::Beaker) return s.ShaoBei[0].level;
    if (kindCode == kind::Cup) return s.JiaoBei[0].level;
    return s.LiangTong[0].level;
}

// Without water there is no buoyancy, so the fall is the bare weight term and can be followed
// pixel by pixel: 150, 199, 248, 297, then 346 would put the underside at 373, below 359, and the
// floor rule gives 332 instead.
TEST(StoneInEmptyBeaker, SinksFortyNinePixelsPerTickUntilTheFloorHoldsIt) {
    SceneRig r;
    put_beaker(r.scene, 0, 200, 300);
    put_stone(r.scene, 0, 200, 150);
    link(r.scene, kind::StoneBlock, 0, kind::Beaker, 0);

    // W = 9.8 * 50 = 490, F = 0: 0.1 * 490 = 49 px per tick; the floor puts
    // the centre at y + 32, the underside on the bottom line y + 59.
    float expected = 150;
    // The fourth tick reaches the floor. The remaining four show that the weight, which still asks
    // for 49 px each time, is cancelled by the hold and does not accumulate. The level must stay 0
    // throughout: a stone alone does not make a liquid surface.
    for (int tick = 0; tick < 8; ++tick) {
        liquid_tick(r);
        expected += 49;
        if (expected + 27 > 359) expected = 332;
        EXPECT_NEAR(r.scene.ShiKuai[0].y, expected, 1e-3) << "tick " << tick;
        EXPECT_EQ(r.scene.ShaoBei[0].level, 0.0f);
    }
    // Exact equality works here because the floor sets the position outright; during the fall the
    // steps are float sums and need a tolerance.
    EXPECT_EQ(r.scene.ShiKuai[0].y, 332.0f);
    EXPECT_EQ(r.scene.ShiKuai[0].x, 200.0f);
}

// A 10 ml stone lying on the bottom (underside on the bottom line, 54 px high).
struct StoneLevelCase {
    // A pointer to one of the constants above, so a case shares its vessel's geometry. The water
    // is in ml and the expected level in px.
    const VesselCase* vessel;
    float water;
    double expected;
};

class StoneOnBottom : public ::testing::TestWithParam<StoneLevelCase> {};

// The level depends on whether the surface clears the stone's top at 54 px. With 30 ml in the
// beaker, 30 / (1 - 10/54) is about 36.8 px, so only part of the stone displaces water. With 100
// ml in the cup, (100 + 10) / 2 = 55 px just covers it.
TEST_P(StoneOnBottom, RaisesTheLevel) {
    const StoneLevelCase& c = GetParam();
    SceneRig r;
    put_vessel(r.scene, c.vessel->kindCode, 300, 300, c.water);
    // The stone must start where the walls leave it alone. At x = 300 the cylinder lets its centre
    // range only from 298 to 300, hence 299; 290 lies inside both the beaker's 286 to 318 and the
    // cup's 254 to 307.
    put_stone(r.scene, 0, c.vessel->kindCode == kind::Cylinder ? 299 : 290,
              float(300 + c.vessel->stoneFloorDy));
    link(r.scene, kind::StoneBlock, 0, c.vessel->kindCode, 0);
    liquid_tick(r);
    EXPECT_NEAR(level_of(r.scene, c.vessel->kindCode), c.expected, 1e-3);
    // 490 N against at most 98 N of buoyancy: it stays on the bottom.
    EXPECT_EQ(r.scene.ShiKuai[0].y, float(300 + c.vessel->stoneFloorDy));
}

// Covered: (V + 10) / k. Within the stone's height: V / (k - 10/54).
INSTANTIATE_TEST_SUITE_P(
    Levels, StoneOnBottom,
    ::testing::Values(StoneLevelCase{&kBeakerCase, 50, 60.0},          // 61.4 > 54: covered
                      StoneLevelCase{&kBeakerCase, 30, 30 / (1 - 10 / 54.0)},
                      StoneLevelCase{&kCylinderCase, 50, 180.0},       // 150 > 54 already
                      StoneLevelCase{&kCylinderCase, 10, (10 + 10) * 3.0},  // 67.5 > 54: covered
                      StoneLevelCase{&kCylinderCase, 5, 5 / (1 / 3.0 - 10 / 54.0)},
                      StoneLevelCase{&kCupCase, 100, 55.0},
                      StoneLevelCase{&kCupCase, 80, 80 / (2 - 10 / 54.0)},
                      StoneLevelCase{&kCupCase, 0, 0.0}));

// A linked block counts towards the level only where it is in the liquid. Here the surface at 30
// px stays 10 px short of the stone's underside, so 30 ml reads as plain 30 px.
TEST(StoneAboveTheLiquid, LeavesTheLevelAtTheLiquidsOwnHeight) {
    SceneRig r;
    put_beaker(r.scene, 0, 300, 300, 30);
    // Underside 40 px above the bottom: 359 - 40 - 27.
    put_stone(r.scene, 0, 300, 292);
    // The level is taken by beaker_levels alone; a full liquid_tick would also let the stone sink,
    // and it would no longer hang clear of the water.
    link(r.scene, kind::StoneBlock, 0, kind::Beaker, 0);
    beaker_levels(r);
    EXPECT_FLOAT_EQ(r.scene.ShaoBei[0].level, 30.0f);
}

// At least 490 - 98 = 392 N pull down, which is 39.2 px per tick or more, so the 82 px to the
// floor take three ticks at most. The rest of the 30 ticks show that it does not bounce or drift.
// Once covered, the level is (80 + 10) / 1 = 90.
TEST(StoneInWater, SinksToTheFloorAndStays) {
    SceneRig r;
    put_beaker(r.scene, 0, 300, 300, 80);
    put_stone(r.scene, 0, 300, 250);  // partly in the water
    link(r.scene, kind::StoneBlock, 0, kind::Beaker, 0);
    for (int i = 0; i < 30; ++i) liquid_tick(r);
    EXPECT_EQ(r.scene.ShiKuai[0].y, 332.0f);
    EXPECT_FLOAT_EQ(r.scene.ShaoBei[0].level, 90.0f);
}

// A 20 g wood block of 40 ml floats where it displaces 20 ml of water: the
// level stands D / k above the liquid's own height, and the block is in the
// water to the depth D / (Vb / h).
struct FloatCase {
    const VesselCase* vessel;
    float water;
    // The picture size of the block in pixels. The height sets the cross-section, 40 / h ml per
    // pixel, and so the depth at which it floats; the width matters only for the walls.
    int w, h;
    int x;  // inside the walls
};

class FloatingWood : public ::testing::TestWithParam<FloatCase> {};

// Runs the tick loop to its rest position and compares that with the balance worked out directly.
// For the beaker: free level 60, level 80, depth 20 / (40 / 80) = 40, so the centre rests at 359 -
// (80 - 40) - 40 = 279.
TEST_P(FloatingWood, SettlesWhereWeightEqualsBuoyancy) {
    const FloatCase& c = GetParam();
    const VesselCase& v = *c.vessel;
    SceneRig r;
    const int cy = 300;
    put_vessel(r.scene, v.kindCode, 300, cy, c.water);
    const double freeLevel = c.water / v.k;
    const double bottom = cy + v.woodBottomDy;
    // Start with the underside just on the surface.
    put_wood(r, 0, float(c.x), float(bottom - freeLevel - c.h / 2), 20, 40, c.w, c.h);
    link(r.scene, kind::WoodBlock, 0, v.kindCode, 0);
    // Level and position depend on each other: a sinking block raises the surface, which raises
    // the buoyancy for the next move. The many ticks let this feedback die down until 0.01 px is a
    // fair tolerance.
    for (int i = 0; i < 400; ++i) liquid_tick(r);

    const double displaced = 20.0;  // ml: 20 g of water
    const double level = freeLevel + displaced / v.k;
    const double depth = displaced / (40.0 / c.h);
    const double y = bottom - (level - depth) - c.h / 2;
    EXPECT_NEAR(level_of(r.scene, v.kindCode), level, 0.01) << v.name;
    EXPECT_NEAR(r.scene.MuKuai[0].y, y, 0.01) << v.name;
    // No force acts sideways, and the start lies within the walls, so x must come through bit for
    // bit.
    EXPECT_EQ(r.scene.MuKuai[0].x, float(c.x));
}

// In each case the floating block keeps clear of the bottom line, by 40, 20 and 70 px, so the
// result comes from buoyancy and not from the floor rule. Heights are even because the test halves
// them with integer division.
INSTANTIATE_TEST_SUITE_P(Levels, FloatingWood,
                         ::testing::Values(FloatCase{&kBeakerCase, 60, 41, 80, 300},
                                           FloatCase{&kCupCase, 100, 41, 80, 280},
                                           FloatCase{&kCylinderCase, 30, 20, 160, 300}));

// Isolates a single upward move. The excess is 392 - 196 = 196 N, and a twentieth of it lifts the
// block 9.8 px, from 319 to 309.2. A stone moves by a tenth of its net force, so the two block
// kinds need their own factors.
TEST(WoodUnderWater, RisesByAFifthOfATenthOfTheExcessBuoyancy) {
    SceneRig r;
    put_beaker(r.scene, 0, 300, 300, 100);
    // 41 x 80, 40 ml, 20 g, wholly under 100 ml (top 80 px above the bottom).
    put_wood(r, 0, 300, 319, 20, 40, 41, 80);
    link(r.scene, kind::WoodBlock, 0, kind::Beaker, 0);
    liquid_tick(r);
    // Covered: level (100 + 40) / 1; D = 40 ml, F = 392, W = 196.
    EXPECT_FLOAT_EQ(r.scene.ShaoBei[0].level, 140);
    EXPECT_NEAR(r.scene.MuKuai[0].y, 319 - 0.05 * (40 * kG - 20 * kG), 1e-3);
}

// The level is limited to 323 px and one gram leaves per tick as long as the measured height is
// above that. On the third tick 108 ml measures 324 px, so one more gram goes.
TEST(CylinderBrim, SpillsAGramPerTickWhileTheLevelIsAbove323) {
    SceneRig r;
    LiangTongRecord& c = put_cylinder(r.scene, 0, 300, 300, 110);
    // 110 ml is 330 px: three ticks at the brim, then 107 ml = 321 px.
    const std::vector<float> masses{109, 108, 107, 107, 107};
    const std::vector<float> levels{323, 323, 323, 321, 321};
    // Each pass measures first and spills afterwards, so the shown level belongs to the mass
    // before the loss. That is why tick 2 pairs 107 g with 323 px, and 321 px appears one tick
    // later. The volume, in contrast, already follows the reduced mass.
    for (size_t t = 0; t < masses.size(); ++t) {
        step_cylinders(r.scene, r.assets);
        EXPECT_FLOAT_EQ(c.liquidMass, masses[t]) << "tick " << t;
        EXPECT_FLOAT_EQ(c.level, levels[t]) << "tick " << t;
        EXPECT_FLOAT_EQ(c.liquidVolume, masses[t]);
    }
}

// The smallest whole-gram overflow: 324 px is one pixel too high, and a single gram takes the
// height down by three pixels to 321, so the second pass must leave the mass alone.
TEST(CylinderBrim, OneHundredAndEightMillilitresSpillOnce) {
    SceneRig r;
    LiangTongRecord& c = put_cylinder(r.scene, 0, 300, 300, 108);
    step_cylinders(r.scene, r.assets);
    EXPECT_FLOAT_EQ(c.level, 323);
    EXPECT_FLOAT_EQ(c.liquidMass, 107);
    step_cylinders(r.scene, r.assets);
    EXPECT_FLOAT_EQ(c.level, 321);
    EXPECT_FLOAT_EQ(c.liquidMass, 107);
}

// The limit is not itself an overflow. Ticks measure 150, 149.5, 149 and 148.5 px and lose a gram
// each; the fifth measures exactly 148 from 296 g and loses nothing. No other container is in the
// scene, so the brim accounts for the whole loss.
TEST(CupBrim, LosesLiquidAbove148WhenNothingIsUnderTheSpout) {
    SceneRig r;
    JiaoBeiRecord& c = put_cup(r.scene, 0, 300, 300, 300);
    // 2 ml per pixel: 300 ml is 150 px; each tick one gram goes until 148.
    const std::vector<float> masses{299, 298, 297, 296, 296};
    for (size_t t = 0; t < masses.size(); ++t) {
        liquid_tick(r);
        EXPECT_FLOAT_EQ(c.liquidMass, masses[t]) << "tick " << t;
        EXPECT_FLOAT_EQ(c.level, 148) << "tick " << t;
    }
}

// 200 / 2 gives 100 px exactly, the height above which the spout starts to run.
TEST(Cup, TwoHundredMillilitresStandAtTheSpout) {
    SceneRig r;
    JiaoBeiRecord& c = put_cup(r.scene, 0, 300, 300, 200);
    step_cups(r.scene, r.assets);
    EXPECT_FLOAT_EQ(c.level, 100);
    EXPECT_FLOAT_EQ(c.liquidVolume, 200);
}

// Mass has to be turned into volume before the level is taken: 80 g at 0.8 is 100 ml and thus 50
// px. Using the mass directly would give 40 px.
TEST(Cup, UsesTheLiquidsDensityForTheVolume) {
    SceneRig r;
    JiaoBeiRecord& c = put_cup(r.scene, 0, 300, 300, 80);
    c.liquid.density = 0.8f;
    step_cups(r.scene, r.assets);
    EXPECT_FLOAT_EQ(c.liquidVolume, 100);
    EXPECT_FLOAT_EQ(c.level, 50);
}

// Hold rules, run through the steps that apply them. Containers are empty,
// so a block sinks (weight, no buoyancy) before it is held.
enum class Step { BeakerLevel, CylinderLevel, Blocks };
// One block at one start position, with the step that has to put it back. The level steps only
// hold a block, while the block steps first move it by its weight and then hold it, so the same
// rule is checked from both sides.
struct HoldCase {
    const char* what;
    int containerKind;
    int blockKind;
    Step step;
    float x, y;
    float wantX, wantY;  // NaN: not checked
};
// NaN can stand for "not checked" since no real coordinate equals it. It has to be recognised with
// isnan, because comparing NaN with itself is false. The cup's side cases use it for y, where the
// block is still falling.
constexpr float kAny = std::numeric_limits<float>::quiet_NaN();

class HoldRules : public ::testing::TestWithParam<HoldCase> {};

// The limits are the wall or bottom line moved in by the block's half size. A stone at x = 150 in
// the beaker goes to 159 + 27 = 186; a 41 px wide block at 240 goes to 245 - 20 = 225.
TEST_P(HoldRules, KeepTheBlockInside) {
    const HoldCase& c = GetParam();
    SceneRig r;
    put_vessel(r.scene, c.containerKind, 200, 300, 0);
    if (c.blockKind == kind::StoneBlock)
        put_stone(r.scene, 0, c.x, c.y);
    else  // 41 x 41 except in the narrow cylinder: halves 20, (h+1)/2 = 21
        put_wood(r, 0, c.x, c.y, 20, 10, c.containerKind == kind::Cylinder ? 21 : 41, 41);
    link(r.scene, c.blockKind, 0, c.containerKind, 0);
    switch (c.step) {
    case Step::BeakerLevel: update_beaker_level(r.scene, r.assets, 0); break;
    case Step::CylinderLevel: step_cylinders(r.scene, r.assets); break;
    // Both block steps run whatever the case holds. The block kind that was not put has a free
    // slot 0, so its scan ends at once.
    case Step::Blocks:
        step_wood_blocks(r.scene, r.assets);
        step_stones(r.scene, r.assets);
        break;
    }
    float x = c.blockKind == kind::StoneBlock ? r.scene.ShiKuai[0].x : r.scene.MuKuai[0].x;
    float y = c.blockKind == kind::StoneBlock ? r.scene.ShiKuai[0].y : r.scene.MuKuai[0].y;
    // The two axes are judged separately, so a case can pin the wall rule while leaving the fall
    // open.
    if (!std::isnan(c.wantX)) {
        EXPECT_EQ(x, c.wantX) << c.what;
    }
    if (!std::isnan(c.wantY)) {
        EXPECT_EQ(y, c.wantY) << c.what;
    }
}

// Containers at (200, 300). Walls: beaker 159..245, cup 127..234, cylinder
// 171..227; bottom lines 359, 377 (376 for wood), 458.
INSTANTIATE_TEST_SUITE_P(
    Levels, HoldRules,
    ::testing::Values(
        HoldCase{"stone, beaker, left", kind::Beaker, kind::StoneBlock, Step::BeakerLevel, 150, 200, 186, 200},
        HoldCase{"stone, beaker, right", kind::Beaker, kind::StoneBlock, Step::BeakerLevel, 240, 200, 218, 200},
        HoldCase{"stone, beaker, floor", kind::Beaker, kind::StoneBlock, Step::BeakerLevel, 200, 340, 200, 332},
        HoldCase{"stone, beaker, block step", kind::Beaker, kind::StoneBlock, Step::Blocks, 150, 300, 186, 332},
        HoldCase{"stone, cylinder, left", kind::Cylinder, kind::StoneBlock, Step::CylinderLevel, 190, 300, 198, 300},
        HoldCase{"stone, cylinder, right", kind::Cylinder, kind::StoneBlock, Step::CylinderLevel, 210, 300, 200, 300},
        HoldCase{"stone, cylinder, floor", kind::Cylinder, kind::StoneBlock, Step::CylinderLevel, 199, 440, 199, 431},
        HoldCase{"stone, cylinder, block step", kind::Cylinder, kind::StoneBlock, Step::Blocks, 210, 400, 200, 431},
        HoldCase{"stone, cup, left", kind::Cup, kind::StoneBlock, Step::Blocks, 140, 200, 154, kAny},
        HoldCase{"stone, cup, right", kind::Cup, kind::StoneBlock, Step::Blocks, 220, 200, 207, kAny},
        HoldCase{"stone, cup, floor", kind::Cup, kind::StoneBlock, Step::Blocks, 200, 340, 200, 350},
        HoldCase{"wood, beaker, left", kind::Beaker, kind::WoodBlock, Step::BeakerLevel, 150, 200, 179, 200},
        HoldCase{"wood, beaker, right", kind::Beaker, kind::WoodBlock, Step::BeakerLevel, 240, 200, 225, 200},
        HoldCase{"wood, beaker, floor", kind::Beaker, kind::WoodBlock, Step::BeakerLevel, 200, 350, 200, 338},
        HoldCase{"wood, beaker, block step", kind::Beaker, kind::WoodBlock, Step::Blocks, 240, 350, 225, 338},
        HoldCase{"wood, cylinder, left", kind::Cylinder, kind::WoodBlock, Step::CylinderLevel, 180, 300, 181, 300},
        HoldCase{"wood, cylinder, right", kind::Cylinder, kind::WoodBlock, Step::CylinderLevel, 220, 300, 217, 300},
        // The cylinder's own step rests the block on h/2, the block step on (h+1)/2.
        HoldCase{"wood, cylinder, floor", kind::Cylinder, kind::WoodBlock, Step::CylinderLevel, 200, 450, 200, 438},
        HoldCase{"wood, cylinder, block step floor", kind::Cylinder, kind::WoodBlock, Step::Blocks, 200, 450, 200, 437},
        HoldCase{"wood, cup, left", kind::Cup, kind::WoodBlock, Step::Blocks, 140, 200, 147, kAny},
        HoldCase{"wood, cup, right", kind::Cup, kind::WoodBlock, Step::Blocks, 220, 200, 214, kAny},
        HoldCase{"wood, cup, floor", kind::Cup, kind::WoodBlock, Step::Blocks, 200, 370, 200, 355}));

// Unlike the beaker's and the cylinder's level steps, the cup's leaves holding entirely to the
// block steps. The stone is put outside on both axes so that a correction in either direction
// would show.
TEST(CupStep, DoesNotMoveTheBlock) {
    SceneRig r;
    put_cup(r.scene, 0, 200, 300, 50);
    put_stone(r.scene, 0, 100, 500);  // outside the walls and below the floor
    link(r.scene, kind::StoneBlock, 0, kind::Cup, 0);
    step_cups(r.scene, r.assets);
    EXPECT_EQ(r.scene.ShiKuai[0].x, 100.0f);
    EXPECT_EQ(r.scene.ShiKuai[0].y, 500.0f);
}

// Compares levels as whole pixels: 150.5 and 150 are the same row, so nothing is asked for. One
// more gram makes 153 px and sets the flag.
TEST(Redraw, CylinderAsksOnlyWhenTheWholePixelLevelChanges) {
    SceneRig r;
    LiangTongRecord& c = put_cylinder(r.scene, 0, 300, 300, 50);
    c.level = 150.5f;  // 50 ml is 150 px: same whole pixel
    // The flag is cleared by hand because the test must see only what the step itself sets.
    r.scene.sceneChanged = 0;
    step_cylinders(r.scene, r.assets);
    EXPECT_EQ(r.scene.sceneChanged, 0);
    c.liquidMass = 51;
    step_cylinders(r.scene, r.assets);
    EXPECT_EQ(r.scene.sceneChanged, 1);
}

// The stone already rests at 332 and ends the tick there, yet the flag is set. The redraw request
// follows from being linked to a container, not from having moved.
TEST(Redraw, ABlockInAContainerAsksEveryTick) {
    SceneRig r;
    put_beaker(r.scene, 0, 300, 300, 0);
    put_stone(r.scene, 0, 300, 332);
    link(r.scene, kind::StoneBlock, 0, kind::Beaker, 0);
    r.scene.sceneChanged = 0;
    step_stones(r.scene, r.assets);
    EXPECT_EQ(r.scene.sceneChanged, 1);
}

// The stone in slot 1 is linked properly and would fall 49 px if it were reached. Records
// therefore have to fill a table from slot 0 without gaps, or the later ones stand still.
TEST(Scan, AFreeSlotEndsTheBlockScan) {
    SceneRig r;
    put_beaker(r.scene, 0, 300, 300, 0);
    put_stone(r.scene, 1, 300, 200);  // slot 0 free
    link(r.scene, kind::StoneBlock, 1, kind::Beaker, 0);
    step_stones(r.scene, r.assets);
    EXPECT_EQ(r.scene.ShiKuai[1].y, 200.0f);
}

// The same rule for containers: 50 ml would read 150 px, but the scan stops at slot 0 and the
// level stays 0.
TEST(Scan, AFreeSlotEndsTheCylinderScan) {
    SceneRig r;
    put_cylinder(r.scene, 1, 300, 300, 50);
    step_cylinders(r.scene, r.assets);
    EXPECT_EQ(r.scene.LiangTong[1].level, 0.0f);
}

// Bad links from a document: reported once while they last and skipped.

struct ContentLinkCase {
    // The link is stored as a kind and an index, and either half can be bad on its own, so the
    // cases vary both.
    int containerKind;
    int contentKind;
    int contentIndex;
    const char* message;
};

class BadContentLink : public ::testing::TestWithParam<ContentLinkCase> {};

// A bad link must cost nothing but one message: the level is that of the liquid alone, for
// instance 30 / 2 = 15 px in the cup, and the fault does not fill the message list tick after
// tick.
TEST_P(BadContentLink, IsReportedOnceAndTheLevelIgnoresIt) {
    const ContentLinkCase& c = GetParam();
    SceneRig r;
    put_vessel(r.scene, c.containerKind, 300, 300, 30);
    // A bystander in slot 0, far below the floor line. If a bad index were bent to slot 0, this
    // stone would be held or would change the level.
    put_stone(r.scene, 0, 300, 900);
    // Generic because the three record types are unrelated but name their link fields alike.
    auto setLink = [&](auto& rec) {
        rec.contentKind = c.contentKind;
        rec.contentIndex = c.contentIndex;
    };
    if (c.containerKind == kind::Beaker) setLink(r.scene.ShaoBei[0]);
    if (c.containerKind == kind::Cup) setLink(r.scene.JiaoBei[0]);
    if (c.containerKind == kind::Cylinder) setLink(r.scene.LiangTong[0]);
    for (int i = 0; i < 3; ++i) liquid_tick(r);
    ASSERT_EQ(r.scene.pendingMessages.size(), 1u);
    EXPECT_EQ(r.scene.pendingMessages[0], c.message);
    const double k = c.containerKind == kind::Beaker ? 1 : c.containerKind == kind::Cup ? 2 : 1 / 3.0;
    EXPECT_NEAR(level_of(r.scene, c.containerKind), 30 / k, 1e-4);
    EXPECT_EQ(r.scene.ShiKuai[0].y, 900.0f);

    // Mended for a tick, then broken again: shown again.
    if (c.containerKind == kind::Beaker) r.scene.ShaoBei[0].contentKind = 0;
    if (c.containerKind == kind::Cup) r.scene.JiaoBei[0].contentKind = 0;
    if (c.containerKind == kind::Cylinder) r.scene.LiangTong[0].contentKind = 0;
    // This tick without the fault is what makes the next report possible; breaking the link again
    // without it would count as the same lasting fault.
    liquid_tick(r);
    if (c.containerKind == kind::Beaker) setLink(r.scene.ShaoBei[0]);
    if (c.containerKind == kind::Cup) setLink(r.scene.JiaoBei[0]);
    if (c.containerKind == kind::Cylinder) setLink(r.scene.LiangTong[0]);
    liquid_tick(r);
    // The earlier message is still queued, so the second report brings the count to two.
    EXPECT_EQ(r.scene.pendingMessages.size(), 2u);
}

// Covers negative and very large indices, a free slot, a kind that is no block and codes that are
// no known kind. The wording depends on the container, and the cylinder has a text of its own.
INSTANTIATE_TEST_SUITE_P(
    Links, BadContentLink,
    ::testing::Values(ContentLinkCase{kind::Beaker, kind::StoneBlock, 12, "烧杯中关联数据错误!"},
                      ContentLinkCase{kind::Beaker, kind::WoodBlock, -1, "烧杯中关联数据错误!"},
                      ContentLinkCase{kind::Beaker, kind::StoneBlock, 5, "烧杯中关联数据错误!"},  // free slot
                      ContentLinkCase{kind::Beaker, kind::Flask, 0, "烧杯中关联数据错误!"},
                      ContentLinkCase{kind::Cup, kind::StoneBlock, 1000000, "溢水杯中关联数据错误!"},
                      ContentLinkCase{kind::Cup, 99, 0, "溢水杯中关联数据错误!"},
                      ContentLinkCase{kind::Cylinder, kind::WoodBlock, 40, "数据有错!"},
                      ContentLinkCase{kind::Cylinder, -16, 0, "数据有错!"}));

struct ContainerLinkCase {
    int blockKind;
    int containerKind;
    int containerIndex;
    const char* message;
};

class BadContainerLink : public ::testing::TestWithParam<ContainerLinkCase> {};

// The mirror image, with the block holding the bad link. It must neither fall nor ask for a
// redraw, although a linked block otherwise asks on every tick.
TEST_P(BadContainerLink, IsReportedOnceAndTheBlockStays) {
    const ContainerLinkCase& c = GetParam();
    SceneRig r;
    // All three tables get a real container in slot 0, so a bad index that slipped to slot 0 would
    // find something to act on and move the block.
    put_beaker(r.scene, 0, 300, 300, 50);
    put_cup(r.scene, 0, 600, 300, 50);
    put_cylinder(r.scene, 0, 800, 300, 50);
    if (c.blockKind == kind::StoneBlock) {
        ShiKuaiRecord& b = put_stone(r.scene, 0, 300, 200);
        b.containerKind = c.containerKind;
        b.containerIndex = c.containerIndex;
    } else {
        MuKuaiRecord& b = put_wood(r, 0, 300, 200, 20, 40, 41, 80);
        b.containerKind = c.containerKind;
        b.containerIndex = c.containerIndex;
    }
    r.scene.sceneChanged = 0;
    for (int i = 0; i < 3; ++i) {
        step_wood_blocks(r.scene, r.assets);
        step_stones(r.scene, r.assets);
        // The steps are called singly here, so the end of the tick has to be announced by hand for
        // the once-only reporting to work across the three passes.
        r.scene.end_tick_faults();
    }
    ASSERT_EQ(r.scene.pendingMessages.size(), 1u);
    EXPECT_EQ(r.scene.pendingMessages[0], c.message);
    const float y = c.blockKind == kind::StoneBlock ? r.scene.ShiKuai[0].y : r.scene.MuKuai[0].y;
    EXPECT_EQ(y, 200.0f);
    EXPECT_EQ(r.scene.sceneChanged, 0);
}

// An unusable index gives the text of the container kind it was meant for. A kind that is no
// container at all, such as a block linked to a block, gives the general one.
INSTANTIATE_TEST_SUITE_P(
    Links, BadContainerLink,
    ::testing::Values(ContainerLinkCase{kind::StoneBlock, kind::Beaker, 99, "烧杯中关联数据错误!"},
                      ContainerLinkCase{kind::StoneBlock, kind::Beaker, 3, "烧杯中关联数据错误!"},  // free
                      ContainerLinkCase{kind::StoneBlock, kind::Cup, -1, "溢水杯中关联数据错误!"},
                      ContainerLinkCase{kind::StoneBlock, kind::Cylinder, 12, "数据有错!"},
                      ContainerLinkCase{kind::StoneBlock, 8, 0, "数据有错!"},
                      ContainerLinkCase{kind::WoodBlock, kind::Beaker, -7, "烧杯中关联数据错误!"},
                      ContainerLinkCase{kind::WoodBlock, kind::Cup, 4, "溢水杯中关联数据错误!"},
                      ContainerLinkCase{kind::WoodBlock, kind::Cylinder, 1 << 30, "数据有错!"},
                      ContainerLinkCase{kind::WoodBlock, kind::StoneBlock, 0, "数据有错!"}));

// Both values are legitimate states for a block, so the step passes over them silently. The stones
// fill slots 0 and 1 so that the scan gets to see both.
TEST(Links, ABlockOnAPanOrNowhereIsNotAFault) {
    SceneRig r;
    put_stone(r.scene, 0, 300, 200).containerKind = kind::OnPan;
    put_stone(r.scene, 1, 300, 200).containerKind = kind::None;
    step_stones(r.scene, r.assets);
    EXPECT_TRUE(r.scene.pendingMessages.empty());
    EXPECT_EQ(r.scene.ShiKuai[0].y, 200.0f);
}

// Zero divisors from a document skip the update instead of spreading NaN.

TEST(ZeroDensity, CylinderAndCupKeepTheirLevelAndVolume) {
    // Level and volume are preset to values that the masses could not produce, so an update that
    // ran after all would be noticed. The cup's 400 g would be 200 px at density 1, well over its
    // brim, yet no gram may leave.
    SceneRig r;
    LiangTongRecord& cyl = put_cylinder(r.scene, 0, 300, 300, 50);
    JiaoBeiRecord& cup = put_cup(r.scene, 0, 600, 300, 400);  // would spill if measured
    cyl.liquid.density = 0;
    cyl.level = 12;
    cyl.liquidVolume = 4;
    cup.liquid.density = 0;
    cup.level = 20;
    cup.liquidVolume = 40;
    for (int i = 0; i < 3; ++i) liquid_tick(r);
    EXPECT_EQ(cyl.level, 12.0f);
    EXPECT_EQ(cyl.liquidVolume, 4.0f);
    EXPECT_EQ(cyl.liquidMass, 50.0f);
    EXPECT_EQ(cup.level, 20.0f);
    EXPECT_EQ(cup.liquidVolume, 40.0f);
    EXPECT_EQ(cup.liquidMass, 400.0f);
}

// An infinite volume is what dividing 50 g by a zero density yields. It is written straight into
// the record so that the level step is tested without the step that computes volumes.
TEST(ZeroDensity, BeakerLevelKeepsItsValueForAnInfiniteVolume) {
    SceneRig r;
    ShaoBeiRecord& b = put_beaker(r.scene, 0, 300, 300, 50);
    b.level = 7;
    b.liquidVolume = std::numeric_limits<float>::infinity();
    update_beaker_level(r.scene, r.assets, 0);
    EXPECT_EQ(b.level, 7.0f);
}

// The weight still acts when the displaced mass cannot be worked out: 300 + 49 = 349, well above
// the resting place at 431, so the floor rule does not hide the result.
TEST(ZeroDensity, ABlockInALiquidWithoutDensityGetsNoBuoyancy) {
    SceneRig r;
    LiangTongRecord& cyl = put_cylinder(r.scene, 0, 300, 300, 50);
    cyl.liquid.density = 0;
    put_stone(r.scene, 0, 299, 300);
    link(r.scene, kind::StoneBlock, 0, kind::Cylinder, 0);
    liquid_tick(r);
    EXPECT_TRUE(std::isfinite(r.scene.ShiKuai[0].y));
    EXPECT_NEAR(r.scene.ShiKuai[0].y, 349, 1e-3);  // 490 N, no F: 49 px
}

// Comparisons with NaN are false, so a test for a changed level must not decide whether the new
// one is stored. 30 ml has to read 90 px after one pass.
TEST(NotANumber, ADocumentLevelThatIsNotANumberIsReplaced) {
    SceneRig r;
    LiangTongRecord& c = put_cylinder(r.scene, 0, 300, 300, 30);
    c.level = std::numeric_limits<float>::quiet_NaN();
    step_cylinders(r.scene, r.assets);
    EXPECT_FLOAT_EQ(c.level, 90);
}

// Probes the first index beyond each end of the table. The call returns without a message, since
// the fault lies with the caller and not with the document.
TEST(ZeroDivisor, AnOutOfRangeBeakerSlotIsIgnored) {
    SceneRig r;
    update_beaker_level(r.scene, r.assets, -1);
    update_beaker_level(r.scene, r.assets, kSlots);
    EXPECT_TRUE(r.scene.pendingMessages.empty());
}

// A block whose cross-section Vb/hb is at least the container's k leaves no
// room for liquid beside it: where the surface would stand within its
// height, the level keeps its previous value.
struct WideBlockCase {
    // The volume and height together give the cross-section; a height of 0 stands for a block
    // whose picture is absent.
    const char* what;
    float water;
    float volume;
    int h;
    bool kept;
    float level;  // when not kept
};

class WideBlock : public ::testing::TestWithParam<WideBlockCase> {};

// Beside a block the level is V / (k - Vb/h). With 40 ml over 40 px the divisor is 1 - 1 = 0, and
// with 80 ml it is -1, giving -30 px. When 50 ml already stands above the 40 px block, the covered
// formula applies and gives 50 + 40 = 90.
TEST_P(WideBlock, LevelIsKeptOnlyWhereItHasNoAnswer) {
    const WideBlockCase& c = GetParam();
    SceneRig r;
    ShaoBeiRecord& b = put_beaker(r.scene, 0, 300, 300, c.water);
    // A marker that none of the formulas gives for these cases, so finding it again proves that
    // the level was left alone.
    b.level = 17;
    // Resting on the bottom line 359 (the floor rule gives 359 - (h+1)/2).
    MuKuaiRecord& w =
        put_wood(r, 0, 300, float(359 - (c.h + 1) / 2), 1000, c.volume, 41, c.h == 0 ? 1 : c.h);
    // The block is first built with a picture one pixel high and then loses it, which leaves the
    // step without a height to divide by.
    if (c.h == 0) r.assets.MuKuaiPictures[0].reset();
    link(r.scene, kind::WoodBlock, 0, kind::Beaker, 0);
    beaker_levels(r);
    if (c.kept) {
        EXPECT_EQ(b.level, 17.0f) << c.what;
    } else {
        EXPECT_FLOAT_EQ(b.level, c.level) << c.what;
    }
    EXPECT_TRUE(std::isfinite(w.y));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WideBlock,
    ::testing::Values(WideBlockCase{"as wide as the beaker", 30, 40, 40, true, 0},
                      WideBlockCase{"wider than the beaker", 30, 80, 40, true, 0},
                      WideBlockCase{"covered", 50, 40, 40, false, 90},
                      WideBlockCase{"without a picture", 0, 40, 0, true, 0}));

}  // namespace
