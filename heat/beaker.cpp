#include "heat/beaker.h"
#include "render/blend.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "render/bubbles.h"
#include "heat/boiling.h"
#include "render/steam.h"
#include "platform/bitmap.h"
#include "platform/paint_log.h"
#include "platform/platform.h"

namespace {

constexpr Color kBubbleHighlight = 0x00808080;

void clear_white(Bitmap& bmp, int w, int h) {
    Canvas& c = bmp.canvas();
    c.penColor = color::White;
    c.brushColor = color::White;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(0, 0, w, h);
}

// The same clearing of the whole bitmap, leaving out `body`, which the
// liquid's rectangle drawn next paints pixel for pixel (its outline and its
// inside, with a pen one pixel wide).
void clear_white_around(Bitmap& bmp, Rect body) {
    Canvas& c = bmp.canvas();
    const int W = bmp.width();
    const int H = bmp.height();
    if (body.left > body.right) std::swap(body.left, body.right);
    if (body.top > body.bottom) std::swap(body.top, body.bottom);
    const int x0 = std::clamp(body.left, 0, W), x1 = std::clamp(body.right, 0, W);
    const int y0 = std::clamp(body.top, 0, H), y1 = std::clamp(body.bottom, 0, H);
    if (c.penWidth > 1 || x0 >= x1 || y0 >= y1) {
        clear_white(bmp, W, H);
        return;
    }
    c.penColor = color::White;
    c.brushColor = color::White;
    c.brushStyle = BrushStyle::Solid;
    const std::uint32_t white = color::to_pixel(color::White);
    for (int y = 0; y < H; ++y) {
        std::uint32_t* row = bmp.row(y);
        if (y < y0 || y >= y1) {
            std::fill_n(row, W, white);
            continue;
        }
        std::fill_n(row, x0, white);
        std::fill_n(row + x1, W - x1, white);
    }
}

// From 98 % of the boiling point new puffs come; from 80 % no new ones come
// and the last ones rise and fade in sight; below that they move on unseen.
enum class Steam { Hidden, Fading, Rising };

Steam steam_phase(const Scene& s, const ShaoBeiRecord& b) {
    const double tb = effective_boiling_point(b.liquid, s.atmosphericPressure);
    const bool enough = b.liquidMass > 5.0f;
    if (enough && b.temperature >= kRollingBoilFrom * tb) return Steam::Rising;
    if (enough && b.temperature >= 0.80 * tb) return Steam::Fading;
    return Steam::Hidden;
}

// The surface the bubbles burst at, in pixels above the composite's bottom.
int bubble_surface(const ShaoBeiRecord& b) { return to_px(double(b.level) + 5); }

// The upright beakers a full pass draws: the ones whose bubbles and steam
// move in the frame step.
bool drawn_upright(const Assets& a, const ShaoBeiRecord& b, int i) {
    return a.ShaoBeiBitmaps[i] && b.state == 1;
}

// The steam area sits on the beaker's mouth: 96 x 50 pixels from (x - 46, y - 109).
// The steam reads the scene behind it and its blur keeps what the last frame
// left at the layer's border, so it is drawn whole on every pass that shows it.
void show_steam(DrawContext& ctx, const ShaoBeiRecord& b, const TParticle& steam) {
    if (steam_phase(ctx.scene, b) == Steam::Hidden) return;
    const int left = b.x - 46;
    const int top = b.y - 109;
    const Rect box{left, top, left + steam.puffLayer.width(), top + steam.puffLayer.height()};
    if (const PartScope part = ctx.part(box, 0, PartKind::WholeVolatile)) {
        steam.capture_backdrop(left, top, &ctx.canvas);
        steam.draw_to(left, top, ctx.canvas.canvas());
    }
}

// What a container's composite follows from besides the scene behind it:
// its record, its picture and its work bitmap's size.
std::uint64_t composite_hash(const void* record, std::size_t size, const Assets::Pic& pic, const Bitmap& comp) {
    PaintHash h;
    h.add_bytes(record, size);
    if (pic) {
        h.add(pic->id());
        h.add(pic->generation());
    }
    h.add(std::uint64_t(std::uint32_t(comp.width())) << 32 | std::uint32_t(comp.height()));
    return h.h;
}

// Liquid, bubbles, glass over them and the scene behind through all of it.
void compose_upright(DrawContext& ctx, int i, const ShaoBeiRecord& b, Bitmap& comp, int left, int top) {
    const Assets& a = ctx.assets;
    const auto& pic = a.ShaoBeiPictures[0];
    const int W = comp.width();
    const int H = comp.height();
    // The top passed is 4 pixels above the level, so that the concave
    // surface's dark line lies on the level.
    const Rect body{8, to_px(H - 2 - double(b.level) - 4), W - 3, H - 1};
    clear_white_around(comp, body);
    fill_liquid(ctx, &comp, body, Color(b.liquid.color), 2);
    if (const TBuble* bubbles = a.ShaoBeiBubbles[i].get()) bubbles->draw_bubbles(comp, kBubbleHighlight);
    finish_onto_scene(comp, pic ? &*pic : nullptr, 0.1, ctx.canvas, left, top, 0.65, Color(b.liquid.color),
                      kBubbleHighlight);
}

// The composite, then the steam over the beaker's mouth.
void draw_upright(DrawContext& ctx, int i, const ShaoBeiRecord& b, Bitmap& comp) {
    const Assets& a = ctx.assets;
    const auto& pic = a.ShaoBeiPictures[0];
    const int W = comp.width();
    const int H = comp.height();
    const int left = b.x - 51;
    const int top = b.y - 59;
    PaintHash h{composite_hash(&b, sizeof b, pic, comp)};
    if (const TBuble* bubbles = a.ShaoBeiBubbles[i].get()) h.add(bubbles->shown_hash());
    if (const PartScope part = ctx.part(Rect{left, top, left + W, top + H}, h.h, PartKind::Whole))
        compose_upright(ctx, i, b, comp, left, top);

    if (const TParticle* steam = a.ShaoBeiParticles[i].get()) show_steam(ctx, b, *steam);
}

// A tilted beaker shows its liquid as a wedge against the lower wall, and
// neither bubbles nor steam.
void draw_tilted(DrawContext& ctx, const ShaoBeiRecord& b, Bitmap& comp) {
    const Assets& a = ctx.assets;
    const auto& pic = a.ShaoBeiPictures[1];
    const int W = pic ? pic->width() : comp.width();
    const int H = pic ? pic->height() : comp.height();
    const int left = b.x - 59;
    const int top = b.y - 51;
    // The composite is drawn at its own size, which the clearing below leaves
    // as it is.
    const Rect box{left, top, left + std::max(W, comp.width()), top + std::max(H, comp.height())};
    const PartScope part = ctx.part(box, composite_hash(&b, sizeof b, pic, comp), PartKind::Whole);
    if (!part) return;
    clear_white(comp, W, H);
    Canvas& cc = comp.canvas();
    cc.penColor = Color(b.liquid.color);
    cc.brushColor = Color(b.liquid.color);
    cc.brushStyle = BrushStyle::Solid;
    const Point wedge[3] = {{1, 93}, {115, 93}, {115, to_px(93 - 0.9 * b.liquidVolume)}};
    cc.polygon(wedge);
    finish_onto_scene(comp, pic ? &*pic : nullptr, 0.1, ctx.canvas, left, top, 0.4, Color(b.liquid.color),
                      Color(b.liquid.color));
}

}  // namespace

// Per upright beaker in slot order, the bubbles before the steam: the order
// in which the drawing once drew their random numbers.
void advance_ShaoBei(VisualContext& v, int skip, int only) {
    // A carried beaker shows the composite of the last full redraw.
    if (only != -1) return;
    const Scene& s = v.scene;
    Assets& a = v.assets;
    for_drawn_slots(s.ShaoBei, skip, only, [&](int i) {
        const ShaoBeiRecord& b = s.ShaoBei[i];
        if (!drawn_upright(a, b, i)) return;
        if (a.ShaoBeiBubbles[i])
            a.ShaoBeiBubbles[i]->advance(v.platform, bubble_surface(b), a.ShaoBeiBitmaps[i]->height(),
                                         b.bubbleStage, b.bubblesOn, b.smallBubbles);
        if (TParticle* steam = a.ShaoBeiParticles[i].get()) {
            const Steam phase = steam_phase(s, b);
            steam->set_emitting(phase == Steam::Rising);
            steam->emit(v.platform, 90, 10);  // nothing unless emitting
            steam->advance(v.platform);
        }
    });
}

void draw_ShaoBei(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    const Assets& a = ctx.assets;
    for_drawn_slots(s.ShaoBei, skip, only, [&](int i) {
        ctx.object(i);
        if (!a.ShaoBeiBitmaps[i]) return;
        const ShaoBeiRecord& b = s.ShaoBei[i];
        if (only != -1) {
            // While carried, the beaker shows the composite of the last full
            // redraw; it is not rebuilt.
            if (b.state == 1) ctx.canvas.canvas().draw(b.x - 51, b.y - 59, *a.ShaoBeiBitmaps[i]);
            if (b.state == 2) ctx.canvas.canvas().draw(b.x - 59, b.y - 51, *a.ShaoBeiBitmaps[i]);
            return;
        }
        if (drawn_upright(a, b, i)) draw_upright(ctx, i, b, *a.ShaoBeiBitmaps[i]);
        if (b.state == 2) draw_tilted(ctx, b, *a.ShaoBeiBitmaps[i]);
    });

    if (const int i = framed_slot(s, kind::Beaker, skip); i >= 0) {
        // A beaker neither upright nor tilted has no box: the pen is set, nothing drawn.
        const ShaoBeiRecord& b = s.ShaoBei[i];
        ctx.object(i);
        Rect box{};
        if (b.state == 1) box = Rect{b.x - 51, b.y - 59, b.x + 51, b.y + 59};
        if (b.state == 2) box = Rect{b.x - 59, b.y - 51, b.x + 59, b.y + 51};
        draw_selection_frame(ctx, box, FramePen::Thin);
    }
}

Rect beaker_bubble_area(const Bitmap& work) { return Rect{8, 0, work.width() - 3, work.height() - 1}; }
