#include "heat/heating.h"

#include <cmath>

#include "render/assets.h"
#include "document/scene.h"
#include "document/vessels.h"
#include "heat/boiling.h"
#include "heat/levels.h"

namespace {

// A lit lamp gives this much heat per tick to a beaker above it.
constexpr float kLampHeatPerTick = 25.0f;
// Heat lost per tick per degree above the surroundings.
constexpr double kLossPerDegree = 0.2;

bool heats(const ShaoBeiRecord& b, const JiuJingDengRecord& lamp) {
    return beaker_over_lamp(b, lamp) && lamp.lit == 1;
}

// A liquid without a density keeps the volume it had: dividing would put
// infinities into the level and everything that reads it.
void settle_volume(ShaoBeiRecord& b) {
    if (b.liquid.density != 0) b.liquidVolume = b.liquidMass / b.liquid.density;
}

}  // namespace

int wick_gap(const ShaoBeiRecord& b, const JiuJingDengRecord& lamp) {
    return (lamp.y - kWickAbove) - (b.y + vessel::beaker.bottom);
}

bool beaker_over_lamp(const ShaoBeiRecord& b, const JiuJingDengRecord& lamp) {
    const int body = lamp.x - kLampBodyLeft;
    return presses_flame(wick_gap(b, lamp)) && b.x + vessel::beaker.lampLeft < body &&
           body < b.x + vessel::beaker.lampRight;
}

// Beaker step, per beaker and tick (heat Q in J, mass m in g, specific heat c
// in J/(g*degC), heat of vaporisation L in J/g, ambient Ta):
//   Q  = 25 * (lit lamps under the beaker) - (T - Ta) * 0.2
//   T' = T + Q / c / m
//   at T' > Tb with Q > 0:  T' = Tb and m' = m - Q / L (not below 0)
// An empty or tilted beaker keeps its temperature. The bubble stage follows
// T / Tb with a hysteresis between 70 % and 85 %.
void step_beakers(Scene& s, const Assets& a) {
    const int n = used_count(s.ShaoBei);
    const int lamps = used_count(s.JiuJingDeng);
    for (int i = 0; i < n; ++i) {
        ShaoBeiRecord& b = s.ShaoBei[i];
        const int oldLevel = to_px(b.level);
        settle_volume(b);
        update_beaker_level(s, a, i);

        b.heatInput = 0;
        if (b.liquidMass == 0 || b.state == 2) continue;

        for (int l = 0; l < lamps; ++l)
            if (heats(b, s.JiuJingDeng[l])) b.heatInput += kLampHeatPerTick;
        b.heatInput = float(b.heatInput - (b.temperature - s.ambientTemperature) * kLossPerDegree);

        // Without a specific heat the temperature cannot follow the heat.
        if (b.liquid.specificHeat != 0)
            b.temperature = b.temperature + b.heatInput / b.liquid.specificHeat / b.liquidMass;

        const double tb = effective_boiling_point(b.liquid, s.atmosphericPressure);
        if (b.temperature > tb && b.heatInput > 0) {
            b.temperature = float(tb);
            // Without a heat of vaporisation nothing can be said about how
            // much boils away, so none does.
            if (b.liquid.vaporHeat != 0) {
                b.liquidMass = b.liquidMass - b.heatInput / b.liquid.vaporHeat;
                if (b.liquidMass < 0) b.liquidMass = 0;
            }
        }

        const double t = b.temperature;
        if (t < kBubblesEndBelow * tb) {
            b.bubbleStage = 0;
            b.bubblesOn = 0;
            b.smallBubbles = 0;
        }
        if (t >= kSmallBubblesFrom * tb) {
            b.bubbleStage = 1;
            b.bubblesOn = 1;
            b.smallBubbles = 1;
            s.sceneChanged = 1;
        }
        if (t >= kLargeBubblesFrom * tb) {
            b.bubbleStage = 2;
            b.bubblesOn = 1;
            b.smallBubbles = 1;
            s.sceneChanged = 1;
        }
        if (t >= kRollingBoilFrom * tb) {
            b.bubbleStage = 4;
            b.bubblesOn = 1;
            b.smallBubbles = 0;
            s.sceneChanged = 1;
        }

        if (b.level > vessel::beaker.brimLevel) {
            b.level = float(vessel::beaker.brimKeep);
            b.liquidMass -= kBrimSpillPerTick;
            if (b.liquidMass < 0) b.liquidMass = 0;
        }

        if (std::fabs(b.temperature - s.ambientTemperature) > 1.0) s.sceneChanged = 1;
        settle_volume(b);
        if (to_px(b.level) != oldLevel) s.sceneChanged = 1;
    }
}
