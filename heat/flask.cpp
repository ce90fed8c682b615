#include "heat/flask.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "document/scene.h"

// Start-up loads no flask picture, so a flask shows only its selection
// frame; it can still be picked up and carried.
void draw_ShaoPing(DrawContext& ctx, int skip, int) {
    const Scene& s = ctx.scene;
    if (s.selKind == kind::Flask && s.selIndex != skip && s.selIndex >= 0 && s.selIndex < kSlots &&
        used(s.ShaoPing[s.selIndex])) {
        const ShaoPingRecord& f = s.ShaoPing[s.selIndex];
        Canvas& c = ctx.canvas.canvas();
        c.brushStyle = BrushStyle::Clear;
        c.penColor = color::Red;
        c.penWidth = 1;
        c.rectangle(f.x - 60, f.y - 111, f.x + 61, f.y + 111);
    }
}
