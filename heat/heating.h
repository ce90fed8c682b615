#pragma once

struct Scene;
struct Assets;
struct LiquidProps;

// Heating, boiling, evaporation, bubble stages and the beaker level.
void step_beakers(Scene& s, const Assets& a);

// Boiling point of a liquid at `pressure` cmHg: its boiling point at 76 cmHg
// raised by 0.556 % per cmHg above 76 (lowered below).
double effective_boiling_point(const LiquidProps& liquid, float pressure);
