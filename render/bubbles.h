#pragma once
#include <cstdint>

#include "platform/color.h"
#include "platform/geometry.h"

class Bitmap;
class Platform;

// Rows of bubbles rising through a beaker's liquid, moved by the beaker's
// frame step once per redraw (so their speed is counted in redraws) and
// painted into the beaker's composite bitmap by its drawing.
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

    // One frame's move. The liquid surface lies `surfaceOffset` pixels above
    // the bottom edge of a composite `bitmapHeight` high. `bubbleStage`
    // (1, 2 or 4) gives stage + 1 bubbles per row, `bubblesOn` is also the
    // rise per move in pixels, `smallBubbles` non-zero keeps radius 1. A
    // frame without a new row moves the bubbles twice and shows them at both
    // places: the places of the first move are kept for draw_bubbles.
    void advance(Platform& random, int surfaceOffset, int bitmapHeight, int bubbleStage, int bubblesOn,
                 int smallBubbles);
    // Paints what the last advance left to show into `bitmap` (nothing when
    // that frame had no bubbles); painting twice paints the same.
    void draw_bubbles(Bitmap& bitmap, Color highlightColor) const;
    // A hash of what draw_bubbles paints.
    std::uint64_t shown_hash() const;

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

    // What the last frame shows: `shownPoints` bubbles of each row (0: none),
    // first at the places of its first move (`firstMoveRows` rows of
    // `firstMove`; none in a frame that spawned a row), then where the rows
    // are now.
    std::int32_t shownPoints = 0;
    std::int32_t firstMoveRows = 0;
    Row firstMove[kMaxRows]{};

private:
    template <class Random>
    void spawn_row(int points, Random&& random);
    void move_pass(Platform& random, int points, int rise, int smallBubbles);
    void paint_pass(Bitmap& bitmap, const Row* shown, int count, int points, Color highlightColor) const;
};
