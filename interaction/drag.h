#pragma once
#include "interaction/sounds.h"

struct Scene;

struct DragStep {
    // A selection is held by a button: the canvas is restored from the
    // snapshot and the selection drawn, whether or not anything moved.
    bool active = false;
    Sounds sounds;
};

// One pointer move to (X, Y): moves the selected object to the pointer less
// the drag offsets, with whatever it carries (the block in a container, the
// weights and pan contents of the balance, the hook weights of a scale, lever
// or pulley), and unhooks a dragged hook weight at once. Does nothing while
// no selection is held by a button.
DragStep drag_selection(Scene& s, int X, int Y);

// The block whose container fields name this container (the stones first,
// then the wood blocks, slot by slot) is moved by the pointer's whole-pixel
// step since the previous move; the step is then taken as done.
void carry_container_block(Scene& s, int containerKind, int containerIndex, int X, int Y);
// Moves everything the balance carries by the pointer's step: weights out of
// the box, containers on the pans with their blocks, blocks on the pans.
void carry_balance_load(Scene& s, int X, int Y);
// Takes a hook weight off whatever it hangs on (both ends of the link).
void take_off_hook(Scene& s, int slot);
// One vertical step of a pulley rope end; returns false when the step was
// undone because it would take the load out of its range.
bool move_rope_end(Scene& s, int slot, int Y);
