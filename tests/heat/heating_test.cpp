/*
 * Checks the per-tick heat step of beakers: lamp heat, loss to the room, boiling, bubble stages,
 * spilling at the brim and which slots are stepped. Each test fills a fresh scene through
 * put_beaker and put_lamp, runs HeatRig::tick and compares the beaker record with values worked
 * out by hand. The arithmetic rests on 25 J per lamp and tick, a loss of 0.2 J per degree above
 * ambient, and water at 4.2 J/(g degC) and 2260 J/g. The tick sets the level and clears the redraw
 * flag before it calls step_beakers, so both have to be read after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "heat/boiling.h"
#include "heat/heating.h"
#include "tests/heat/heat_rig.h"

namespace {

// A beaker at (300, 300): its bottom line is y + 59 = 359. A lamp whose wick
// (lamp.y - 24) lies d pixels below that has lamp.y = 383 + d.
constexpr int kBx = 300;
constexpr int kBy = 300;
// A gap of 40 gives lamp.y = 423: the wick is at 399, 40 pixels below the bottom line at 359.
int lamp_y_for_gap(int d) { return kBy + 59 + 24 + d; }

struct HeatRig : SceneRig {
    Scene& s = scene;
    ShaoBeiRecord& beaker(int slot = 0) { return s.ShaoBei[slot]; }
    // The level of a beaker without a block is its volume; set it the way
    // the level step does, so that the brim and the redraw rules see it.
    void tick() {
        // Stops at the first empty slot, the same rule the heat step follows for beakers.
        for (int i = 0; i < kScanSlots && s.ShaoBei[i].state != 0; ++i) {
            ShaoBeiRecord& b = s.ShaoBei[i];
            // With zero density the level is left as it was instead of being divided by zero.
            if (b.liquid.density != 0) b.level = b.liquidMass / b.liquid.density;
        }
        // Cleared first, so that after the tick the flag tells whether this one step asked for a
        // redraw.
        s.sceneChanged = 0;
        step_beakers(s, assets);
    }
};

struct LampCase {
    const char* name;
    int gap;     // wick below the beaker bottom
    int bodyDx;  // lamp.x - 51 relative to beaker.x
    bool lit;
    float heat;  // expected heatInput at the ambient temperature
};

class LampWindow : public ::testing::TestWithParam<LampCase> {};

// The beaker starts at ambient, so there is no loss and heatInput is the lamp's share alone: 25 J
// into 100 g warms it by 25 / 420, about 0.06 degC.
TEST_P(LampWindow, HeatsOnlyFromInsideTheWindow) {
    const LampCase& c = GetParam();
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f, 20.0f);
    put_lamp(h.s, 0, kBx + c.bodyDx + 51, lamp_y_for_gap(c.gap), c.lit);
    h.tick();
    EXPECT_FLOAT_EQ(h.beaker().heatInput, c.heat);
    // 100 g of water at 4.2 J/(g degC).
    EXPECT_FLOAT_EQ(h.beaker().temperature, 20.0f + c.heat / 4.2f / 100.0f);
}

// Each edge is pinned by a pair of neighbouring pixels: gaps 16 to 54 and offsets -79 to -16 heat,
// one pixel further on either side does not. An offset of -51 puts lamp.x level with beaker.x.
INSTANTIATE_TEST_SUITE_P(
    Heating, LampWindow,
    ::testing::Values(LampCase{"gap15", 15, -51, true, 0}, LampCase{"gap16", 16, -51, true, 25},
                      LampCase{"gap54", 54, -51, true, 25}, LampCase{"gap55", 55, -51, true, 0},
                      LampCase{"unlit", 40, -51, false, 0}, LampCase{"left80", 40, -80, true, 0},
                      LampCase{"left79", 40, -79, true, 25}, LampCase{"right16", 40, -16, true, 25},
                      LampCase{"right15", 40, -15, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both lamps lie inside the window, at gaps 30 and 40 and offsets -51 and -41, so each adds its
// full 25 J whatever its distance.
TEST(Heating, TwoLampsAddUp) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f);
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(30), true);
    put_lamp(h.s, 1, kBx + 10, lamp_y_for_gap(40), true);
    h.tick();
    EXPECT_FLOAT_EQ(h.beaker().heatInput, 50.0f);
}

TEST(Heating, LampsAfterAnEmptySlotAreNotSeen) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f);
    // This lamp's position would heat the beaker; only the empty slot before it keeps it out of
    // the scan.
    put_lamp(h.s, 1, kBx, lamp_y_for_gap(30), true);  // slot 0 empty
    h.tick();
    EXPECT_FLOAT_EQ(h.beaker().heatInput, 0.0f);
}

TEST(Heating, FirstTickOfHundredGramsWarmsBySixHundredthsOfADegree) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f);
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    h.tick();
    EXPECT_NEAR(h.beaker().temperature - 20.0f, 0.06, 0.001);
}

// Neither the lamp's 25 J nor the 6 J loss at 50 degC is booked. The temperature change divides by
// the mass, so zero grams must skip the whole heat balance.
TEST(Heating, EmptyBeakerIsNeverHeatedAndKeepsItsTemperature) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 0.0f, 50.0f);
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    for (int i = 0; i < 100; ++i) h.tick();
    EXPECT_EQ(h.beaker().temperature, 50.0f);
    EXPECT_EQ(h.beaker().heatInput, 0.0f);
}

// State 2 is the tilted beaker. At 60 degC an upright one would net 25 - 8 = 17 J from this lamp;
// here both gain and loss are left out.
TEST(Heating, TiltedBeakerKeepsItsTemperatureWithoutLoss) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f, 60.0f).state = 2;
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    for (int i = 0; i < 50; ++i) h.tick();
    EXPECT_EQ(h.beaker().temperature, 60.0f);
    EXPECT_EQ(h.beaker().heatInput, 0.0f);
}

// Compared exactly, not nearly: rounding that crept in each tick would show after 1000 of them.
TEST(Heating, SteadyAtAmbientStaysExactlyThere) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f, 20.0f);
    int redraws = 0;
    for (int i = 0; i < 1000; ++i) {
        h.tick();
        redraws += h.s.sceneChanged;
    }
    EXPECT_EQ(h.beaker().temperature, 20.0f);
    EXPECT_EQ(h.beaker().heatInput, 0.0f);
    EXPECT_EQ(redraws, 0);
}

TEST(Heating, LossIsAFifthOfAJoulePerDegreeAboveAmbient) {
    HeatRig h;
    h.s.ambientTemperature = 20.0f;
    put_beaker(h.s, 0, kBx, kBy, 100.0f, 60.0f);
    h.tick();
    EXPECT_FLOAT_EQ(h.beaker().heatInput, -8.0f);
    EXPECT_FLOAT_EQ(h.beaker().temperature, 60.0f - 8.0f / 420.0f);
    EXPECT_EQ(h.s.sceneChanged, 1);  // more than 1 degC from ambient
}

// At 20.9 degC the beaker still cools, but it is within 1 degC of ambient, so no redraw is due.
TEST(Heating, CloseToAmbientRequestsNoRedraw) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f, 20.9f);
    h.tick();
    EXPECT_EQ(h.s.sceneChanged, 0);
}

TEST(Boiling, HoldsAtTheBoilingPointAndBoilsAwayThenCoolsWhenTheLampIsOut) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f, 99.99f);
    JiuJingDengRecord& lamp = put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    h.tick();
    // The net heat is about 9 J, enough to warm 100 g by 0.021 degC and so pass 100 from 99.99.
    // The temperature is cut back to 100, and the whole tick's heat, not just the excess, is
    // charged to vaporisation.
    const float firstHeat = 25.0f - (99.99f - 20.0f) * 0.2f;
    EXPECT_FLOAT_EQ(h.beaker().temperature, 100.0f);
    EXPECT_NEAR(h.beaker().liquidMass, 100.0f - firstHeat / 2260.0f, 1e-5);

    // At 100 degC one lamp nets 25 - 80 * 0.2 = 9 J a tick, all of it boiling water away.
    for (int i = 0; i < 100; ++i) {
        const float before = h.beaker().liquidMass;
        h.tick();
        EXPECT_EQ(h.beaker().temperature, 100.0f);
        EXPECT_NEAR(before - h.beaker().liquidMass, 9.0f / 2260.0f, 1e-5);
        EXPECT_FLOAT_EQ(h.beaker().liquidVolume, h.beaker().liquidMass);
    }

    // The reference points into the scene, so this puts out the lamp in place. Net heat turns to
    // -80 * 0.2 = -16 J, which cools the water and must not boil any away.
    lamp.lit = 0;
    const float mass = h.beaker().liquidMass;
    h.tick();
    EXPECT_FLOAT_EQ(h.beaker().heatInput, -16.0f);
    EXPECT_FLOAT_EQ(h.beaker().temperature, 100.0f - 16.0f / 4.2f / mass);
    EXPECT_EQ(h.beaker().liquidMass, mass);
}

struct PressureCase {
    float cmHg;
    double boilsAt;
};

class BoilingPoint : public ::testing::TestWithParam<PressureCase> {};

TEST_P(BoilingPoint, TemperatureStopsAtThePressureDependentPoint) {
    HeatRig h;
    h.s.atmosphericPressure = GetParam().cmHg;
    const double tb = GetParam().boilsAt;
    put_beaker(h.s, 0, kBx, kBy, 50.0f, float(tb - 1.0));
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    float highest = 0;
    // One degree takes under 30 ticks for these 50 g, so most of the run is spent at the boil. The
    // highest value shows that the point is not overshot, the final one that it is held.
    for (int i = 0; i < 400; ++i) {
        h.tick();
        highest = std::max(highest, h.beaker().temperature);
    }
    EXPECT_FLOAT_EQ(highest, float(tb));
    EXPECT_FLOAT_EQ(h.beaker().temperature, float(tb));
    EXPECT_LT(h.beaker().liquidMass, 50.0f);
    EXPECT_DOUBLE_EQ(effective_boiling_point(h.beaker().liquid, GetParam().cmHg), tb);
}

// Tb = ((P - 76) * 0.00556 + 1) * 100 for water.
INSTANTIATE_TEST_SUITE_P(Heating, BoilingPoint,
                         ::testing::Values(PressureCase{76.0f, 100.0}, PressureCase{86.0f, 105.56},
                                           PressureCase{50.0f, 85.544}));

// The curve follows from the constants: 25 / 0.2 = 125 degC is the rise at which loss equals the
// lamp's heat, and 420 / 0.2 = 2100 ticks is the time constant.
TEST(Boiling, OneLampBringsWaterToTheBoilFromRoomTemperature) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 100.0f, 20.0f);
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    // T - 20 = 125 (1 - exp(-t / 2100)) reaches 80 at t = 2100 ln(125 / 45), about 2145 ticks.
    int ticks = 0;
    // The cap ends the loop if the water never reaches 100 degC.
    while (h.beaker().temperature < 100.0f && ticks < 5000) {
        h.tick();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 2100 * std::log(125.0 / 45.0), 5);
}

struct StageCase {
    float celsius;
    int before[3];  // bubbleStage, bubblesOn, smallBubbles before the tick
    int after[3];
    bool redraw;
};

class BubbleStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(BubbleStage, FollowsTheShareOfTheBoilingPoint) {
    const StageCase& c = GetParam();
    HeatRig h;
    // Ambient at the liquid's temperature: no loss, the temperature stays.
    h.s.ambientTemperature = c.celsius;
    ShaoBeiRecord& b = put_beaker(h.s, 0, kBx, kBy, 100.0f, c.celsius);
    b.bubbleStage = c.before[0];
    b.bubblesOn = c.before[1];
    b.smallBubbles = c.before[2];
    h.tick();
    EXPECT_EQ(b.temperature, c.celsius);
    EXPECT_EQ(b.bubbleStage, c.after[0]);
    EXPECT_EQ(b.bubblesOn, c.after[1]);
    EXPECT_EQ(b.smallBubbles, c.after[2]);
    EXPECT_EQ(h.s.sceneChanged, c.redraw ? 1 : 0);
}

// The boiling point is 100 degC here, so the temperatures read as percentages. Below 70 the
// bubbles are cleared, from 70 up to 85 the earlier state is kept, and 85, 90 and 98 select stages
// 1, 2 and 4. Only stage 4 has large bubbles.
INSTANTIATE_TEST_SUITE_P(
    Heating, BubbleStage,
    ::testing::Values(StageCase{69.9f, {2, 1, 1}, {0, 0, 0}, false},
                      StageCase{70.0f, {2, 1, 1}, {2, 1, 1}, false},  // cooling: keeps showing
                      StageCase{84.9f, {0, 0, 0}, {0, 0, 0}, false},  // heating: not yet
                      StageCase{84.9f, {1, 1, 1}, {1, 1, 1}, false},
                      StageCase{85.0f, {0, 0, 0}, {1, 1, 1}, true},
                      StageCase{89.9f, {0, 0, 0}, {1, 1, 1}, true},
                      StageCase{90.0f, {0, 0, 0}, {2, 1, 1}, true},
                      StageCase{97.9f, {4, 1, 0}, {2, 1, 1}, true},
                      StageCase{98.0f, {0, 0, 0}, {4, 1, 0}, true},
                      StageCase{100.0f, {0, 0, 0}, {4, 1, 0}, true}));

// From 115 g the first five ticks spill down to 110 g, and the other five must change nothing,
// because the limit is strictly more than 110. Even at 111 g the level shows 112.
TEST(Brim, AboveTheBrimTheLevelShows112AndOneGramSpillsPerTick) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 115.0f, 20.0f);
    for (int tick = 0; tick < 10; ++tick) {
        const float mass = h.beaker().liquidMass;
        h.tick();
        if (mass > 110.0f) {
            EXPECT_EQ(h.beaker().level, 112.0f) << tick;
            EXPECT_EQ(h.beaker().liquidMass, mass - 1.0f) << tick;
            // The first spill takes the whole-pixel level from 115 to 112.
            if (tick == 0) { EXPECT_EQ(h.s.sceneChanged, 1); }
        } else {
            EXPECT_EQ(h.beaker().liquidMass, mass) << tick;
            EXPECT_EQ(h.beaker().level, mass) << tick;
        }
    }
    EXPECT_EQ(h.beaker().liquidMass, 110.0f);
    EXPECT_FLOAT_EQ(h.beaker().liquidVolume, 110.0f);
}

TEST(Brim, TiltedBeakersDoNotSpill) {
    HeatRig h;
    put_beaker(h.s, 0, kBx, kBy, 115.0f).state = 2;
    h.tick();
    EXPECT_EQ(h.beaker(0).liquidMass, 115.0f);
}

TEST(ZeroDivisors, ZeroDensityKeepsTheVolumeAndStillHeats) {
    HeatRig h;
    ShaoBeiRecord& b = put_beaker(h.s, 0, kBx, kBy, 100.0f);
    b.liquid.density = 0;
    // Deliberately unlike the mass of 100 g, so a recomputed volume would be noticed.
    b.liquidVolume = 7.0f;
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    h.s.sceneChanged = 0;
    step_beakers(h.s, h.assets);
    EXPECT_EQ(b.liquidVolume, 7.0f);
    EXPECT_TRUE(std::isfinite(b.level));
    EXPECT_FLOAT_EQ(b.temperature, 20.0f + 25.0f / 420.0f);
}

TEST(ZeroDivisors, ZeroSpecificHeatSkipsTheTemperature) {
    HeatRig h;
    ShaoBeiRecord& b = put_beaker(h.s, 0, kBx, kBy, 100.0f, 30.0f);
    b.liquid.specificHeat = 0;
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    h.tick();
    EXPECT_EQ(b.temperature, 30.0f);
    // The heat balance is still recorded, 25 J less the loss of 10 * 0.2 = 2 J; only the division
    // by the specific heat is skipped.
    EXPECT_FLOAT_EQ(b.heatInput, 25.0f - 2.0f);
    EXPECT_EQ(b.liquidMass, 100.0f);
}

// The temperature is still held at the boiling point, but without a heat of vaporisation no mass
// can be worked out, so none is taken.
TEST(ZeroDivisors, ZeroHeatOfVaporisationBoilsNothingAway) {
    HeatRig h;
    ShaoBeiRecord& b = put_beaker(h.s, 0, kBx, kBy, 100.0f, 99.99f);
    b.liquid.vaporHeat = 0;
    put_lamp(h.s, 0, kBx, lamp_y_for_gap(40), true);
    for (int i = 0; i < 5; ++i) h.tick();
    EXPECT_EQ(b.temperature, 100.0f);
    EXPECT_EQ(b.liquidMass, 100.0f);
}

// All beakers start at 60 degC, so any that is stepped cools and an untouched one keeps exactly
// 60. The second scene leaves slot 1 empty, which shields slot 2 from the step.
TEST(Heating, SlotsAfterTheFirstEmptyOneAndSlotsTenAndElevenAreNotStepped) {
    HeatRig h;
    for (int i = 0; i < kSlots; ++i) put_beaker(h.s, i, kBx, kBy, 100.0f, 60.0f);
    h.tick();
    for (int i = 0; i < kSlots; ++i)
        EXPECT_EQ(h.beaker(i).temperature == 60.0f, i >= kScanSlots) << i;

    HeatRig g;
    put_beaker(g.s, 0, kBx, kBy, 100.0f, 60.0f);
    put_beaker(g.s, 2, kBx, kBy, 100.0f, 60.0f);
    g.tick();
    EXPECT_LT(g.beaker(0).temperature, 60.0f);
    EXPECT_EQ(g.beaker(2).temperature, 60.0f);
}

}  // namespace
