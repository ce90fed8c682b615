/*
 * Ties drawing to a canvas's optional paint log and its clip: objects are announced by key, and a
 * PartScope opens a part, decides whether it needs painting and closes it on destruction.
 */
#include "render/draw_context.h"

#include "platform/bitmap.h"
#include "platform/paint_log.h"
#include "platform/region.h"

void DrawContext::object(int slot) {
    if (PaintLog* log = canvas.canvas().log()) log->begin_object(paint_key(item, slot));
}

PartScope DrawContext::part(const Rect& box, std::uint64_t hash, PartKind kind) {
    return PartScope(canvas, box, hash, kind);
}

PartScope::PartScope(Bitmap& canvas, const Rect& box, std::uint64_t hash, PartKind kind) {
    Canvas& c = canvas.canvas();
    c.touch(intersected(box, Rect{0, 0, canvas.width(), canvas.height()}));
    log_ = c.log();
    if (log_ != nullptr) {
        log_->begin_part(box, hash, kind != PartKind::Plain, kind == PartKind::WholeVolatile);
        if (log_->measuring()) draw_ = false;
    }
    // A part is skipped by clip only when the clip is sealed and has the canvas's own size;
    // otherwise draw_ stays as it was.
    const TileRegion* clip = c.clip();
    if (draw_ && clip != nullptr && clip->sealed() && clip->width() == canvas.width() &&
        clip->height() == canvas.height())
        draw_ = clip->meets(box);
}

PartScope::~PartScope() {
    if (log_ != nullptr) log_->end_part();
}
