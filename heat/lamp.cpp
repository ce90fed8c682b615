#include "heat/lamp.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "heat/flame.h"
#include "heat/heating.h"
#include "heat/iron_stand.h"
#include "platform/paint_log.h"

namespace {

constexpr int kFlameWidth = 66;
constexpr int kFreeFlameHeight = 66;

constexpr Color kCore = 0x000000FF;  // red
constexpr Color kMid = 0x004080FF;   // orange
constexpr Color kTip = 0x0000FFFF;   // yellow
constexpr Color kGlow = 0x00FFFFFF;  // white
constexpr double kMix = 0.35;


struct FlameShape {
    int height = kFreeFlameHeight;
    bool free = true;
};

// The ring of a stand or the bottom of a beaker above the wick; the last one
// found wins.
FlameShape flame_shape(const Scene& s, const JiuJingDengRecord& lamp) {
    FlameShape f;
    const int wick = lamp.y - kWickAbove;
    const int body = lamp.x - kLampBodyLeft;
    const int stands = used_count(s.TieJiaTai);
    for (int i = 0; i < stands; ++i) {
        const TieJiaTaiRecord& st = s.TieJiaTai[i];
        if (st.ringShown != 1) continue;
        const int d = wick - ring_plane(st);
        if (presses_flame(d) && st.x - kRingFlameLeft < body && body < st.x + kRingFlameRight) {
            f.free = false;
            f.height = 2 * d;
        }
    }
    const int beakers = used_count(s.ShaoBei);
    for (int i = 0; i < beakers; ++i) {
        const ShaoBeiRecord& b = s.ShaoBei[i];
        if (beaker_over_lamp(b, lamp)) {
            f.free = false;
            f.height = 2 * wick_gap(b, lamp);
        }
    }
    return f;
}

// The flame is a part of the lamp's drawing, so that its flicker repaints
// the flame alone; the pen is left as the flame leaves it, drawn or not.
void flame_part(DrawContext& ctx, const Rect& rect, bool free, FlameFlicker flicker) {
    Canvas& c = ctx.canvas.canvas();
    PaintHash h;
    h.add(std::uint64_t(std::uint32_t(rect.left)) << 32 | std::uint32_t(rect.top));
    h.add(std::uint64_t(std::uint32_t(rect.right)) << 32 | std::uint32_t(rect.bottom));
    h.add(std::uint64_t(std::uint32_t(flicker.pale)) << 32 | std::uint32_t(flicker.drop));
    h.add(free);
    {
        const PartScope part = ctx.part(flame_box(rect), h.h, PartKind::Plain);
        if (part) draw_flame(rect, kCore, kMid, kTip, kGlow, c, kMix, free, flicker);
    }
    leave_flame_pen(rect, kCore, kMid, kTip, kGlow, c, kMix, free, flicker);
}

void draw_lamp(DrawContext& ctx, const JiuJingDengRecord& lamp, FlameFlicker flicker) {
    Canvas& c = ctx.canvas.canvas();
    const auto& pics = ctx.assets.JiuJingDengPictures;
    if (pics[0]) c.draw(lamp.x - 51, lamp.y - 26, *pics[0]);
    if (lamp.lit == 0) {
        if (pics[1]) c.draw(lamp.x - 14, lamp.y - 57, *pics[1]);
        return;
    }
    const FlameShape f = flame_shape(ctx.scene, lamp);
    const int wick = lamp.y - kWickAbove;
    flame_part(ctx, Rect{lamp.x - 31, wick - f.height, lamp.x - 31 + kFlameWidth, wick}, f.free, flicker);
}

}  // namespace

// Every lit flame that draw_JiuJingDeng(skip, only) shows flickers anew, in
// slot order.
void advance_JiuJingDeng(VisualContext& v, int skip, int only) {
    const Scene& s = v.scene;
    const auto flicker = [&](int i) {
        if (s.JiuJingDeng[i].lit != 0) v.assets.JiuJingDengFlicker[i] = next_flicker(v.platform, kMix);
    };
    // A lamp named by `only` flickers only while in use, as it is drawn.
    for_drawn_slots(s.JiuJingDeng, skip, only, [&](int i) {
        if (used(s.JiuJingDeng[i])) flicker(i);
    });
}

void draw_JiuJingDeng(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    const auto& flicker = ctx.assets.JiuJingDengFlicker;
    // A lamp named by `only` is drawn only while in use.
    for_drawn_slots(s.JiuJingDeng, skip, only, [&](int i) {
        ctx.object(i);
        if (used(s.JiuJingDeng[i])) draw_lamp(ctx, s.JiuJingDeng[i], flicker[i]);
    });

    if (const int i = framed_slot(s, kind::Lamp, skip); i >= 0 && used(s.JiuJingDeng[i])) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.JiuJingDeng[i]), FramePen::Thin);
    }
}

void draw_flame(DrawContext& ctx, int x, int y, int flatten, FlameFlicker flicker) {
    const int height = flatten > 0 ? 2 * flatten : kFreeFlameHeight;
    flame_part(ctx, Rect{x - 31, y - height, x - 31 + kFlameWidth, y}, flatten <= 0, flicker);
}
