/*
 * Decides whether the selection belongs to the kind being drawn, and outlines it with pen and
 * brush settings that stay on the canvas.
 */
#include "render/selection_frame.h"

#include "document/scene.h"
#include "document/slots.h"
#include "platform/bitmap.h"
#include "render/draw_context.h"

bool is_framed(const Scene& s, int kind, int skip) { return s.selKind == kind && s.selIndex != skip; }

int framed_slot(const Scene& s, int kind, int skip, int slots) {
    // With skip 3, a selected slot 3 gives -1, so no frame appears at its old place.
    return is_framed(s, kind, skip) && in_table(s.selIndex, slots) ? s.selIndex : -1;
}

void draw_selection_frame(DrawContext& ctx, const Rect& box, FramePen pen) {
    Canvas& c = ctx.canvas.canvas();
    c.brushStyle = BrushStyle::Clear;
    c.penColor = color::Red;
    if (pen == FramePen::Thin) c.penWidth = 1;
    c.rectangle(box.left, box.top, box.right, box.bottom);
}
