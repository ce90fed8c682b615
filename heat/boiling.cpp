/*
 * Corrects a boiling point for pressure, cuts it to whole degrees, then decides from those whether
 * a beaker sounds.
 */
#include "heat/boiling.h"

#include <cmath>

#include "document/records/beaker.h"

double effective_boiling_point(const LiquidProps& liquid, float pressure) {
    return ((pressure - kStandardPressure) * kBoilingPointRisePerCmHg + 1) * liquid.boilingPoint;
}

bool whole_degree_boiling_point(const LiquidProps& liquid, float pressure, int& degrees) {
    const double b = std::trunc(effective_boiling_point(liquid, pressure));
    // Negated so that NaN, failing both comparisons, is refused before the int cast; degrees then
    // stays untouched.
    if (!(b >= -2147483648.0 && b <= 2147483647.0)) return false;
    degrees = int(b);
    return true;
}

bool sounds_boiling(const ShaoBeiRecord& b, float pressure) {
    int degrees = 0;
    if (!whole_degree_boiling_point(b.liquid, pressure, degrees)) return false;
    // A stored 100 at 70 cmHg gives 96.664, so 96: sound starts at 95.95.
    return !(degrees - kBoilSoundBelowDegrees > b.temperature || b.liquidMass <= kBoilSoundMinMass);
}
