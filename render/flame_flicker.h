#pragma once

// One frame's flicker of a lit flame, drawn from the generator by the lamp's
// frame step and shown by its drawing: how many tenths the outer layer pales
// and how many pixels the upper outline drops.
struct FlameFlicker {
    int pale = 0;
    int drop = 0;
};
