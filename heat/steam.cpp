/*
 * Builds the steam state, with colour ramp and puff storage value-initialised.
 */
#include "heat/steam.h"

TParticle::TParticle(Rect a, Color bg, Color steam)
    : area(a), backgroundColor(bg), steamColor(steam), colorRamp{}, puffs{} {}
