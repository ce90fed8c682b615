#include "heat/cylinder.h"

#include <algorithm>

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

void clear_white(Bitmap& bmp, int w, int h) {
    Canvas& c = bmp.canvas();
    c.penColor = color::White;
    c.brushColor = color::White;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(0, 0, w, h);
}

// Glass over the liquid, then what lies behind the picture's box through
// both; the composite goes onto the scene at (left, top).
void finish(DrawContext& ctx, const Bitmap& pic, Bitmap& comp, int left, int top, Color liquid) {
    finish_onto_scene(comp, &pic, 0.1, ctx.canvas, left, top, 0.65, liquid, liquid);
}

// Upright: 3 px per ml above the inner bottom, composite row 326; the top
// passed is 3 px above the level's row so that the concave surface's dark
// line lies on it.
void draw_upright(DrawContext& ctx, const LiangTongRecord& c, const Bitmap& pic, Bitmap& comp) {
    const int W = pic.width(), H = pic.height();
    clear_white(comp, W, H);
    fill_liquid(ctx, &comp, Rect{13, to_px(326 - double(c.level) - 3), 68, 328}, Color(c.liquid.color), 2);
    finish(ctx, pic, comp, c.x - 42, c.y - 170, Color(c.liquid.color));
}

// Laid down: the liquid is a wedge against the lower wall, 0.55 px of
// height at the mouth per ml. Scaled as 55/100 so that whole results stay
// whole (0.55 * 100 is a hair above 55 in binary, which would truncate 100 ml
// to row 13 instead of 14).
void draw_laid_down(DrawContext& ctx, const LiangTongRecord& c, const Bitmap& pic, Bitmap& comp) {
    clear_white(comp, comp.width(), comp.height());
    Canvas& cc = comp.canvas();
    cc.penColor = Color(c.liquid.color);
    cc.brushColor = Color(c.liquid.color);
    cc.brushStyle = BrushStyle::Solid;
    cc.penWidth = 1;
    const Point wedge[3] = {{0, 69}, {326, 69}, {326, to_px(69 - double(c.liquidVolume) * 55 / 100)}};
    cc.polygon(wedge);
    finish(ctx, pic, comp, c.x - 170, c.y - 42, Color(c.liquid.color));
}

}  // namespace

void draw_LiangTong(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    const Assets& a = ctx.assets;
    for_drawn_slots(s.LiangTong, skip, only, [&](int i) {
        ctx.object(i);
        if (!a.LiangTongBitmaps[i]) return;
        const LiangTongRecord& c = s.LiangTong[i];
        if (only != -1) {
            // While carried, the cylinder shows the composite of the last
            // full redraw.
            if (c.state == 1) ctx.canvas.canvas().draw(c.x - 42, c.y - 170, *a.LiangTongBitmaps[i]);
            if (c.state == 2) ctx.canvas.canvas().draw(c.x - 170, c.y - 42, *a.LiangTongBitmaps[i]);
            return;
        }
        if (a.LiangTongBitmaps[i]->empty()) return;
        // A picture that did not load leaves nothing to draw.
        const auto& pic = a.LiangTongPictures[c.state == 2 ? 1 : 0];
        if (!pic || pic->empty()) return;
        if (c.state != 1 && c.state != 2) return;
        // The composite reads the scene behind it and is kept for a carried
        // cylinder; it goes onto the scene at its own size.
        Bitmap& comp = *a.LiangTongBitmaps[i];
        const int left = c.state == 1 ? c.x - 42 : c.x - 170;
        const int top = c.state == 1 ? c.y - 170 : c.y - 42;
        PaintHash h;
        h.add_object(c);
        h.add(pic->id());
        h.add(pic->generation());
        h.add(std::uint64_t(std::uint32_t(comp.width())) << 32 | std::uint32_t(comp.height()));
        const Rect box{left, top, left + std::max(comp.width(), pic->width()),
                       top + std::max(comp.height(), pic->height())};
        const PartScope part = ctx.part(box, h.h, PartKind::Whole);
        if (!part) return;
        if (c.state == 1) draw_upright(ctx, c, *pic, comp);
        if (c.state == 2) draw_laid_down(ctx, c, *pic, comp);
    });

    if (const int i = framed_slot(s, kind::Cylinder, skip); i >= 0) {
        // A cylinder neither upright nor laid down has no box: the pen is set, nothing drawn.
        const LiangTongRecord& c = s.LiangTong[i];
        ctx.object(i);
        Rect box{};
        if (c.state == 1) box = Rect{c.x - 42, c.y - 170, c.x + 42, c.y + 171};
        if (c.state == 2) box = Rect{c.x - 170, c.y - 42, c.x + 170, c.y + 42};
        draw_selection_frame(ctx, box, FramePen::Thin);
    }
}

// Cylinder level step (its geometry in document/vessels.h): the level above
// the inner bottom; liquid above the brim runs over, a gram per tick.
void step_cylinders(Scene& s, const Assets& a) {
    const int n = used_count(s.LiangTong);
    for (int i = 0; i < n; ++i) {
        LiangTongRecord& c = s.LiangTong[i];
        const int oldLevel = to_px(c.level);
        const auto volume = volume_of(c.liquidMass, c.liquid.density);
        if (volume) c.liquidVolume = *volume;

        const Content content =
            content_of(s, c, fault_key(fault_source::CylinderContent, i), link_message::Other);
        if (content.kind == kind::StoneBlock) hold_stone_in_cylinder(s.ShiKuai[content.index], c);
        if (content.kind == kind::WoodBlock)
            hold_wood_in_cylinder(s.MuKuai[content.index], c, wood_size(a, content.index), false);

        // Without a density there is no volume to measure: the level stays.
        if (!volume) continue;
        update_level(s, a, c, vessel::cylinder, content);
        if (c.level > vessel::cylinder.brimLevel) {
            c.level = float(vessel::cylinder.brimKeep);
            c.liquidMass -= kBrimSpillPerTick;
        }
        if (const auto after = volume_of(c.liquidMass, c.liquid.density)) c.liquidVolume = *after;
        if (to_px(c.level) != oldLevel) s.sceneChanged = 1;
    }
}
