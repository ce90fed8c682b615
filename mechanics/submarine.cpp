#include "mechanics/submarine.h"

#include <cstring>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "render/blend.h"
#include "platform/paint_log.h"

namespace {

constexpr int kDeepest = 172;

// Copies size and pixels into a bitmap kept between frames, so that the
// composite costs no allocation once the sizes are known.
void copy_pixels(Bitmap& to, const Bitmap& from) {
    to.set_size(from.width(), from.height());
    to.transparent = from.transparent;
    to.transparentColor = from.transparentColor;
    if (from.empty()) return;
    const std::size_t bytes = std::size_t(from.width()) * sizeof(std::uint32_t);
    for (int y = 0; y < from.height(); ++y) std::memcpy(to.row(y), from.row(y), bytes);
}

}  // namespace

// Ballast table: every band of ballast has a depth the submarine settles at
// (near the surface with little water in its tanks, on the bottom with a
// full load); it closes in on that depth by one or two pixels a tick.
void step_submarine(Scene& s) {
    QianShuiTingRecord& q = s.QianShuiTing;
    const float W = q.ballast;
    const int old = q.subDy;
    int D = q.subDy;

    // Settles at `rest`: above it sinks by one, below it rises by one.
    auto settle = [&](int rest) {
        if (D > rest) --D;
        else if (D < rest) ++D;
    };

    if (W >= 0 && W <= 4) {
        D = D > 0 ? D - 2 : 0;
    } else if (W > 4 && W <= 8) {
        if (D > 4) D -= 2;
        else if (D <= 3) D += 1;
    } else if (W > 8 && W <= 12) {
        settle(6);
    } else if (W > 12 && W <= 15) {
        settle(8);
    } else if (W > 15 && W <= 16) {
        settle(10);
    } else if (W > 16 && W <= 17) {
        if (D > 14) D -= 1;
        else if (D <= 11) D += 1;
        else if (D == 12 || D == 13) D = 14;
    } else if (W > 17 && W <= 18) {
        settle(18);
    } else if (W > 18 && W <= 19) {
        settle(22);
    } else if (W > 19 && W <= 22) {
        if (D < 29) D += 1;
    } else if (W > 22 && W <= 24) {
        D = D <= 12 ? 12 : D + 1;
    } else if (W > 24 && W <= 28) {
        D += 2;
    }

    if (D < 0) D = 0;
    if (D > kDeepest) D = kDeepest;
    q.subDy = D;
    if (D != old) s.sceneChanged = 1;
}

void draw_QianShuiTing(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    const QianShuiTingRecord& q = s.QianShuiTing;
    if (q.used == 0) return;
    Canvas& c = ctx.canvas.canvas();
    const auto& tank = ctx.assets.QianShuiTingPictures[0];
    const auto& sub = ctx.assets.QianShuiTingPictures[1];
    const Rect box = bounds(q);  // the tank's

    if (only == -1) {
        // See-through: the submarine takes half the colour of the water
        // behind it, and its white background takes the tank's pixels.
        PaintHash h;
        h.add_object(q);
        for (const Assets::Pic* p : {&tank, &sub})
            if (*p) {
                h.add((*p)->id());
                h.add((*p)->generation());
            }
        const Rect tankBox = tank ? Rect{box.left, box.top, box.left + tank->width(), box.top + tank->height()}
                                  : Rect{};
        const PartScope part = ctx.part(tankBox, h.h, PartKind::Plain);
        if (tank && part) {
            Bitmap& tankWork = ctx.assets.QianShuiTingTankWork;
            Bitmap& subWork = ctx.assets.QianShuiTingSubWork;
            copy_pixels(tankWork, *tank);
            if (sub) {
                copy_pixels(subWork, *sub);
                blend_bitmap(q.subDx, q.subDy, tankWork, subWork, 0.5);
                tankWork.canvas().draw(q.subDx, q.subDy, subWork);
            }
            c.draw(box.left, box.top, tankWork);
        }
    } else {
        // While dragged: the two pictures as they are, fast.
        if (tank) c.draw(box.left, box.top, *tank);
        if (sub) c.draw(box.left + q.subDx, box.top + q.subDy, *sub);
    }

    if (is_framed(s, kind::SubmarineTank, skip)) draw_selection_frame(ctx, box, FramePen::AsLeft);
}
