#pragma once

struct Scene;
struct Hit;

// Slots of the table an indexed kind code selects in; 0 for the single
// records and for codes that name nothing.
int kind_table_slots(int code);
// The selected slot when selKind is an indexed kind and selIndex lies inside
// its table; -1 otherwise (single kinds, nothing selected, a bad index).
int selected_slot(const Scene& s);

// Makes a hit the selection: selKind, selIndex (indexed kinds only) and the
// drag offsets from the kind's anchor. A weight grasped in its box is taken
// out first, so that its offsets are taken from its new centre.
void select_hit(Scene& s, const Hit& hit, int X, int Y);
