#pragma once
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"

class Canvas;
class Platform;

// The merge mixes a steamy byte a with the scene's byte c behind it as
// uint32(0.4 * a + 0.6 * c) in doubles. From a = 44 on that is exactly
// floor((2a + 3c) / 5), which integers give without a table (below 44 the
// doubles' rounding leaves a handful of pairs one lower); floor(n / 5) is
// (n * 13108) >> 16 for every n up to 5 * 255.
inline constexpr std::uint32_t kSteamMixExactFrom = 44;
constexpr std::uint32_t steam_mix_exact(std::uint32_t a, std::uint32_t c) {
    return ((2 * a + 3 * c) * 13108u) >> 16;
}

// Puffs of steam drifting up from a beaker's mouth. The puffs are painted
// into a layer of the area's size, blurred, and merged with a copy of the
// scene behind them, so that they fade softly into whatever lies there.
// Fixed storage for up to 4000 puffs; the three layers are made once.
// The puffs are the state, moved by emit and advance in the beaker's frame
// step; the layers are the drawing's work bitmaps.
class TParticle {
public:
    TParticle(Rect area, Color backgroundColor, Color steamColor);

    // Copies the scene behind the steam area, whose top-left corner lies at
    // (left, top) of the scene; without a scene the backdrop is plain.
    void capture_backdrop(int left, int top, const Bitmap* sceneBitmap) const;
    void set_emitting(bool on) { emitting = on; }
    // Adds `count` new puffs at the bottom edge, spread over `spread` pixels
    // around the middle (only while emitting).
    void emit(Platform& random, int spread, int count);
    // Removes spent puffs, then moves and fades the others.
    void advance(Platform& random);
    // Paints the puffs, blurs and merges them, and puts the result on `canvas`.
    // The blur leaves the layer's border as the last merge left it, and the
    // merge mixes that in again: where the scene under the border is not
    // plain, a frame's border pixels depend on the frame drawn before.
    void draw_to(int left, int top, Canvas& canvas) const;

    struct Puff {
        float x, y;     // pixels in the steam area
        float heading;  // radians
        float speed;    // pixels per advance
        float wobble;   // radians
        float life;
        float fade;     // life lost per advance
        Color color;
        float startLife;
        // cos(heading) as last computed, and the heading it was for: the
        // heading keeps its value from one move to the next half the time.
        float cosHeading;
        float cosOf;
    };
    static constexpr int kMaxPuffs = 4000;

    Rect area;
    int w = 0;  // area width and height
    int h = 0;
    mutable Bitmap puffLayer;
    mutable Bitmap blurLayer;
    mutable Bitmap backdrop;
    // The blur's rows: the sums of three across of blue, green and red for
    // three rows in turn, and the steamy pixels of the row merged.
    mutable std::vector<std::uint32_t> blurRows;
    Color backgroundColor;
    Color steamColor;
    Color colorRamp[256];
    bool emitting = true;
    std::int32_t puffCount = 0;
    Puff puffs[kMaxPuffs];
};
