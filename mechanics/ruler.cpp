#include "mechanics/ruler.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/scene.h"

void draw_ZhiChi(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    const auto& pic = ctx.assets.ZhiChiPicture;
    auto draw_ruler = [&](const ZhiChiRecord& r) {
        if (pic) c.draw(r.x - 240, r.y - 30, *pic);
    };
    if (only == -1) {
        for (int i = 0; i < kScanSlots && s.ZhiChi[i].used != 0; ++i)
            if (i != skip) draw_ruler(s.ZhiChi[i]);
    } else if (only >= 0 && only < kSlots) {
        draw_ruler(s.ZhiChi[only]);
    }

    if (const int i = framed_slot(s, kind::Ruler, skip); i >= 0) {
        const ZhiChiRecord& r = s.ZhiChi[i];
        draw_selection_frame(ctx, Rect{r.x - 240, r.y - 30, r.x + 240, r.y + 30}, FramePen::AsLeft);
    }
}
