#include <gtest/gtest.h>

#include <cmath>

#include "document/records/beaker.h"
#include "heat/boiling.h"
#include "heat/heating.h"
#include "tests/heat/heat_rig.h"

namespace {

ShaoBeiRecord beaker_with(float boilingPoint, float grams, float celsius) {
    ShaoBeiRecord b{};
    reset_ShaoBei(b);
    b.state = 1;
    b.liquid.boilingPoint = boilingPoint;
    b.liquidMass = grams;
    b.temperature = celsius;
    return b;
}

struct SoundCase {
    const char* name;
    float pressure;
    float boilingPoint;
    float grams;
    float celsius;
    bool sounds;
};

class BoilSoundRule : public ::testing::TestWithParam<SoundCase> {};

// The edges of the two thresholds, in the arithmetic the clock has always
// used: the margin in double against the float temperature, the mass in float.
TEST_P(BoilSoundRule, SoundsFromJustBelowTheWholeDegreeWithMoreThanTenGrams) {
    const SoundCase& c = GetParam();
    EXPECT_EQ(sounds_boiling(beaker_with(c.boilingPoint, c.grams, c.celsius), c.pressure), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoilSoundRule,
    ::testing::Values(
        // 99.95f is a hair below 99.95 and so below 100 - 0.05; 99.96f is above.
        SoundCase{"float_margin_below", 76, 100, 50, 99.95f, false},
        SoundCase{"float_margin_above", 76, 100, 50, 99.96f, true},
        // 10 g is silent, the next float above it sounds.
        SoundCase{"ten_grams", 76, 100, 10.0f, 100, false},
        SoundCase{"just_over_ten_grams", 76, 100, std::nextafter(10.0f, 11.0f), 100, true},
        // A negative boiling point truncates toward zero: -5.5 listens at -5.
        SoundCase{"negative_point", 76, -5.5f, 50, -5.04f, true},
        SoundCase{"negative_point_below", 76, -5.5f, 50, -5.06f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The pressure difference is taken in float: far from 76 cmHg it rounds
// before it is scaled, as it did when the recorded runs were made.
TEST(BoilingPoint, PressureDifferenceIsTakenInFloat) {
    const LiquidProps water = water_liquid();
    const float p = 1e8f;
    const double inFloat = (double(p - 76.0f) * 0.00556 + 1) * 100.0;
    const double inDouble = ((double(p) - 76.0) * 0.00556 + 1) * 100.0;
    ASSERT_NE(inFloat, inDouble);
    EXPECT_EQ(effective_boiling_point(water, p), inFloat);
}

// The heat step and the sound read one boiling point: a beaker the lamp holds
// at its boiling point makes the sound at every pressure.
class BoilingAgrees : public ::testing::TestWithParam<float> {};

TEST_P(BoilingAgrees, HeldAtTheBoilItSounds) {
    SceneRig rig;
    Scene& s = rig.scene;
    s.atmosphericPressure = GetParam();
    const double tb = effective_boiling_point(water_liquid(), GetParam());
    put_beaker(s, 0, 300, 300, 50.0f, float(tb - 0.5));
    put_lamp(s, 0, 300, 300 + 59 + 24 + 40, true);
    for (int i = 0; i < 100; ++i) {
        s.ShaoBei[0].level = s.ShaoBei[0].liquidMass;
        step_beakers(s, rig.assets);
    }
    ASSERT_EQ(s.ShaoBei[0].temperature, float(tb));
    EXPECT_TRUE(sounds_boiling(s.ShaoBei[0], GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Pressures, BoilingAgrees, ::testing::Values(50.0f, 66.0f, 75.3f, 76.0f, 86.0f, 120.0f));

}  // namespace
