#include "mechanics/wood_block.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"


namespace {

// A block lying in the container being dragged is drawn by the drag code,
// together with its container.
bool carried_by_drag(const Scene& s, const MuKuaiRecord& b) {
    return s.selKind != 0 && s.selKind == b.containerKind && s.selIndex == b.containerIndex &&
           s.mouseDown != 0;
}

}  // namespace

// Each wood block has its own picture, drawn with its centre at (x, y);
// halves of the picture are whole pixels.
void draw_MuKuai(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    auto draw_block = [&](int i) {
        const auto& pic = ctx.assets.MuKuaiPictures[i];
        if (!pic) return;
        const Rect box = to_px(bounds(s.MuKuai[i], pic->width(), pic->height()));
        c.draw(box.left, box.top, *pic);
    };

    for_drawn_slots(s.MuKuai, [](const MuKuaiRecord& b) { return b.used != 0; }, skip, only, [&](int i) {
        ctx.object(i);
        if (only == -1 && carried_by_drag(s, s.MuKuai[i])) return;
        draw_block(i);
    });

    if (const int i = framed_slot(s, kind::WoodBlock, skip); i >= 0 && ctx.assets.MuKuaiPictures[i]) {
        const Bitmap& pic = *ctx.assets.MuKuaiPictures[i];
        ctx.object(i);
        draw_selection_frame(ctx, to_px(bounds(s.MuKuai[i], pic.width(), pic.height())), FramePen::Thin);
    }
}
