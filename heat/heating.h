#pragma once

struct Scene;
struct Assets;

// Heating, boiling, evaporation, bubble stages and the beaker level.
void step_beakers(Scene& s, const Assets& a);
