#include "scene/pictures.h"

#include <cmath>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"

namespace {

// Transparency is the record's, set afresh before every draw of the slot.
void set_transparency(Bitmap& bmp, std::int32_t transparent, std::int32_t transparentColor) {
    bmp.transparent = transparent == 1;
    bmp.transparentColor = Color(transparentColor);
}

bool still_used(const PicObjRecord& p) { return p.used != 0; }
bool moving_used(const MovingObjRecord& m) { return m.used != 0; }

}  // namespace

// Only the still picture being dragged is kept on the view horizontally; a
// document may place one beyond the edges.
void advance_pic_obj(VisualContext& v, int skip, int only) {
    Scene& s = v.scene;
    for_drawn_slots(
        s.pic_obj, still_used, skip, only,
        [&](int i) {
            PicObjRecord& p = s.pic_obj[std::size_t(i)];
            set_transparency(v.assets.picObjBitmaps[std::size_t(i)], p.transparent, p.transparentColor);
            if (only == -1) return;
            if (p.x < 0) p.x = 0;
            if (p.x > v.viewWidth) p.x = v.viewWidth;
        },
        kStillScan);
}

// Still pictures lie under everything.
void draw_pic_obj(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    auto draw_one = [&](int i) {
        const Bitmap& bmp = ctx.assets.picObjBitmaps[std::size_t(i)];
        const Rect box = bounds(s.pic_obj[std::size_t(i)], bmp.width(), bmp.height());
        c.draw(box.left, box.top, bmp);
    };
    for_drawn_slots(s.pic_obj, still_used, skip, only, draw_one, kStillScan);

    if (const int i = framed_slot(s, kind::StillPicture, skip, kStillSlots); i >= 0) {
        const Bitmap& bmp = ctx.assets.picObjBitmaps[std::size_t(i)];
        draw_selection_frame(ctx, bounds(s.pic_obj[std::size_t(i)], bmp.width(), bmp.height()), FramePen::AsLeft);
    }
}

// Moving pictures are held on the view by every frame they are drawn in:
// one drifting off an edge stops with its centre on it and stays while dx
// keeps pushing.
void advance_moving_obj(VisualContext& v, int skip, int only) {
    Scene& s = v.scene;
    const float width = float(v.viewWidth);
    auto hold = [&](int i) {
        MovingObjRecord& m = s.moving_obj[std::size_t(i)];
        set_transparency(v.assets.movingObjBitmaps[std::size_t(i)], m.transparent, m.transparentColor);
        if (m.x > width) m.x = width;
        if (m.x < 0) m.x = 0;
    };
    for_drawn_slots(s.moving_obj, moving_used, skip, only, hold, kMovingScan);
}

void draw_moving_obj(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    auto draw_one = [&](int i) {
        const Bitmap& bmp = ctx.assets.movingObjBitmaps[std::size_t(i)];
        const Rect box = to_px(bounds(s.moving_obj[std::size_t(i)], bmp.width(), bmp.height()));
        c.draw(box.left, box.top, bmp);
    };
    for_drawn_slots(s.moving_obj, moving_used, skip, only, draw_one, kMovingScan);

    if (const int i = framed_slot(s, kind::MovingPicture, skip, kMovingSlots); i >= 0) {
        const Bitmap& bmp = ctx.assets.movingObjBitmaps[std::size_t(i)];
        draw_selection_frame(ctx, to_px(bounds(s.moving_obj[std::size_t(i)], bmp.width(), bmp.height())),
                             FramePen::AsLeft);
    }
}

void step_moving_pictures(Scene& s) {
    for (int i = 0; i < kMovingScan && s.moving_obj[std::size_t(i)].used != 0; ++i) {
        s.sceneChanged = 1;
        s.moving_obj[std::size_t(i)].x += s.moving_obj[std::size_t(i)].dx;
    }
}
