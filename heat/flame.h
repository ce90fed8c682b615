#pragma once
#include <span>

#include "platform/color.h"
#include "platform/geometry.h"
#include "render/flame_flicker.h"

class Canvas;
class Platform;

// The two flame outlines, 95 points each in percent of the flame's
// rectangle. A, the free flame, runs from the bottom centre up the left side
// to the tip (points 45 and 46) and down the right side; B, the flame pressed
// flat by something above the wick, spreads sideways to a flat top at half
// height (points 45 and 46 are its top corners). Points 16 to 76 are the
// upper part that flickers.
constexpr int kFlamePoints = 95;
std::span<const Point, kFlamePoints> flame_outline_a();
std::span<const Point, kFlamePoints> flame_outline_b();

// Mixes two colours byte by byte: a * (1 - f) + b * f, truncated.
Color mix_color(Color a, Color b, double f);

// One three-layer flame filling `rect` (the wick at the middle of its bottom
// edge): an outer layer, free (outline A) or flattened (outline B), a middle
// and an inner layer derived from A, each with soft edges. `mix` sets how
// far the layers move from the glow colour towards the core colour;
// `flicker` is the frame's (next_flicker). The pen is left as the last soft
// edge leaves it.
void draw_flame(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor,
                Canvas& canvas, double mix, bool free, FlameFlicker flicker);
// The same flame drawn call by call onto the canvas: the polygon fills and
// soft edges its sprite is made of, which draw_flame replays (the checks
// compare the two).
void draw_flame_calls(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor,
                      Canvas& canvas, double mix, bool free, FlameFlicker flicker);
// The box every pixel of a flame in `rect` lies in: its soft edges reach
// past the rectangle's sides and its flicker below a short one's bottom.
Rect flame_box(const Rect& rect);
// The pen as draw_flame leaves it, set without drawing.
void leave_flame_pen(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor, Canvas& canvas,
                     double mix, bool free, FlameFlicker flicker);
// One frame's flicker of a flame of this `mix`, in the generator's order:
// the paling (0 or 1 tenth, up to 2 from a mix above 0.8), then the drop
// (0 to 5 pixels).
FlameFlicker next_flicker(Platform& random, double mix);
