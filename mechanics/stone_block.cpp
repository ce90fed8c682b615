#include "mechanics/stone_block.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"


namespace {

// A block lying in the container being dragged is drawn by the drag code,
// together with its container.
bool carried_by_drag(const Scene& s, const ShiKuaiRecord& b) {
    return s.selKind != 0 && s.selKind == b.containerKind && s.selIndex == b.containerIndex &&
           s.mouseDown != 0;
}

}  // namespace

// Every stone shares one 54 x 54 picture, drawn with its centre at (x, y).
void draw_ShiKuai(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    const auto& pic = ctx.assets.ShiKuaiPicture;
    auto draw_block = [&](int i) {
        if (!pic) return;
        const Rect box = to_px(bounds(s.ShiKuai[i]));
        c.draw(box.left, box.top, *pic);
    };

    for_drawn_slots(s.ShiKuai, [](const ShiKuaiRecord& b) { return b.used != 0; }, skip, only, [&](int i) {
        ctx.object(i);
        if (only == -1 && carried_by_drag(s, s.ShiKuai[i])) return;
        draw_block(i);
    });

    if (const int i = framed_slot(s, kind::StoneBlock, skip); i >= 0) {
        ctx.object(i);
        draw_selection_frame(ctx, to_px(bounds(s.ShiKuai[i])), FramePen::Thin);
    }
}
