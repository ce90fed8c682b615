#include "heat/flask.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/scene.h"

// Start-up loads no flask picture, so a flask shows only its selection
// frame; it can still be picked up and carried.
void draw_ShaoPing(DrawContext& ctx, int skip, int) {
    const Scene& s = ctx.scene;
    if (const int i = framed_slot(s, kind::Flask, skip); i >= 0 && used(s.ShaoPing[i])) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.ShaoPing[i]), FramePen::Thin);
    }
}
