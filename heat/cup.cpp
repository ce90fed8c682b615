#include "heat/cup.h"


#include "render/assets.h"
#include "render/blend.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "document/vessels.h"
#include "heat/buoyancy.h"
#include "platform/bitmap.h"
#include "platform/paint_log.h"

using namespace buoyancy;

namespace {

// The liquid fills the body and leaves out the 45-pixel spout on the right;
// the top passed is 4 px above the level (2 ml per px) so that the concave
// surface's dark line lies on it.
void draw_cup(DrawContext& ctx, const JiaoBeiRecord& c, const Bitmap& pic, Bitmap& comp) {
    const int W = comp.width(), H = comp.height();
    const int left = c.x - 83, top = c.y - 76;
    // The composite reads the scene behind it and is kept for a carried cup.
    PaintHash h;
    h.add_object(c);
    h.add(pic.id());
    h.add(pic.generation());
    h.add(std::uint64_t(std::uint32_t(W)) << 32 | std::uint32_t(H));
    const PartScope part = ctx.part(Rect{left, top, left + W, top + H}, h.h, PartKind::Whole);
    if (!part) return;
    Canvas& cc = comp.canvas();
    cc.penColor = color::White;
    cc.brushColor = color::White;
    cc.brushStyle = BrushStyle::Solid;
    cc.rectangle(0, 0, W, H);
    fill_liquid(ctx, &comp, Rect{3, to_px(H - 1 - double(c.level) - 4), W - 45, H - 1},
                Color(c.liquid.color), 2);
    finish_onto_scene(comp, &pic, 0.1, ctx.canvas, left, top, 0.65, Color(c.liquid.color), Color(c.liquid.color));
}

}  // namespace

void draw_JiaoBei(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    const Assets& a = ctx.assets;
    // A picture that did not load leaves nothing to draw but a carried cup.
    const bool pictureLoaded = a.JiaoBeiPicture && !a.JiaoBeiPicture->empty();
    for_drawn_slots(s.JiaoBei, skip, only, [&](int i) {
        ctx.object(i);
        const JiaoBeiRecord& c = s.JiaoBei[i];
        if (!a.JiaoBeiBitmaps[i] || c.state != 1) return;
        if (only != -1) {
            // While carried, the cup shows the composite of the last full redraw.
            ctx.canvas.canvas().draw(c.x - 83, c.y - 76, *a.JiaoBeiBitmaps[i]);
            return;
        }
        if (pictureLoaded && !a.JiaoBeiBitmaps[i]->empty())
            draw_cup(ctx, c, *a.JiaoBeiPicture, *a.JiaoBeiBitmaps[i]);
    });

    if (const int i = framed_slot(s, kind::Cup, skip); i >= 0 && s.JiaoBei[i].state == 1) {
        const JiaoBeiRecord& c = s.JiaoBei[i];
        ctx.object(i);
        draw_selection_frame(ctx, Rect{c.x - 83, c.y - 76, c.x + 84, c.y + 77}, FramePen::Thin);
    }
}

// Cup level step (its geometry in document/vessels.h); the block inside is
// not moved here (the block steps hold it). Liquid above the brim is lost, a
// gram per tick; the spout, lower, is the pouring step's.
void step_cups(Scene& s, const Assets& a) {
    const int n = used_count(s.JiaoBei);
    for (int i = 0; i < n; ++i) {
        JiaoBeiRecord& c = s.JiaoBei[i];
        const int oldLevel = to_px(c.level);
        const auto volume = volume_of(c.liquidMass, c.liquid.density);
        const Content content =
            content_of(s, c, fault_key(fault_source::CupContent, i), link_message::Cup);
        if (!volume) continue;
        c.liquidVolume = *volume;
        update_level(s, a, c, vessel::cup, content);
        if (c.level > vessel::cup.brimLevel) {
            c.level = float(vessel::cup.brimKeep);
            c.liquidMass -= kBrimSpillPerTick;
        }
        if (const auto after = volume_of(c.liquidMass, c.liquid.density)) c.liquidVolume = *after;
        if (to_px(c.level) != oldLevel) s.sceneChanged = 1;
    }
}
