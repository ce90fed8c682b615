/*
 * Pins step_pouring, which moves up to a gram per call from a source to the first container whose
 * mouth window holds its pouring point. The helpers place sources by that point rather than by
 * their own position, so a test only has to put a target around P. Laid-down cylinders are tried
 * first, tilted beakers only if no cylinder poured, and cup spouts run independently of both. Only
 * the pouring step runs, so levels are not measured and a cup's level has to be set by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/containers/container_rig.h"

namespace {

// Every source below pours at P = (400, 320). Pouring points: laid-down
// cylinder (x - 165, y + 34), tilted beaker (x - 55, y + 45), cup spout
// (x + 82, y - 28).
constexpr int kPx = 400, kPy = 320;

// Works backwards from the pouring point: for P the cylinder stands at (565, 286), and state 2
// makes it a source. The returned reference is the scene's own record, so a test can read the mass
// from it after the step.
LiangTongRecord& laid_cylinder(Scene& s, int slot, float mass, int px = kPx, int py = kPy) {
    LiangTongRecord& c = put_cylinder(s, slot, px + 165, py - 34, mass);
    c.state = 2;
    return c;
}
// The same inversion for a beaker, which for P stands at (455, 275). In this state it is a source
// and no longer a target.
ShaoBeiRecord& tilted_beaker(Scene& s, int slot, float mass, int px = kPx, int py = kPy) {
    ShaoBeiRecord& c = put_beaker(s, slot, px + 55, py - 45, mass);
    c.state = 2;
    return c;
}
// A cup pours upright, so no state is set; for P it stands at (318, 348). The level is a separate
// argument because the spout goes by the stored level and not by the mass.
JiaoBeiRecord& spilling_cup(Scene& s, int slot, float mass, float level, int px = kPx, int py = kPy) {
    JiaoBeiRecord& c = put_cup(s, slot, px - 82, py + 28, mass);
    c.level = level;
    return c;
}
// Targets whose mouth window holds P.
ShaoBeiRecord& beaker_under(Scene& s, int slot, float mass) { return put_beaker(s, slot, 400, 400, mass); }

// A second liquid whose properties differ from water_liquid(), used to see whether a target keeps
// or takes them.
LiquidProps alcohol() {
    return LiquidProps{5, 0x2020A0, 0.8f, 0.0f, 2.4f, 108.0f, 840.0f, 0.0f, 78.0f, 0, 0};
}

// Compares the raw bytes, so a difference in one field is enough. This relies on LiquidProps being
// plain data without pointers.
bool same_liquid(const LiquidProps& a, const LiquidProps& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Less than a gram is left, so the amount moved is the rest and not a whole gram. The source has
// to end at exactly 0 in both mass and volume; a fixed gram would take it to -0.6.
TEST(Pouring, TheLastPartOfAGramGoesInOneTick) {
    SceneRig r;
    LiangTongRecord& src = laid_cylinder(r.scene, 0, 0.4f);
    src.liquidVolume = 0.4f;
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0);
    step_pouring(r.scene);
    EXPECT_EQ(src.liquidMass, 0.0f);
    EXPECT_EQ(src.liquidVolume, 0.0f);
    EXPECT_FLOAT_EQ(t.liquidMass, 0.4f);
    EXPECT_EQ(r.scene.sceneChanged, 1);
}

// What leaves one side arrives at the other: 5 goes to 2 while 0 goes to 3.
TEST(Pouring, AGramPerTick) {
    SceneRig r;
    LiangTongRecord& src = laid_cylinder(r.scene, 0, 5);
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0);
    for (int i = 0; i < 3; ++i) step_pouring(r.scene);
    EXPECT_FLOAT_EQ(src.liquidMass, 2);
    EXPECT_FLOAT_EQ(t.liquidMass, 3);
}

// A refusal has to leave no trace: both masses, the target's properties and the redraw flag stay
// as they were.
TEST(Pouring, ADifferentLiquidIsRefused) {
    SceneRig r;
    laid_cylinder(r.scene, 0, 50);
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 30);
    t.liquid = alcohol();
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(t.liquidMass, 30);
    EXPECT_FLOAT_EQ(r.scene.LiangTong[0].liquidMass, 50);
    EXPECT_TRUE(same_liquid(t.liquid, alcohol()));
    EXPECT_EQ(r.scene.sceneChanged, 0);
}

// A trace of 0.001 g counts as empty, so it does not block another liquid. The trace stays in the
// mass, giving 1.001, but takes on the new properties.
TEST(Pouring, APracticallyEmptyTargetTakesAnyLiquid) {
    SceneRig r;
    laid_cylinder(r.scene, 0, 50);
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0.001f);
    t.liquid = alcohol();
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(t.liquidMass, 1.001f);
    EXPECT_TRUE(same_liquid(t.liquid, water_liquid()));
}

TEST(Pouring, AnEmptyTargetTakesTheSourcesProperties) {
    SceneRig r;
    LiangTongRecord& src = laid_cylinder(r.scene, 0, 50);
    src.liquid = alcohol();
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0);
    step_pouring(r.scene);
    EXPECT_TRUE(same_liquid(t.liquid, alcohol()));
}

// The properties are handed over even when there is nothing to move, so an empty target changes
// its liquid while its mass stays 0.
TEST(Pouring, AnEmptySourceStillCopiesItsProperties) {
    SceneRig r;
    LiangTongRecord& src = laid_cylinder(r.scene, 0, 0);
    src.liquid = alcohol();
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0);
    step_pouring(r.scene);
    EXPECT_EQ(t.liquidMass, 0.0f);
    EXPECT_TRUE(same_liquid(t.liquid, alcohol()));
}

// Temperatures mix by mass in kelvin when a whole gram moves; a cylinder
// has no temperature and pours as if at 20 degC.
struct MixCase {
    // Temperatures are in degC. For a cylinder source the sourceTemp field is not used, and the
    // cases leave it at 0.
    const char* what;
    int source;  // kind code
    int target;  // kind code
    float sourceTemp;
    float targetMass, targetTemp;
    float sourceMass;
    float expected;
};

class Mixing : public ::testing::TestWithParam<MixCase> {};

// Only some pairs mix. With 9 g at 80 degC and a gram at 20 degC the result is 74; a beaker or cup
// pouring into a cup leaves the target's temperature as it was.
TEST_P(Mixing, FollowsTheSourceAndTargetPair) {
    const MixCase& c = GetParam();
    SceneRig r;
    if (c.source == kind::Cylinder) laid_cylinder(r.scene, 0, c.sourceMass);
    // A source beaker follows the target beaker in the table (a free slot ends a scan).
    if (c.source == kind::Beaker)
        tilted_beaker(r.scene, c.target == kind::Beaker ? 1 : 0, c.sourceMass).temperature = c.sourceTemp;
    // A level of 101 is just enough for the spout to run.
    if (c.source == kind::Cup) spilling_cup(r.scene, 0, c.sourceMass, 101).temperature = c.sourceTemp;
    // Beaker and cup records are different types, so the test keeps a pointer to the one field it
    // has to check.
    float* temp = nullptr;
    if (c.target == kind::Beaker) {
        ShaoBeiRecord& t = beaker_under(r.scene, 0, c.targetMass);
        t.temperature = c.targetTemp;
        temp = &t.temperature;
    } else {
        // At (420, 420) the cup's window is 347 to 454 by 299 to 352, which holds P. A cup source
        // already has slot 0, so the target then goes to slot 1.
        JiaoBeiRecord& t = put_cup(r.scene, c.source == kind::Cup ? 1 : 0, 420, 420, c.targetMass);
        t.temperature = c.targetTemp;
        temp = &t.temperature;
    }
    step_pouring(r.scene);
    EXPECT_NEAR(*temp, c.expected, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pouring, Mixing,
    ::testing::Values(
        // (353 * 9 + 293) / 10 - 273 = 74
        MixCase{"cylinder into beaker", kind::Cylinder, kind::Beaker, 0, 9, 80, 50, 74},
        MixCase{"cylinder into cup", kind::Cylinder, kind::Cup, 0, 9, 80, 50, 74},
        // (333 + 293 * 3) / 4 - 273 = 30
        MixCase{"beaker into beaker", kind::Beaker, kind::Beaker, 60, 3, 20, 50, 30},
        MixCase{"cup into beaker", kind::Cup, kind::Beaker, 60, 3, 20, 220, 30},
        MixCase{"beaker into cup: no mixing", kind::Beaker, kind::Cup, 60, 3, 20, 50, 20},
        MixCase{"cup into cup: no mixing", kind::Cup, kind::Cup, 60, 3, 20, 220, 20},
        MixCase{"part of a gram: no mixing", kind::Cylinder, kind::Beaker, 0, 9, 80, 0.5f, 80}));

// The source is hot, but the target has no field to mix into. The gram must still arrive, taking
// 10 to 11.
TEST(Pouring, ACylinderTargetHasNoTemperatureToMix) {
    SceneRig r;
    tilted_beaker(r.scene, 0, 50).temperature = 90;
    LiangTongRecord& t = put_cylinder(r.scene, 0, 400, 500, 10);  // window 372..428, 285..338
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(t.liquidMass, 11);
}

struct CapacityCase {
    const char* what;
    int target;
    // Applied to the source only. The gram still leaves the source in these cases, so a different
    // density alone does not make two liquids count as different.
    float density;
    float mass;
    float expected;
};

class Capacity : public ::testing::TestWithParam<CapacityCase> {};

// The limit is a volume, so the mass it allows depends on the density: at 0.8 the beaker is full
// with 80 g, since 80 / 0.8 = 100 ml. From 98.5 g a whole gram still fits.
TEST_P(Capacity, TheExcessIsLost) {
    const CapacityCase& c = GetParam();
    SceneRig r;
    LiangTongRecord& src = laid_cylinder(r.scene, 0, 50);
    src.liquid.density = c.density;
    float* mass = nullptr;
    if (c.target == kind::Beaker) mass = &beaker_under(r.scene, 0, c.mass).liquidMass;
    if (c.target == kind::Cup) mass = &put_cup(r.scene, 0, 420, 420, c.mass).liquidMass;
    // Slot 1, because the source is itself a cylinder and has slot 0.
    if (c.target == kind::Cylinder) mass = &put_cylinder(r.scene, 1, 400, 500, c.mass).liquidMass;
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(*mass, c.expected) << c.what;
    // The limit is applied to the target after the gram has been taken, so liquid that does not
    // fit is gone and is not given back.
    EXPECT_FLOAT_EQ(src.liquidMass, 49) << c.what;  // the gram left the source all the same
}

INSTANTIATE_TEST_SUITE_P(
    Pouring, Capacity,
    ::testing::Values(CapacityCase{"beaker at 100 ml", kind::Beaker, 1, 100, 100},
                      CapacityCase{"beaker below 100 ml", kind::Beaker, 1, 98.5f, 99.5f},
                      CapacityCase{"beaker, lighter liquid", kind::Beaker, 0.8f, 80, 80},
                      CapacityCase{"cup at 250 ml", kind::Cup, 1, 250, 250},
                      CapacityCase{"cylinder at 100 ml", kind::Cylinder, 1, 100, 100},
                      // No density: no volume to judge, so no cap (and no wiped mass).
                      CapacityCase{"liquid without density", kind::Beaker, 0, 150, 151}));

// Both cylinders pour at the same point, yet the target gains one gram and not two: the first
// successful pour ends the search.
TEST(Pouring, TheLowerSlotWins) {
    SceneRig r;
    LiangTongRecord& a = laid_cylinder(r.scene, 0, 50);
    LiangTongRecord& b = laid_cylinder(r.scene, 1, 50);
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0);
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(a.liquidMass, 49);
    EXPECT_FLOAT_EQ(b.liquidMass, 50);
    EXPECT_FLOAT_EQ(t.liquidMass, 1);
}

// The two pairs are far apart and do not compete for a target, so the beaker is held back purely
// by the cylinder's success. The beakers fill slots 0 to 2 to keep the scan going.
TEST(Pouring, BeakersPourOnlyWhenNoCylinderDid) {
    SceneRig r;
    laid_cylinder(r.scene, 0, 50);
    beaker_under(r.scene, 0, 0);
    // A tilted beaker over another beaker elsewhere.
    ShaoBeiRecord& src = tilted_beaker(r.scene, 1, 50, 700, 320);
    ShaoBeiRecord& t = put_beaker(r.scene, 2, 700, 400, 0);
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(src.liquidMass, 50);
    EXPECT_FLOAT_EQ(t.liquidMass, 0);

    // With nothing under the cylinder, the beaker pours.
    r.scene.LiangTong[0].y += 300;
    // Moved down by 300, the cylinder pours at (400, 620), outside the window. A cylinder without
    // a target does not count as having poured.
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(src.liquidMass, 49);
    EXPECT_FLOAT_EQ(t.liquidMass, 1);
}

// All three targets hold P in their windows, so the order of search alone decides: cylinder, then
// beaker, then cup.
TEST(Pouring, CylindersAreTriedBeforeBeakersAndCupsAsTargets) {
    SceneRig r;
    tilted_beaker(r.scene, 0, 50);
    ShaoBeiRecord& b = beaker_under(r.scene, 1, 0);
    JiaoBeiRecord& cup = put_cup(r.scene, 0, 420, 420, 0);
    LiangTongRecord& cyl = put_cylinder(r.scene, 0, 400, 500, 0);
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(cyl.liquidMass, 1);
    EXPECT_FLOAT_EQ(b.liquidMass, 0);
    EXPECT_FLOAT_EQ(cup.liquidMass, 0);
    cyl.state = 2;  // laid down: no longer a target (and pours nowhere)
    // Without this move the laid-down cylinder would be a source near the others; at x = 100 its
    // pouring point is (-65, 534), where there is no target.
    cyl.x = 100;
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(b.liquidMass, 1);
    EXPECT_FLOAT_EQ(cup.liquidMass, 0);
}

// The position would fit, so the state alone rules the target out, and the source keeps its 50 g.
TEST(Pouring, ATiltedContainerIsNoTarget) {
    SceneRig r;
    laid_cylinder(r.scene, 0, 50);
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0);
    t.state = 2;
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(t.liquidMass, 0);
    EXPECT_FLOAT_EQ(r.scene.LiangTong[0].liquidMass, 50);
}

// A target behind a gap in the table is not found, just as in the level and block steps.
TEST(Pouring, AFreeSlotEndsTheTargetScan) {
    SceneRig r;
    laid_cylinder(r.scene, 0, 50);
    ShaoBeiRecord& t = put_beaker(r.scene, 1, 400, 400, 0);  // slot 0 free
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(t.liquidMass, 0);
}

struct SpoutCase {
    float level;
    bool runs;
};

class Spout : public ::testing::TestWithParam<SpoutCase> {};

// The mass is 201 g in all cases and only the level varies, which shows what the spout looks at.
// Exactly 100 does not run, so a cup filled to the spout stays full.
TEST_P(Spout, RunsOnlyAboveOneHundred) {
    SceneRig r;
    JiaoBeiRecord& cup = spilling_cup(r.scene, 0, 201, GetParam().level);
    ShaoBeiRecord& t = beaker_under(r.scene, 0, 0);
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(t.liquidMass, GetParam().runs ? 1 : 0);
    EXPECT_FLOAT_EQ(cup.liquidMass, GetParam().runs ? 200 : 201);
}

INSTANTIATE_TEST_SUITE_P(Pouring, Spout,
                         ::testing::Values(SpoutCase{100.0f, false}, SpoutCase{100.5f, true},
                                           SpoutCase{99.0f, false}));

// Unlike tilted beakers, spouts do not wait for the cylinders. Among themselves they share the
// limit of one transfer: both cups stand at the same place, and only the lower slot goes from 220
// to 219.
TEST(Pouring, ASpoutRunsInTheSameTickAsAPour) {
    SceneRig r;
    laid_cylinder(r.scene, 0, 50);
    ShaoBeiRecord& t1 = beaker_under(r.scene, 0, 0);
    spilling_cup(r.scene, 0, 220, 110, 700, 320);
    spilling_cup(r.scene, 1, 220, 110, 700, 320);
    ShaoBeiRecord& t2 = put_beaker(r.scene, 1, 700, 400, 0);
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(t1.liquidMass, 1);
    EXPECT_FLOAT_EQ(t2.liquidMass, 1);  // one spout transfer per tick
    EXPECT_FLOAT_EQ(r.scene.JiaoBei[0].liquidMass, 219);
    EXPECT_FLOAT_EQ(r.scene.JiaoBei[1].liquidMass, 220);
}

// The mouth windows are strict on every side.
struct WindowCase {
    int target;
    int px, py;
    bool hit;
};

class MouthWindow : public ::testing::TestWithParam<WindowCase> {};

// The target stays at (400, 400) and the source is moved so that its pouring point falls on the
// pixel under test. Each case varies one axis and keeps the other well inside, so a miss can be
// traced to a single edge, such as 350 against 351.
TEST_P(MouthWindow, IsStrict) {
    const WindowCase& c = GetParam();
    SceneRig r;
    laid_cylinder(r.scene, 0, 50, c.px, c.py);
    float* mass = nullptr;
    if (c.target == kind::Beaker) mass = &put_beaker(r.scene, 0, 400, 400, 0).liquidMass;
    if (c.target == kind::Cup) mass = &put_cup(r.scene, 0, 400, 400, 0).liquidMass;
    if (c.target == kind::Cylinder) mass = &put_cylinder(r.scene, 1, 400, 400, 0).liquidMass;
    step_pouring(r.scene);
    EXPECT_FLOAT_EQ(*mass, c.hit ? 1 : 0) << c.px << "," << c.py;
}

// Targets at (400, 400). Beaker: 350 < px < 450, 296 < py < 349.
// Cup: 327 < px < 434, 279 < py < 332. Cylinder: 372 < px < 428, 185 < py < 238.
INSTANTIATE_TEST_SUITE_P(
    Pouring, MouthWindow,
    ::testing::Values(WindowCase{kind::Beaker, 350, 320, false}, WindowCase{kind::Beaker, 351, 320, true},
                      WindowCase{kind::Beaker, 449, 320, true}, WindowCase{kind::Beaker, 450, 320, false},
                      WindowCase{kind::Beaker, 400, 296, false}, WindowCase{kind::Beaker, 400, 297, true},
                      WindowCase{kind::Beaker, 400, 348, true}, WindowCase{kind::Beaker, 400, 349, false},
                      WindowCase{kind::Cup, 327, 300, false}, WindowCase{kind::Cup, 328, 300, true},
                      WindowCase{kind::Cup, 433, 300, true}, WindowCase{kind::Cup, 434, 300, false},
                      WindowCase{kind::Cup, 400, 279, false}, WindowCase{kind::Cup, 400, 280, true},
                      WindowCase{kind::Cup, 400, 331, true}, WindowCase{kind::Cup, 400, 332, false},
                      WindowCase{kind::Cylinder, 372, 200, false}, WindowCase{kind::Cylinder, 373, 200, true},
                      WindowCase{kind::Cylinder, 427, 200, true}, WindowCase{kind::Cylinder, 428, 200, false},
                      WindowCase{kind::Cylinder, 400, 185, false}, WindowCase{kind::Cylinder, 400, 186, true},
                      WindowCase{kind::Cylinder, 400, 237, true}, WindowCase{kind::Cylinder, 400, 238, false}));

// Adding a gram to -1 g gives a total of 0, and the mixing rule divides by that total. The
// temperature therefore has to keep its 50 while the mass still becomes 0.
TEST(Pouring, ATargetMassOfMinusOneGramMixesNoTemperature) {
    SceneRig r;
    laid_cylinder(r.scene, 0, 50);
    ShaoBeiRecord& t = beaker_under(r.scene, 0, -1);
    t.temperature = 50;
    step_pouring(r.scene);
    EXPECT_EQ(t.liquidMass, 0.0f);
    EXPECT_EQ(t.temperature, 50.0f);
}

}  // namespace
