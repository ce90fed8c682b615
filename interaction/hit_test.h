#pragma once

struct Scene;
struct Assets;

// Left-button chain: sets the selection and drag offsets from a point.
// (Filled in by the interaction subsystem.)
void hit_test_left(Scene& s, const Assets& a, int X, int Y);
void hit_test_right(Scene& s, const Assets& a, int X, int Y);
