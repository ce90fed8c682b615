#include "render/blend.h"

#include <algorithm>
#include <cstdint>

#include "document/scene.h"  // fault_key
#include "platform/bitmap.h"
#include "render/draw_context.h"

namespace {
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
}

// Fault source of the liquid fill's two messages.
constexpr int kFaultFillLiquid = 0x4C31;

void fill_liquid(DrawContext& ctx, Bitmap* bmp, Rect r, Color liquidColor, int surfaceStyle) {
    if (bmp == nullptr || bmp->empty()) {
        // Reported once while it lasts, not on every redraw.
        ctx.faults.report(fault_key(kFaultFillLiquid, 0), "Image error");
        return;
    }
    if (surfaceStyle < 0 || surfaceStyle > 2) {
        ctx.faults.report(fault_key(kFaultFillLiquid, 1), "Ao_Tu value error");
        return;
    }
    Canvas& c = bmp->canvas();
    const Color savedPen = c.penColor;
    const Color savedBrush = c.brushColor;

    // The body, with a one-pixel white outline.
    c.penColor = color::White;
    c.brushColor = liquidColor;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(r.left, r.top, r.right, r.bottom);

    const auto whiten = [&](int y, int x1, int x2) {
        if (y < 0 || y >= bmp->height() || y > r.bottom - 1) return;
        std::uint32_t* row = bmp->row(y);
        for (int x = std::max(x1, 0); x <= x2 && x < bmp->width(); ++x) row[x] = color::to_pixel(color::White);
    };
    if (surfaceStyle == 1) {
        // Convex: the corners of the top rows are cut away.
        for (int x : {r.left + 1, r.left + 2, r.left + 3, r.right - 4, r.right - 3, r.right - 2})
            whiten(r.top + 1, x, x);
        whiten(r.top + 2, r.left + 1, r.left + 1);
        whiten(r.top + 2, r.right - 2, r.right - 2);
    } else if (surfaceStyle == 2) {
        // Concave: the liquid climbs the walls by 3 pixels.
        for (int k = 1; k <= 4; ++k) whiten(r.top + k, r.left + k, r.right - 1 - k);
    }

    // The surface line: the liquid's colour, each byte 70 darker.
    const auto darker = [](int v) { return v > 70 ? v - 70 : 0; };
    c.penColor = (liquidColor & 0xFF000000u) |
                 color::rgb(darker(color::red(liquidColor)), darker(color::green(liquidColor)),
                            darker(color::blue(liquidColor)));
    if (surfaceStyle == 1) {
        c.move_to(r.left + 3, r.top + 1);
        c.line_to(r.right - 4, r.top + 1);
    } else if (surfaceStyle == 2) {
        c.move_to(r.left + 4, r.top + 4);
        c.line_to(r.right - 4, r.top + 4);
    }

    c.penColor = savedPen;
    c.brushColor = savedBrush;
}

void blend_bitmap(int dx, int dy, const Bitmap& source, Bitmap& target, double keep) {
    if (target.empty()) return;
    const double take = 1 - keep;
    const int sw = source.width();
    const int sh = source.height();
    for (int r = 0; r < target.height(); ++r) {
        const int sy = dy + r;
        // Where the source does not reach, it counts as white: the target stays.
        if (sy < 0 || sy >= sh) continue;
        const std::uint32_t* from = source.row(sy);
        std::uint32_t* to = target.row(r);
        const int c0 = std::max(0, -dx);
        const int c1 = std::min(target.width(), sw - dx);
        for (int c = c0; c < c1; ++c) {
            const std::uint32_t s = from[dx + c];
            if ((s & kRgbMask) == kRgbMask) continue;
            const std::uint32_t t = to[c];
            if ((t & kRgbMask) == kRgbMask) {
                to[c] = s;
                continue;
            }
            const auto mix = [&](int shift) {
                const int sv = int((s >> shift) & 0xFF);
                const int tv = int((t >> shift) & 0xFF);
                return std::uint32_t(int(sv * take + tv * keep)) << shift;
            };
            to[c] = (t & 0xFF000000u) | mix(16) | mix(8) | mix(0);
        }
    }
}
