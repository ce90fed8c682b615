#include "mechanics/pulley_block.h"
#include "platform/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "render/assets.h"
#include "render/draw_context.h"
#include "document/number_format.h"
#include "document/scene.h"
#include "mechanics/hook_chain.h"
#include "mechanics/pulley_force_text.h"
#include "platform/bitmap.h"

namespace {

// Fault sources of the load-hook chain walks: one per block slot.
constexpr int kFaultPulley = 0x4D60;

bool in_table(int i) { return i >= 0 && i < kSlots; }

int trunc_i(double v) { return to_px(v); }

}  // namespace

// Force at the rope end: the load's weight shared by the strands that carry
// it, and raised by the losses:
//   pullForce = loadForce / ropeFactor / (efficiencyPct / 100)   [N]
// Built-in loads weigh 500, 200 or 20 x gravity newtons; otherwise the hook
// weights on the load hook count. A document's zero strand count or
// efficiency leaves the last force standing rather than showing infinity.
void step_pulley_block(Scene& s, int slot) {
    if (!in_table(slot)) return;
    HuaLunZuRecord& p = s.HuaLunZu[slot];
    double load = 0;
    switch (p.builtinLoad) {
    case 1: load = 500 * double(s.gravity); break;
    case 2: load = 200 * double(s.gravity); break;
    case 3: load = 20 * double(s.gravity); break;
    default: break;
    }
    if (p.builtinLoad == 0 && p.loadKind == kind::HookWeight)
        load += chain_force(s, p.loadIndex, kind::PulleyBlock, slot, kFaultPulley + slot);
    p.loadForce = float(load);
    const double divisor = double(p.ropeFactor) * (double(p.efficiencyPct) * 0.01);
    if (divisor == 0) return;
    const double pull = double(p.loadForce) / p.ropeFactor / (double(p.efficiencyPct) * 0.01);
    if (std::isfinite(pull)) p.pullForce = float(pull);
}

void step_pulley_blocks(Scene& s) {
    for (int i = 0; i < kScanSlots && s.HuaLunZu[i].type != 0; ++i) step_pulley_block(s, i);
}

std::string pull_force_text(float pullForce) { return "大约" + format_3g(pullForce) + "牛顿"; }

// Antialiased by hand for dark lines on white: of the two pixels straddling
// the exact line, each gets the colour in proportion to its closeness.
void draw_smooth_line(Canvas& c, float fx1, float fy1, float fx2, float fy2, Color colour) {
    const int x1 = trunc_i(fx1), y1 = trunc_i(fy1), x2 = trunc_i(fx2), y2 = trunc_i(fy2);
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
        return color::rgb(trunc_i((255 - color::red(colour)) * f), trunc_i((255 - color::green(colour)) * f),
                          trunc_i((255 - color::blue(colour)) * f));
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
            const int y0 = trunc_i(yf);
            const Color k = shade(yf - y0);
            c.set_pixel(px, y0, k);
            c.set_pixel(px, y0 + 1, inverse(k));
        }
    } else {
        visible(y1, y1 > y2 ? -1 : 1, c.height(), 0, ady, first, last);
        for (long long i = first; i <= last; ++i) {
            const int py = int(y1 > y2 ? y1 - i : y1 + i);
            const double xf = x1 + double(i) * dx / ady;
            const int r = trunc_i(xf);
            const Color k = shade(xf - r);
            c.set_pixel(r, py, inverse(k));
            c.set_pixel(trunc_i(xf - 1), py, k);
        }
    }
}

void draw_smooth_line(Canvas& c, float x1, float y1, float x2, float y2) {
    draw_smooth_line(c, x1, y1, x2, y2, color::Black);
}

namespace {

void line(Canvas& c, int x1, int y1, int x2, int y2) {
    c.move_to(x1, y1);
    c.line_to(x2, y2);
}

using Pics = std::array<Assets::Pic, 11>;

void draw_pic(Canvas& c, const Assets::Pic& pic, int x, int y) {
    if (pic) c.draw(x, y, *pic);
}

void draw_fixed(Canvas& c, const Pics& pics, const HuaLunZuRecord& p) {
    const double d = p.loadDrop;
    const int top = trunc_i(p.y - 90 + d);
    draw_pic(c, pics[0], p.x - 38, p.y - 80);
    draw_pic(c, pics[7], p.x - 23, top);
    line(c, p.x - 20, p.y - 47, p.x - 20, top);
    line(c, p.x + 19, p.y - 47, p.x + 19, trunc_i(p.y - 90 + double(p.ropeEndDy)));
    const int b = p.builtinLoad;
    if (b >= 1 && b <= 3) {
        draw_pic(c, pics[7 + b], b == 3 ? p.x - 44 : p.x - 40, trunc_i(p.y - 90 + d + 13));
        line(c, p.x - 20, trunc_i(p.y - 90 + d + 8), p.x - 20, trunc_i(p.y - 90 + d + 13));
    }
}

void draw_movable(Canvas& c, const Pics& pics, const HuaLunZuRecord& p) {
    const double d = p.loadDrop;
    draw_pic(c, pics[6], p.x - 28, p.y - 80);
    draw_pic(c, pics[3], p.x - 12, trunc_i(p.y - 146 + d));
    line(c, p.x - 12, p.y - 75, p.x - 12, trunc_i(p.y - 126 + d));
    line(c, p.x + 27, trunc_i(p.y - 126 + d), trunc_i(p.x - 70 + double(p.ropeEndDx)),
         trunc_i(p.y - 90 + double(p.ropeEndDy)));
    const int b = p.builtinLoad;
    if (b >= 1 && b <= 3) {
        draw_pic(c, pics[7 + b], b == 3 ? p.x - 16 : p.x - 13, trunc_i(p.y - 98 + d + 13));
        line(c, p.x + 7, trunc_i(p.y - 98 + d + 8), p.x + 7, trunc_i(p.y - 98 + d + 13));
    }
}

// The rope of a pulley block runs in up to six segments between points of
// the top block and of the moving block; a segment may end at the rope end,
// and the rope ends there.
void draw_rope_path(Canvas& c, const HuaLunZuRecord& p, bool smooth) {
    auto top_point = [&](const RopePoint& r) {
        return Point{p.x - 70 + r.dx, p.y - 90 + r.dy};
    };
    auto moving_point = [&](const RopePoint& r) {
        return Point{p.x - 70 + r.dx, trunc_i(p.y - 260 + double(p.loadDrop) + r.dy)};
    };
    const Point handle{trunc_i(p.x - 70 + double(p.ropeEndDx)), trunc_i(p.y - 90 + double(p.ropeEndDy))};
    for (int seg = 0; seg < 6; ++seg) {
        const RopePoint& a = p.ropePath[2 * seg];
        const RopePoint& b = p.ropePath[2 * seg + 1];
        if (a.code == 0) continue;
        const bool fromTop = a.code > 0;
        const Point start = fromTop ? top_point(a) : moving_point(a);
        const bool toHandle = seg >= 2 && b.code == 4;
        const Point end = toHandle ? handle : (fromTop ? moving_point(b) : top_point(b));
        if (smooth)
            draw_smooth_line(c, float(start.x), float(start.y), float(end.x), float(end.y), color::Black);
        else
            line(c, start.x, start.y, end.x, end.y);
        if (toHandle) break;
    }
}

void draw_block(Canvas& c, const Pics& pics, const HuaLunZuRecord& p, bool smooth) {
    const double d = p.loadDrop;
    if (p.topBlockType == 1) draw_pic(c, pics[1], p.x - 38, p.y - 80);
    if (p.topBlockType == 2) draw_pic(c, pics[2], p.x - 38, p.y - 80);
    const int movingY = trunc_i(p.y - 90 + d);
    if (p.subType == 1) draw_pic(c, pics[4], p.x - 20, movingY);
    if (p.subType == 2) draw_pic(c, pics[5], p.x - 20, movingY);
    const int b = p.builtinLoad;
    if (b >= 1 && b <= 3 && (p.subType == 1 || p.subType == 2)) {
        const int yy = p.subType == 1 ? p.y - 27 : p.y + 10;
        draw_pic(c, pics[7 + b], b == 3 ? p.x - 26 : p.x - 21, trunc_i(yy + d + 13));
        line(c, p.x - 1, trunc_i(yy + d + 8), p.x - 1, trunc_i(yy + d + 13));
    }
    draw_rope_path(c, p, smooth);
}

void draw_handle_and_force(Canvas& c, const HuaLunZuRecord& p) {
    const double hx = p.x - 70 + double(p.ropeEndDx);
    const double hy = p.y - 90 + double(p.ropeEndDy);
    c.penColor = color::rgb(50, 0, 0);
    c.rectangle(trunc_i(hx - 1), trunc_i(hy - 2), trunc_i(hx + 2), trunc_i(hy + 1));
    if (p.showForce != 1) return;
    if (p.ropeEndDx == 70) return;
    const std::string text = pull_force_text(p.pullForce);
    c.font = FontState{};
    c.font.name = "MS Sans Serif";
    c.font.set_height(-13);
    c.font.color = color::Black;
    c.brushStyle = BrushStyle::Clear;
    if (p.ropeEndDx > 70)
        c.text_out(trunc_i(hx + 5), trunc_i(hy - 2), text);
    else
        c.text_out(trunc_i(hx - 3 - c.text_width(text)), trunc_i(hy - 2), text);
}

}  // namespace

void draw_HuaLunZu(DrawContext& ctx, int skip, int only) {
    Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    const Pics& pics = ctx.assets.HuaLunZuPictures;
    // Black only once: the handle's dark red then stays for the straight
    // lines of the blocks drawn after it.
    c.penColor = color::Black;
    const bool smooth = only < 0;
    auto draw_one = [&](int i) {
        const HuaLunZuRecord& p = s.HuaLunZu[i];
        switch (p.type) {
        case 1: draw_fixed(c, pics, p); break;
        case 2: draw_movable(c, pics, p); break;
        case 3: draw_block(c, pics, p, smooth); break;
        default: break;
        }
        draw_handle_and_force(c, p);
    };
    if (only >= 0) {
        if (only < kSlots) draw_one(only);
    } else {
        for (int i = 0; i < kScanSlots && s.HuaLunZu[i].type != 0; ++i)
            if (i != skip) draw_one(i);
    }
    if (s.selKind != kind::PulleyBlock || s.selIndex == skip || !in_table(s.selIndex)) return;
    const HuaLunZuRecord& p = s.HuaLunZu[s.selIndex];
    const double d = p.loadDrop;
    double bottom;
    if (p.type == 1)
        bottom = p.y + d - 80;
    else if (p.type == 2)
        bottom = p.y + d - 90;
    else if (p.type == 3 && p.subType == 1)
        bottom = p.y + d - 18;
    else if (p.type == 3 && p.subType == 2)
        bottom = p.y + d + 20;
    else
        return;
    c.brushStyle = BrushStyle::Clear;
    c.penColor = color::rgb(255, 0, 0);
    c.rectangle(p.x - 38, p.y - 81, p.x + 39, trunc_i(bottom));
}
