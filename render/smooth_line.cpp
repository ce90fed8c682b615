#include "render/smooth_line.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/canvas.h"
#include "platform/geometry.h"

// Antialiased by hand for dark lines on white: of the two pixels straddling
// the exact line, each gets the colour in proportion to its closeness.
void draw_smooth_line(Canvas& c, float fx1, float fy1, float fx2, float fy2, Color colour) {
    const int x1 = to_px(fx1), y1 = to_px(fy1), x2 = to_px(fx2), y2 = to_px(fy2);
    if (x1 == x2 || y1 == y2) {
        const Color keep = c.penColor;
        c.penColor = colour;
        c.move_to(x1, y1);
        c.line_to(x2, y2);
        c.penColor = keep;
        return;
    }
    c.set_pixel(x1, y1, colour);
    c.set_pixel(x2, y2, colour);
    // In 64 bits: the ends of a rope from a document can be any int.
    const long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
    const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // Share f of the way from colour to white, per component.
    auto shade = [&](double f) {
        return color::rgb(to_px((255 - color::red(colour)) * f), to_px((255 - color::green(colour)) * f),
                          to_px((255 - color::blue(colour)) * f));
    };
    auto inverse = [](Color k) {
        return color::rgb(255 - color::red(k), 255 - color::green(k), 255 - color::blue(k));
    };
    // Only the steps that land on the canvas are walked: a rope from a
    // document may be billions of pixels long.
    auto visible = [](long long from, int dir, long long limit, long long lo, long long hi, long long& first,
                      long long& last) {
        // Steps i in [lo, hi] whose coordinate from + dir * i lies in [0, limit).
        const long long a = dir > 0 ? -from : from - (limit - 1);
        const long long b = dir > 0 ? limit - 1 - from : from;
        first = std::max(lo, a);
        last = std::min(hi, b);
    };
    long long first = 0, last = -1;
    if (ady <= adx) {
        visible(x1, x1 > x2 ? -1 : 1, c.width(), 1, adx - 1, first, last);
        for (long long i = first; i <= last; ++i) {
            const int px = int(x1 > x2 ? x1 - i : x1 + i);
            const double yf = y1 + double(i) * dy / adx;
            const int y0 = to_px(yf);
            const Color k = shade(yf - y0);
            c.set_pixel(px, y0, k);
            c.set_pixel(px, y0 + 1, inverse(k));
        }
    } else {
        visible(y1, y1 > y2 ? -1 : 1, c.height(), 0, ady, first, last);
        for (long long i = first; i <= last; ++i) {
            const int py = int(y1 > y2 ? y1 - i : y1 + i);
            const double xf = x1 + double(i) * dx / ady;
            const int r = to_px(xf);
            const Color k = shade(xf - r);
            c.set_pixel(r, py, inverse(k));
            c.set_pixel(to_px(xf - 1), py, k);
        }
    }
}

void draw_smooth_line(Canvas& c, float x1, float y1, float x2, float y2) {
    draw_smooth_line(c, x1, y1, x2, y2, color::Black);
}
