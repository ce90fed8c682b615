#pragma once
#include "interaction/sounds.h"

struct Scene;
struct Assets;
struct PanEntry;

// The drop rule of the selection released with the left button: stones and
// wood blocks go into the container or onto the pan they were released over,
// beakers and cups onto a pan, weights onto a pan or back into their box.
// Other kinds (the hook weight has rules of its own) keep where they were
// released. Returns the sounds, in order.
Sounds drop_selection(Scene& s, const Assets& a);

Sounds drop_stone(Scene& s, int slot);
Sounds drop_wood(Scene& s, const Assets& a, int slot);
Sounds drop_beaker(Scene& s, int slot);
Sounds drop_cup(Scene& s, int slot);
Sounds drop_weight(Scene& s, int slot);

// Pan lists: entries are taken from the lowest free one upward; removal
// clears them and leaves holes.
constexpr int kPanEntries = 20;
int lowest_free_entry(const PanEntry* list);
void remove_pan_entries(PanEntry* list, int kind, int index);
