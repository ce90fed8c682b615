// Wood and stone blocks, the hot-air balloon and the submarine with its tank.
#include <algorithm>
#include <cmath>

#include "scene_json/pictures/kit.h"
#include "document/scene.h"

namespace kit {

namespace {

using namespace pal;

constexpr double kPi = 3.14159265358979323846;

// A repeatable pseudo-random value in 0..1 for a pixel (texture speckle).
double noise(double x, double y) {
    // The value depends only on the coordinates, with no stored seed, so a redrawn picture carries
    // the same speckle.
    const double v = std::sin(x * 12.9898 + y * 78.233) * 43758.5453;
    // Subtracting the floor, not truncating, keeps negative products in range as well: -2.3 gives
    // 0.7.
    return v - std::floor(v);
}

}  // namespace

Size wood_block_size(const Scene& s, int slot) {
    // The picture is 40 px high and 10 px wide per unit of the record's
    // `width` (the unit the cylinder's 4.0 limit is in, so a block it
    // accepts also fits between its walls), 10 to 200 px; a block without a
    // width gets the default 60 x 40.
    Size z{60, 40};
    // The slot is checked before it indexes the array, so a bad slot yields the default size
    // instead of an out-of-range read.
    if (slot < 0 || slot >= kSlots) return z;
    const float w = s.MuKuai[std::size_t(slot)].width;
    // Zero, negative, NaN and infinite widths keep the default 60. Otherwise a width of 6.2 gives
    // 62 px, and 0.4 gives 4, which is raised to 10.
    if (w > 0 && std::isfinite(w)) z.w = std::clamp(int(std::lround(w * 10.0)), 10, 200);
    return z;
}

Bitmap wood_block(const Scene& s, int slot) {
    // Taking the size from wood_block_size keeps the picture and the size reported to callers in
    // step.
    const Size z = wood_block_size(s, slot);
    Bitmap b = blank(z.w, z.h);
    Painter p(b, color::White);
    const double w = z.w, h = z.h;
    p.round_rect(0, 0, w, h, 2.5, rgb(98, 60, 26));
    p.round_rect(1, 1, w - 1, h - 1, 1.8, [=](double x, double y) {
        // The inner sines bend the rows into wavy grain, with g in 0..1. Cubing it below narrows
        // the dark rings: a middling 0.5 drops to 0.125. The mix factor thus stays within 0.15 to
        // 0.85.
        const double g = 0.5 + 0.5 * std::sin(y * 0.55 + 2.2 * std::sin(x * 0.045 + y * 0.03) + 0.8 * std::sin(x * 0.13));
        const double ring = std::pow(g, 3);
        return mix(rgb(222, 176, 114), rgb(170, 116, 60), 0.15 + 0.6 * ring + 0.1 * noise(x, y));
    });
    p.hline(2, int(w) - 3, 1, rgb(236, 198, 140));
    p.hline(2, int(w) - 3, int(h) - 2, rgb(140, 92, 44));
    p.vline(int(w) - 2, 2, int(h) - 3, rgb(150, 100, 50));
    return finish(b);
}

Bitmap stone() {
    // 54 x 54: an irregular grey stone resting on its flat underside (row 53).
    Bitmap b = blank(54, 54);
    Painter p(b, color::White);
    std::vector<P> outline, inner;
    for (int k = 0; k < 48; ++k) {
        const double a = k * 2 * kPi / 48;
        // The harmonics are whole multiples of the angle, so the outline closes without a jump
        // between the last point and the first.
        const double r = 24.5 + 2.0 * std::sin(3 * a + 1) + 1.3 * std::sin(5 * a + 2) + 0.8 * std::sin(7 * a);
        // A little taller than wide; the clamp flattens the underside.
        double x = 27 + r * std::cos(a), y = 28 + 1.12 * r * std::sin(a);
        x = std::clamp(x, 0.5, 53.5);
        // At k = 16 (120 degrees) r is about 26.75 and y would be about 53.95, so it is pinned to
        // 53.8. The top is cut at 0.8 in the same way.
        y = std::clamp(y, 0.8, 53.8);
        outline.push_back({x, y});
        // Shrinking the already clamped point makes the inner shape follow the flattened edge too.
        // The underside moves from 53.8 to about 52.5, which leaves a dark rim.
        inner.push_back({27 + (x - 27) * 0.95, 28 + (y - 28) * 0.95});
    }
    p.polygon(outline, rgb(56, 58, 62));
    p.polygon(inner, [](double x, double y) {
        const double light = 1.15 - 0.45 * std::hypot(x - 18, y - 16) / 40;
        const double n = noise(x, y);
        Color c = tone(rgb(140, 140, 136), light);
        if (n > 0.93) c = tone(c, 0.6);
        else if (n < 0.06) c = tone(c, 1.25);
        return c;
    });
    return finish(b);
}

Bitmap balloon() {
    // 82 x 110: striped envelope, burner, ropes and basket.
    Bitmap b = blank(82, 110);
    Painter p(b, color::White);
    const double cx = 41;
    // Half the envelope's width at row y, or -1 outside it, which the fills' h > 0 tests reject.
    // An elliptical dome meets a tapering skirt at y = 37, where both give 39.5; the skirt narrows
    // to 8 at y = 84.
    auto half = [](double y) {
        if (y < 1 || y > 84) return -1.0;
        if (y <= 37) return 39.5 * std::sqrt(std::max(0.0, 1 - std::pow((37 - y) / 36, 2)));
        const double t = (y - 37) / 47;
        return 39.5 * std::pow(std::cos(kPi / 2 * t), 0.9) + 8 * t;
    };
    p.fill(0, 0, 82, 86, [&](double x, double y) { const double h = half(y); return h > 0 && std::fabs(x - cx) <= h; },
           rgb(110, 30, 24));
    // Insetting by 1.2 px leaves the dark fill beneath visible as an outline.
    p.fill(0, 0, 82, 86, [&](double x, double y) { const double h = half(y); return h > 1.5 && std::fabs(x - cx) <= h - 1.2; },
           [&](double x, double y) {
               const double h = std::max(1.0, half(y));
               // The clamp keeps asin within its domain, and the floor of 1 on h avoids dividing
               // by a tiny width.
               const double u = std::clamp((x - cx) / h, -1.0, 1.0);
               // Equal angles around the envelope make the stripes narrower towards the sides. u =
               // -1 gives stripe 0, u = 0 gives 3 and u = 1 gives 7; a factor of 4 would put that
               // last edge into a ninth stripe.
               const int gore = int((std::asin(u) / (kPi / 2) + 1) * 3.999);
               const Color base = gore % 2 ? rgb(232, 186, 52) : rgb(208, 44, 40);
               const double light = 1.25 - 0.6 * std::hypot(x - 28, y - 20) / 60;
               return tone(base, light);
           });
    p.round_rect(32, 82, 51, 87, 1.5, rgb(100, 64, 30));
    p.ellipse(41.5, 90, 2.5, 3.5, rgb(240, 140, 30));
    p.ellipse(41.5, 91, 1.2, 2, rgb(252, 220, 90));
    const Color rope = rgb(90, 70, 44);
    p.line(33, 86, 30.5, 95, 1, rope);
    p.line(38, 86, 36.5, 95, 1, rope);
    p.line(45, 86, 46.5, 95, 1, rope);
    p.line(50, 86, 52.5, 95, 1, rope);
    p.round_rect(28.5, 94, 54.5, 109.5, 2, rgb(92, 58, 24));
    p.round_rect(29.5, 95, 53.5, 108.5, 1.5, [](double x, double y) {
        // Halving the pixel coordinates first makes each check of the weave 2 x 2 px.
        const bool weave = (int(x) / 2 + int(y) / 2) % 2 == 0;
        return weave ? rgb(196, 146, 78) : rgb(168, 118, 56);
    });
    p.hline(30, 53, 97, rgb(120, 80, 36));
    return finish(b);
}

namespace {

Bitmap tank() {
    // 343 x 226: glass tank, water surface on row 14, sand floor near row 212.
    Bitmap b = blank(343, 226);
    Painter p(b, color::White);
    p.round_rect(0, 2, 343, 226, 3, GlassEdge);
    p.round_rect(1, 2, 342, 225, 2, GlassWall);
    // The inside goes back to white before the water is painted, so the rows above the surface
    // stay white.
    p.rect(5, 0, 337, 219, color::White);
    p.vline(4, 3, 219, GlassMid);
    p.vline(338, 3, 219, GlassMid);
    p.hline(5, 337, 220, GlassMid);
    p.ellipse(2.5, 2.5, 2.5, 2.2, GlassEdge);
    p.ellipse(340.5, 2.5, 2.5, 2.2, GlassEdge);
    // Water.
    p.rect(5, 14, 337, 219, rgb(150, 204, 228));
    p.fill(5, 14, 338, 220, [](double, double) { return true; }, [](double x, double y) {
        const Color c = mix(rgb(156, 210, 234), rgb(84, 146, 188), (y - 14) / 206);
        return tone(c, 1.0 + 0.04 * std::sin(x * 0.05 + y * 0.02));
    });
    p.hline(5, 337, 14, rgb(110, 170, 206));
    p.hline(5, 337, 15, rgb(190, 226, 242));
    // Sand with pebbles and weed.
    p.fill(5, 200, 338, 220, [](double x, double y) { return y >= 211 + 2.5 * std::sin(x * 0.045); },
           [](double x, double y) { return tone(rgb(204, 184, 132), 0.9 + 0.2 * noise(x, y)); });
    for (int k = 0; k < 14; ++k) {
        // Sines stand in for random scatter: the pebbles are 23.3 px apart, shifted by up to 7 px,
        // and land in the same places each time.
        const double x = 18 + k * 23.3 + 7 * std::sin(k * 1.7), y = 214 + 2 * std::sin(k * 2.3);
        p.ellipse(x, y, 3 + (k % 3), 2 + (k % 2), tone(rgb(150, 140, 120), 0.8 + 0.1 * (k % 4)));
    }
    for (int s = 0; s < 2; ++s) {
        const double bx = s == 0 ? 24 : 318;
        for (int k = 0; k < 3; ++k) {
            std::vector<P> blade;
            const double h = 34 + 10 * k, x0 = bx + (k - 1) * 5;
            // Each blade is rooted at y = 214, inside the sand, and rises 34, 44 or 54 px; k in
            // the phase makes neighbours bend differently.
            for (int j = 0; j <= 10; ++j) blade.push_back({x0 + 4 * std::sin(j * 0.7 + k), 214 - h * j / 10});
            p.polyline(blade, 2.2, rgb(60, 130, 70));
        }
    }
    // Depth scale on the right-hand glass.
    for (int d = 0; d <= 20; ++d) {
        const int row = 14 + d * 10;
        p.hline(331, d % 5 == 0 ? 337 : 334, row, rgb(40, 70, 100));
    }
    return b;
}

Bitmap submarine() {
    // 208 x 45: hull along rows 16..44, sail on top, rudder and propeller
    // at the right-hand stern.
    Bitmap b = blank(208, 45);
    Painter p(b, color::White);
    const double cy = 30.5;
    // Half the hull's height at column x, or -1 beyond its ends. The rounded bow reaches 14 at x =
    // 30, the middle stays at 14, and the stern tapers from 14 at x = 150 to 5 at x = 197.
    auto half = [](double x) {
        if (x < 4 || x > 197) return -1.0;
        if (x < 30) return 14 * std::sqrt(std::max(0.0, 1 - std::pow((30 - x) / 26, 2)));
        if (x < 150) return 14.0;
        return 14 - 9 * std::pow((x - 150) / 47, 1.5);
    };
    // Rudder and propeller behind the hull.
    p.polygon({{186, 16}, {196, 16}, {204, 28}, {204, 33}, {196, 44}, {186, 44}, {190, 30}}, rgb(40, 48, 58));
    p.ellipse(203.5, 30.5, 3.5, 9, rgb(150, 120, 50));
    p.ellipse(203.5, 30.5, 1.5, 6, rgb(200, 170, 80));
    // Sail and periscope.
    p.line(104, 0.5, 104, 6, 1.6, rgb(40, 48, 58));
    p.round_rect(101, 0, 108, 2.5, 1, rgb(40, 48, 58));
    p.polygon({{82, 18}, {86, 4}, {114, 4}, {120, 18}}, rgb(40, 48, 58));
    p.polygon({{83.5, 18}, {87, 5}, {113, 5}, {118.5, 18}}, [](double, double y) {
        return mix(rgb(120, 140, 160), rgb(76, 94, 114), (y - 5) / 13);
    });
    p.line(78, 11, 124, 11, 2, rgb(50, 60, 72));
    // Hull.
    p.fill(0, 16, 198, 45, [&](double x, double y) { const double h = half(x); return h > 0 && std::fabs(y - cy) <= h; },
           rgb(34, 42, 52));
    p.fill(0, 16, 198, 45, [&](double x, double y) { const double h = half(x); return h > 1.3 && std::fabs(y - cy) <= h - 1.2; },
           [&](double x, double y) {
               // t runs from about -1 at the deck to 1 at the keel, so the tone falls from about
               // 1.2 to 0.5.
               const double t = (y - cy) / std::max(1.0, half(x));
               const Color c = y > cy + 7 ? rgb(150, 46, 40) : rgb(96, 116, 138);
               return tone(c, 1.2 - 0.35 * (t + 1));
           });
    p.line(8, cy + 7, 190, cy + 7, 1, rgb(60, 30, 30));
    for (int k = 0; k < 6; ++k) {
        // The centres run from 40 to 150, within the hull's full-height stretch.
        const double x = 40 + k * 22;
        p.ellipse(x, cy - 2, 3.2, 3.2, rgb(30, 36, 44));
        p.ellipse(x, cy - 2, 2.2, 2.2, rgb(232, 216, 140));
    }
    return b;
}

}  // namespace

// The two drawing helpers return raw bitmaps, so finish is applied here. An index other than 0 or
// 1 gives an empty bitmap.
Bitmap submarine_part(int i) {
    if (i == 0) return finish(tank());
    if (i == 1) return finish(submarine());
    return Bitmap();
}

}  // namespace kit
