#include "mechanics/pressure_gauge.h"

#include <algorithm>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "document/vessels.h"

namespace {

// Beyond these the gauge's scale ends; the beaker's bound lets the reading
// pass the 190 px mark at which the drawing gives up the left column.
constexpr double kBeakerMax = 244;
constexpr double kCylinderMax = 200;
constexpr float kOverRange = 190;

// The probe at (px, py) is inside a container's gauge window.
template <class C>
bool probe_inside(const C& c, const VesselShape& v, int px, int py) {
    const VesselBox& g = v.gauge;
    return c.x + g.left < px && px < c.x + g.right && c.y + g.top < py && py < c.y + g.bottom;
}

// Reading of one gauge: the first upright container around the probe whose
// liquid surface lies above it gives depth below the surface x density.
float reading_at(const Scene& s, int px, int py) {
    const int nb = used_count(s.ShaoBei);
    for (int i = 0; i < nb; ++i) {
        const ShaoBeiRecord& b = s.ShaoBei[i];
        if (!(probe_inside(b, vessel::beaker, px, py) && b.state == 1)) continue;
        const double surface = double(b.y) + vessel::beaker.bottom - b.level;
        if (py > surface) {
            const double h = (double(b.level) + py - b.y - vessel::beaker.bottom) * b.liquid.density;
            return float(std::min(h, kBeakerMax));
        }
    }
    const int nc = used_count(s.LiangTong);
    for (int i = 0; i < nc; ++i) {
        const LiangTongRecord& c = s.LiangTong[i];
        if (!(probe_inside(c, vessel::cylinder, px, py) && c.state == 1)) continue;
        const double surface = double(c.y) + vessel::cylinder.bottom - c.level;
        if (py > surface) {
            const double h = (double(c.level) + py - c.y - vessel::cylinder.bottom) * c.liquid.density;
            return float(std::min(h, kCylinderMax));
        }
    }
    return 0;
}

void draw_gauge(DrawContext& ctx, const LianTongQiRecord& g) {
    Canvas& c = ctx.canvas.canvas();
    const float h = g.levelDiff;
    const int x = g.x, y = g.y;

    // The two columns of the U-tube: the pressure pushes the left one down
    // and the right one up by half the difference each.
    c.penColor = color::rgb(200, 0, 0);
    c.brushColor = color::rgb(200, 0, 0);
    c.brushStyle = BrushStyle::Solid;
    if (h < kOverRange) c.rectangle(x - 17, to_px(y - 8 + h * 0.5), x - 11, y + 85);
    c.rectangle(x + 18, to_px(y - 8 - h * 0.5), x + 12, y + 85);

    if (ctx.assets.LianTongQiPicture) c.draw(bounds(g).left, bounds(g).top, *ctx.assets.LianTongQiPicture);

    if (h > kOverRange) {
        c.brushColor = color::rgb(230, 230, 230);
        c.brushStyle = BrushStyle::Solid;
        c.font.name = "Arial";
        c.font.set_height(-12);
        c.font.style = 0;
        c.font.color = color::Red;
        c.text_out(x + 20, y - 114, text_in(Text::GaugeOverRange, ctx.scene.language));
    }

    // The hose: up from the probe, over a rounded corner, along the top and
    // down into the left tube at (x - 14, y - 114).
    const int px = g.probeX, py = g.probeY;
    const int R = x - 14;
    const int T = y - 124;
    c.penColor = color::rgb(180, 180, 200);
    c.penWidth = 5;
    c.move_to(px, py);
    c.line_to(px, T + 10);
    if (px < R)
        c.arc(px, T, px + 20, T + 20, px + 10, T, px, T + 10);
    else
        c.arc(px - 20, T, px, T + 20, px, T + 10, px - 10, T);
    if (px > R) {
        c.move_to(px - 10, T);
        c.line_to(R + 10, T);
        c.arc(R, T, R + 20, T + 20, R + 10, T, R, T + 10);
    } else {
        c.move_to(px + 10, T);
        c.line_to(R - 10, T);
        c.arc(R - 20, T, R, T + 20, R, T + 10, R - 10, T);
    }

    // The probe's membrane box.
    c.penColor = color::rgb(100, 100, 150);
    c.penWidth = 2;
    c.brushColor = color::rgb(235, 235, 235);
    c.brushStyle = BrushStyle::Solid;
    c.ellipse(px - 5, py - 5, px + 6, py + 6);
    c.brushStyle = BrushStyle::Clear;
    c.penWidth = 1;
}

}  // namespace

// Liquid pressure grows with depth and density (p = rho g h); the gauge shows
// it as the level difference of its columns, one pixel per pixel of water.
void step_pressure_gauges(Scene& s) {
    for (int g = 0; g < kScanSlots && s.LianTongQi[g].used != 0; ++g) {
        LianTongQiRecord& r = s.LianTongQi[g];
        r.levelDiff = 0;
        r.levelDiff = reading_at(s, r.probeX, r.probeY);
    }
}

void draw_LianTongQi(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    for_drawn_slots(s.LianTongQi, [](const LianTongQiRecord& g) { return g.used != 0; }, skip, only,
                    [&](int i) {
                        ctx.object(i);
                        draw_gauge(ctx, s.LianTongQi[i]);
                    });

    if (const int i = framed_slot(s, kind::Gauge, skip); i >= 0) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.LianTongQi[i]), FramePen::AsLeft);
        ctx.canvas.canvas().penWidth = 1;  // thin only after the frame
    }
}
