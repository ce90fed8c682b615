#include "heat/iron_stand.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"

namespace {

// Pictures in the order start-up stores them: base, rod, ring, clamp.
void draw_stand(DrawContext& ctx, const TieJiaTaiRecord& st) {
    Canvas& c = ctx.canvas.canvas();
    const auto& pics = ctx.assets.TieJiaTaiPictures;
    if (pics[0]) c.draw(st.x - 87, st.y + 181, *pics[0]);
    if (pics[1]) c.draw(st.x - 73, st.y - 192, *pics[1]);
    if (st.ringShown == 1 && pics[2]) c.draw(st.x - 96, st.y + 181 - st.ringHeight, *pics[2]);
    if (st.clampShown == 1 && pics[3]) c.draw(st.x - 96, st.y + 181 - st.clampHeight, *pics[3]);
}

}  // namespace

void draw_TieJiaTai(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    // A stand named by `only` is drawn only while in use.
    for_drawn_slots(s.TieJiaTai, skip, only, [&](int i) {
        ctx.object(i);
        if (used(s.TieJiaTai[i])) draw_stand(ctx, s.TieJiaTai[i]);
    });

    // The ring and the clamp (701, 702) are selected without a frame.
    if (const int i = framed_slot(s, kind::IronStand, skip); i >= 0 && used(s.TieJiaTai[i])) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.TieJiaTai[i]), FramePen::Thin);
    }
}
