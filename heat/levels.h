#pragma once

struct Scene;
struct Assets;

// Liquid levels and buoyancy. The level function is shared by beakers, cups
// and cylinders, with or without a block inside; a container whose update
// would divide by zero (zero density, a block as wide as its container) keeps
// its previous level for that tick.
void update_beaker_level(Scene& s, const Assets& a, int slot);
void step_wood_blocks(Scene& s, const Assets& a);
void step_stones(Scene& s, const Assets& a);
