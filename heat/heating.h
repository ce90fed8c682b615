#pragma once

struct Scene;
struct Assets;
struct ShaoBeiRecord;
struct JiuJingDengRecord;

// Heating, boiling, evaporation, bubble stages and the beaker level.
void step_beakers(Scene& s, const Assets& a);

// Something 16 to 54 pixels above a lamp's wick presses the flame flat, and
// the flame then reaches up to it: its height is twice the gap.
constexpr bool presses_flame(int gap) { return 15 < gap && gap < 55; }

// Pixels from a lamp's wick up to a beaker's inner bottom.
int wick_gap(const ShaoBeiRecord& b, const JiuJingDengRecord& lamp);
// A beaker stands over a lamp when its bottom presses the flame and the lamp's
// body starts under it (document/vessels.h); lit, the lamp then heats it.
bool beaker_over_lamp(const ShaoBeiRecord& b, const JiuJingDengRecord& lamp);
