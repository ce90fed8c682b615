#pragma once
#include <cstdint>

#include "platform/color.h"
#include "platform/geometry.h"

class Bitmap;
class Platform;

// Rows of bubbles rising through a beaker's liquid, painted into the beaker's
// composite bitmap on every redraw (so their speed is counted in redraws).
// Fixed storage: 100 rows of up to five bubbles, no allocation per frame.
class TBuble {
public:
    static constexpr int kMaxRows = 100;
    static constexpr int kPointsPerRow = 5;

    // Only the area is used; the target, colour and factor are kept for the
    // callers that created the set with them. The first row (five bubbles of
    // radius 2 on the bottom line) is spawned here: with `random` when given,
    // otherwise with a small generator of the set's own.
    TBuble(Bitmap* target, Rect area, Color color, float factor, Platform* random = nullptr);

    // Moves the bubbles and paints them into `bitmap`. The liquid surface lies
    // `surfaceOffset` pixels above the bitmap's bottom edge. `bubbleStage`
    // (1, 2 or 4) gives stage + 1 bubbles per row, `bubblesOn` is also the
    // rise per move in pixels, `smallBubbles` non-zero keeps radius 1.
    void draw_bubbles(Platform& random, int surfaceOffset, Bitmap& bitmap, Color highlightColor,
                      int bubbleStage, int bubblesOn, int smallBubbles);

    struct Row {
        Point pts[kPointsPerRow];
        std::int32_t jitter[kPointsPerRow];
        std::int32_t radius;
    };

    Rect area;
    std::int32_t tickCount = 0;
    std::int32_t rowCount = 0;
    bool wobbleRight = true;
    Row rows[kMaxRows]{};

    Bitmap* target;
    Color color;
    float factor;

private:
    template <class Random>
    void spawn_row(int points, Random&& random);
    void move_pass(Platform& random, int points, int rise, int smallBubbles);
    void paint_pass(Bitmap& bitmap, int points, Color highlightColor) const;
};
