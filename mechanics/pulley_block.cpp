#include "mechanics/pulley_block.h"
#include "render/smooth_line.h"
#include "platform/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/number_format.h"
#include "document/scene.h"
#include "mechanics/hook_chain.h"
#include "mechanics/pulley_force_text.h"
#include "platform/bitmap.h"
#include "platform/thread_local.h"

namespace {

// Fault sources of the load-hook chain walks: one per block slot.
constexpr int kFaultPulley = 0x4D60;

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
    for (int i = 0; i < kScanSlots && used(s.HuaLunZu[i]); ++i) step_pulley_block(s, i);
}

void pull_force_text(std::string& out, float pullForce, Language l) {
    text_with(out, Text::PullForce, l, format_3g(pullForce));
}

std::string pull_force_text(float pullForce, Language l) {
    std::string s;
    pull_force_text(s, pullForce, l);
    return s;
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
    const int top = to_px(p.y - 90 + d);
    draw_pic(c, pics[0], p.x - 38, p.y - 80);
    draw_pic(c, pics[7], p.x - 23, top);
    line(c, p.x - 20, p.y - 47, p.x - 20, top);
    line(c, p.x + 19, p.y - 47, p.x + 19, to_px(p.y - 90 + double(p.ropeEndDy)));
    const int b = p.builtinLoad;
    if (b >= 1 && b <= 3) {
        draw_pic(c, pics[7 + b], b == 3 ? p.x - 44 : p.x - 40, to_px(p.y - 90 + d + 13));
        line(c, p.x - 20, to_px(p.y - 90 + d + 8), p.x - 20, to_px(p.y - 90 + d + 13));
    }
}

void draw_movable(Canvas& c, const Pics& pics, const HuaLunZuRecord& p) {
    const double d = p.loadDrop;
    draw_pic(c, pics[6], p.x - 28, p.y - 80);
    draw_pic(c, pics[3], p.x - 12, to_px(p.y - 146 + d));
    line(c, p.x - 12, p.y - 75, p.x - 12, to_px(p.y - 126 + d));
    line(c, p.x + 27, to_px(p.y - 126 + d), to_px(p.x - 70 + double(p.ropeEndDx)),
         to_px(p.y - 90 + double(p.ropeEndDy)));
    const int b = p.builtinLoad;
    if (b >= 1 && b <= 3) {
        draw_pic(c, pics[7 + b], b == 3 ? p.x - 16 : p.x - 13, to_px(p.y - 98 + d + 13));
        line(c, p.x + 7, to_px(p.y - 98 + d + 8), p.x + 7, to_px(p.y - 98 + d + 13));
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
        return Point{p.x - 70 + r.dx, to_px(p.y - 260 + double(p.loadDrop) + r.dy)};
    };
    const Point handle{to_px(p.x - 70 + double(p.ropeEndDx)), to_px(p.y - 90 + double(p.ropeEndDy))};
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
    const int movingY = to_px(p.y - 90 + d);
    if (p.subType == 1) draw_pic(c, pics[4], p.x - 20, movingY);
    if (p.subType == 2) draw_pic(c, pics[5], p.x - 20, movingY);
    const int b = p.builtinLoad;
    if (b >= 1 && b <= 3 && (p.subType == 1 || p.subType == 2)) {
        const int yy = p.subType == 1 ? p.y - 27 : p.y + 10;
        draw_pic(c, pics[7 + b], b == 3 ? p.x - 26 : p.x - 21, to_px(yy + d + 13));
        line(c, p.x - 1, to_px(yy + d + 8), p.x - 1, to_px(yy + d + 13));
    }
    draw_rope_path(c, p, smooth);
}

void draw_handle_and_force(Canvas& c, const HuaLunZuRecord& p, Language language) {
    const double hx = p.x - 70 + double(p.ropeEndDx);
    const double hy = p.y - 90 + double(p.ropeEndDy);
    c.penColor = color::rgb(50, 0, 0);
    c.rectangle(to_px(hx - 1), to_px(hy - 2), to_px(hx + 2), to_px(hy + 1));
    if (p.showForce != 1) return;
    if (p.ropeEndDx == 70) return;
    // Kept from frame to frame: the caption is written on every one.
    static LAB_THREAD_LOCAL std::string text;
    pull_force_text(text, p.pullForce, language);
    c.font = FontState{};
    c.font.name = "MS Sans Serif";
    c.font.set_height(-13);
    c.font.color = color::Black;
    c.brushStyle = BrushStyle::Clear;
    if (p.ropeEndDx > 70)
        c.text_out(to_px(hx + 5), to_px(hy - 2), text);
    else
        c.text_out(to_px(hx - 3 - c.text_width(text)), to_px(hy - 2), text);
}

}  // namespace

void draw_HuaLunZu(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    const Pics& pics = ctx.assets.HuaLunZuPictures;
    // Black only once: the handle's dark red then stays for the straight
    // lines of the blocks drawn after it.
    c.penColor = color::Black;
    const bool smooth = only < 0;
    auto draw_one = [&](int i) {
        ctx.object(i);
        const HuaLunZuRecord& p = s.HuaLunZu[i];
        switch (p.type) {
        case 1: draw_fixed(c, pics, p); break;
        case 2: draw_movable(c, pics, p); break;
        case 3: draw_block(c, pics, p, smooth); break;
        default: break;
        }
        draw_handle_and_force(c, p, s.language);
    };
    // Any negative `only` draws the table, not just -1.
    for_drawn_slots(s.HuaLunZu, skip, only < 0 ? -1 : only, draw_one);
    if (const int i = framed_slot(s, kind::PulleyBlock, skip); i >= 0) {
        // An unknown type has no box and leaves the pen alone.
        ctx.object(i);
        if (const std::optional<Rect> box = bounds(s.HuaLunZu[i])) draw_selection_frame(ctx, *box, FramePen::AsLeft);
    }
}
