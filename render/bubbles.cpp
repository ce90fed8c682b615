/*
 * Moves rows of bubbles from the bottom line of an area up to the liquid surface and paints them.
 * Each active frame, advance sets the surface, then either spawns a row and moves once, or moves
 * twice and copies the places in between. draw_bubbles and shown_hash only read what advance left,
 * so it has to run before them. New rows go at the end of the array, which keeps the oldest at
 * index 0.
 */
#include "render/bubbles.h"

#include "platform/bitmap.h"
#include "platform/paint_log.h"
#include "platform/platform.h"

TBuble::TBuble(Bitmap* t, Rect a, Color c, float f, Platform* random)
    : area(a), target(t), color(c), factor(f) {
    if (random != nullptr) {
        spawn_row(kPointsPerRow, [random](int n) { return random->random(n); });
        return;
    }
    // Start-up may create a set before any platform is at hand; the first
    // row's places only need to look scattered.
    std::uint32_t state = 0x9E3779B9u ^ std::uint32_t(a.left * 131 + a.right * 7 + a.bottom);
    // The state is captured by reference, so it runs on from bubble to bubble, and the same area
    // gives the same places.
    spawn_row(kPointsPerRow, [&state](int n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return n > 0 ? int(state % std::uint32_t(n)) : 0;
    });
}

template <class Random>
void TBuble::spawn_row(int points, Random&& random) {
    if (rowCount >= kMaxRows) return;
    Row& r = rows[rowCount];
    for (int j = 0; j < points; ++j) {
        // In an area 60 wide, a draw of 0 to 50 puts x between left + 5 and right - 5.
        r.pts[j].x = area.left + 5 + random(area.right - area.left - 9);
        r.pts[j].y = area.bottom;
    }
    r.radius = 2;
    ++rowCount;
}

void TBuble::advance(Platform& random, int surfaceOffset, int bitmapHeight, int bubbleStage,
                     int bubblesOn, int smallBubbles) {
    shownPoints = 0;
    firstMoveRows = 0;
    if (bubblesOn == 0 || bubbleStage == 0) return;
    const int s = 5 - bubbleStage;
    if (s == 0) return;
    // Stage 2 gives s = 3 and n = 3; with bubblesOn at 2 the threshold below is 3 * 3, so every
    // ninth frame spawns a row.
    const int n = 6 - s;
    // A stage that a document made up would index past the five bubbles of a row.
    if (n < 1 || n > kPointsPerRow) return;

    area.top = bitmapHeight - surfaceOffset;

    ++tickCount;
    if (tickCount >= (5 - bubblesOn) * s) {
        tickCount = 0;
        spawn_row(n, [&random](int k) { return random.random(k); });
    } else {
        move_pass(random, n, bubblesOn, smallBubbles);
        firstMoveRows = rowCount;
        // The copy has to come before the second pass moves the rows on; flipping wobbleRight
        // makes that pass sway the other way.
        for (int i = 0; i < rowCount; ++i) firstMove[i] = rows[i];
        wobbleRight = !wobbleRight;
    }
    move_pass(random, n, bubblesOn, smallBubbles);
    // Set last, so the early returns above leave it at 0: nothing is shown, while the rows keep
    // their places.
    shownPoints = n;
}

void TBuble::draw_bubbles(Bitmap& bitmap, Color highlightColor) const {
    if (shownPoints == 0) return;
    paint_pass(bitmap, firstMove, firstMoveRows, shownPoints, highlightColor);
    paint_pass(bitmap, rows, rowCount, shownPoints, highlightColor);
}

std::uint64_t TBuble::shown_hash() const {
    PaintHash h;
    h.add(std::uint64_t(std::uint32_t(shownPoints)) << 32 | std::uint32_t(area.top));
    if (shownPoints == 0) return h.h;
    h.add(std::uint64_t(std::uint32_t(firstMoveRows)) << 32 | std::uint32_t(rowCount));
    // Each bubble's place goes into the lane of its column in the row, so
    // that the hashing runs in four chains side by side.
    PaintHash lanes[kPointsPerRow - 1];
    const int shown = shownPoints < kPointsPerRow ? shownPoints : kPointsPerRow;
    // The unsigned 32-bit casts keep a negative coordinate's sign out of the word's other half.
    // Column 4 shares lane 0 with column 0.
    const auto add_rows = [&](const Row* rs, int count) {
        for (int i = 0; i < count && i < kMaxRows; ++i) {
            h.add(std::uint32_t(rs[i].radius));
            for (int j = 0; j < shown; ++j)
                lanes[j % (kPointsPerRow - 1)].add(std::uint64_t(std::uint32_t(rs[i].pts[j].x)) << 32 |
                                                   std::uint32_t(rs[i].pts[j].y));
        }
    };
    add_rows(firstMove, firstMoveRows);
    add_rows(rows, rowCount);
    for (const PaintHash& lane : lanes) h.add(lane.h);
    return h.h;
}

void TBuble::move_pass(Platform& random, int n, int rise, int smallBubbles) {
    for (int i = 0; i < rowCount; ++i) {
        Row& r = rows[i];
        for (int j = 0; j < n; ++j) {
            const int v = random.random(2);
            r.jitter[j] = v;
            Point& p = r.pts[j];
            // Only bubbles strictly inside this band sway: one at left + 8 can step to left + 6,
            // and from then on it rises straight.
            if (area.left + 7 < p.x && p.x < area.right - 7) p.x += wobbleRight ? 2 * v : -2 * v;
            p.y -= rise;
            if (r.pts[n - 1].y < area.top) {
                // The oldest row has reached the surface: it bursts, and the
                // row that takes index i waits for the next pass to move.
                for (int k = 1; k < rowCount; ++k) rows[k - 1] = rows[k];
                --rowCount;
                break;
            }
        }
        // When the last row bursts, index i holds no live row whose radius could be set.
        if (i >= rowCount) break;
        Row& now = rows[i];
        if (smallBubbles != 0) {
            now.radius = smallBubbles;
        } else {
            // Bubbles grow on their way up during the boil.
            const int d = now.pts[0].y - area.top;
            const int span = area.bottom - area.top;
            // With top 100 and bottom 200, the radius is 4 less than 25 pixels from the surface, 3
            // less than 50, else 2.
            now.radius = d < span / 4 ? 4 : (d < span / 2 ? 3 : 2);
        }
    }
}

void TBuble::paint_pass(Bitmap& bitmap, const Row* shown, int count, int n, Color highlightColor) const {
    Canvas& c = bitmap.canvas();
    c.brushStyle = BrushStyle::Solid;
    c.brushColor = color::White;
    c.penColor = color::White;
    for (int i = 0; i < count; ++i) {
        const Row& row = shown[i];
        const int r = row.radius;
        for (int j = 0; j < n; ++j) {
            const int x = row.pts[j].x;
            const int y = row.pts[j].y;
            // The margin matches the largest radius that growth gives: with top 40, y = 44 is
            // skipped and y = 45 reaches up to 41.
            if (!(area.top < y - 4)) continue;
            c.ellipse(x - r, y - r, x + r, y + r);
            switch (r) {
            case 2:
                bitmap.set_pixel(x, y - 1, highlightColor);
                break;
            case 3:
                bitmap.set_pixel(x + 1, y - 1, highlightColor);
                bitmap.set_pixel(x, y - 2, highlightColor);
                break;
            case 4:
                bitmap.set_pixel(x + 1, y - 2, highlightColor);
                bitmap.set_pixel(x, y - 3, highlightColor);
                bitmap.set_pixel(x + 2, y - 1, highlightColor);
                break;
            default:
                break;
            }
        }
    }
}
