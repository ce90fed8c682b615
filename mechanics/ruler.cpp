/*
 * Draws the scene's rulers from one shared picture, then the selection frame, and changes nothing
 * in the scene.
 */
#include "mechanics/ruler.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"

void draw_ZhiChi(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    const auto& pic = ctx.assets.ZhiChiPicture;
    auto draw_ruler = [&](const ZhiChiRecord& r) {
        // With no picture the ruler is left out, yet its selection frame can still appear.
        if (pic) c.draw(bounds(r).left, bounds(r).top, *pic);
    };
    for_drawn_slots(s.ZhiChi, [](const ZhiChiRecord& r) { return r.used != 0; }, skip, only,
                    [&](int i) {
                        ctx.object(i);
                        draw_ruler(s.ZhiChi[i]);
                    });

    // Runs after the loop so that no ruler covers the frame; a negative slot means no ruler is
    // framed and must not index the table.
    if (const int i = framed_slot(s, kind::Ruler, skip); i >= 0) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.ZhiChi[i]), FramePen::AsLeft);
    }
}
