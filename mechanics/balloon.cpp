#include "mechanics/balloon.h"

#include <cmath>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"

namespace {

bool balloon_used(const ReQiQiuRecord& b) { return b.used != 0; }

}  // namespace

// Buoyancy of the envelope's volume of outside air less the weight of the
// hot air inside and of balloon and basket, per unit of mass: one third of
// that acceleration is the (uniform) rise per tick, in pixels:
//   rise = ((airDensity - innerDensity) x volume - mass) x g / mass / 3
// A document's zero mass gives no rate at all; that balloon stays put.
void step_balloons(Scene& s) {
    for (int i = 0; i < kScanSlots && s.ReQiQiu[i].used != 0; ++i) {
        ReQiQiuRecord& b = s.ReQiQiu[i];
        s.sceneChanged = 1;
        if (b.mass == 0) continue;
        const double rise =
            ((double(s.airDensity) - b.innerDensity) * b.volume - b.mass) * s.gravity / b.mass / 3;
        b.rise = float(rise);
        b.y = b.y - b.rise;
    }
}

// The edges of the view stop the flight of every balloon the drawing shows;
// the stop is kept.
void advance_ReQiQiu(VisualContext& v, int skip, int only) {
    Scene& s = v.scene;
    auto hold = [&](ReQiQiuRecord& b) {
        if (b.y - 55 < 0) b.y = 55;
        if (b.y + 55 > v.viewHeight) b.y = float(v.viewHeight - 55);
    };
    for_drawn_slots(s.ReQiQiu, balloon_used, skip, only, [&](int i) { hold(s.ReQiQiu[i]); });
}

void draw_ReQiQiu(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    auto draw_balloon = [&](const ReQiQiuRecord& b) {
        if (ctx.assets.ReQiQiuPicture)
            c.draw(to_px(bounds(b)).left, to_px(bounds(b)).top, *ctx.assets.ReQiQiuPicture);
    };
    for_drawn_slots(s.ReQiQiu, balloon_used, skip, only, [&](int i) {
        ctx.object(i);
        draw_balloon(s.ReQiQiu[i]);
    });

    if (const int i = framed_slot(s, kind::Balloon, skip); i >= 0) {
        ctx.object(i);
        draw_selection_frame(ctx, to_px(bounds(s.ReQiQiu[i])), FramePen::AsLeft);
    }
}
