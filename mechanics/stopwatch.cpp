#include "mechanics/stopwatch.h"

#include <cmath>
#include <numbers>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "render/smooth_line.h"
#include "platform/platform.h"


namespace {

constexpr double kDegree = std::numbers::pi / 180;

}  // namespace

// A running watch shown takes its time from the clock.
void advance_Ting_Biao(VisualContext& v, int skip, int /*only*/) {
    TingBiaoRecord& w = v.scene.Ting_Biao;
    if (w.used != 1 || skip != -1) return;
    if (w.running == 1) w.elapsedMs = float(double(v.platform.clock_ms()) - w.startClock);
}

// The large dial turns once in 30 s (1.2 degrees per tenth of a second), the
// small one once in 15 min (2.4 degrees per 6 s); both hands jump in steps.
void draw_Ting_Biao(DrawContext& ctx, int skip, int /*only*/) {
    const Scene& s = ctx.scene;
    const TingBiaoRecord& w = s.Ting_Biao;
    if (w.used != 1 || skip != -1) return;
    Canvas& c = ctx.canvas.canvas();
    const int x = w.x, y = w.y;

    if (ctx.assets.TingBiaoPicture) c.draw(bounds(w).left, bounds(w).top, *ctx.assets.TingBiaoPicture);
    // Whole milliseconds; a time no integer holds shows as 0.
    const double ms = std::trunc(double(w.elapsedMs) + 0.2);
    const long long t = std::isfinite(ms) && std::fabs(ms) < 9e15 ? (long long)ms : 0;

    // Large hand: thick near the hub, thin at the tip.
    const double A = (double(t / 100) * 1.2 - 90) * kDegree;
    const int cx = x - 1, cy = y + 15;
    auto at = [&](double r) {
        return Point{to_px(r * std::cos(A) + cx), to_px(r * std::sin(A) + cy)};
    };
    c.penColor = color::rgb(21, 1, 133);
    c.move_to(cx, cy);
    c.penWidth = 5;
    Point p = at(25);
    c.line_to(p.x, p.y);
    c.penWidth = 3;
    p = at(55);
    c.line_to(p.x, p.y);
    c.penWidth = 1;
    p = at(90);
    c.line_to(p.x, p.y);

    // Small hand.
    const double B = (double(t / 6000) * 2.4 - 90) * kDegree;
    c.penColor = color::Red;
    c.penWidth = 1;
    const int sx = x - 2, sy = y - 28;
    draw_smooth_line(c, float(sx), float(sy), float(to_px(25 * std::cos(B) + sx)),
                     float(to_px(25 * std::sin(B) + sy)), color::Black);

    if (is_framed(s, kind::Stopwatch, skip)) draw_selection_frame(ctx, bounds(w), FramePen::AsLeft);
}
