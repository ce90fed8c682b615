#include "heat/iron_stand.h"

#include "render/assets.h"
#include "render/draw_context.h"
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
    if (only != -1) {
        if (only >= 0 && only < kSlots && used(s.TieJiaTai[only]))
            draw_stand(ctx, s.TieJiaTai[only]);
    } else {
        const int n = used_count(s.TieJiaTai);
        for (int i = 0; i < n; ++i)
            if (i != skip) draw_stand(ctx, s.TieJiaTai[i]);
    }

    // The ring and the clamp (701, 702) are selected without a frame.
    if (const int i = framed_slot(s, kind::IronStand, skip); i >= 0 && used(s.TieJiaTai[i])) {
        const TieJiaTaiRecord& st = s.TieJiaTai[i];
        draw_selection_frame(ctx, Rect{st.x - 97, st.y - 192, st.x + 87, st.y + 191}, FramePen::Thin);
    }
}
