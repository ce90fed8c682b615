// Alcohol lamp and iron stand. The lamp's wick tip is at (51, 2) of the
// body picture, where the flame stands; the cap covers wick and collar.
// The stand's ring and clamp grip the rod at columns 23..30 of their
// pictures (the rod's place on the base).
#include <cmath>

#include "scene_json/pictures/kit.h"

namespace kit {

namespace {

using namespace pal;

constexpr double kPi = 3.14159265358979323846;

// Half-width of the lamp bottle at height y (rows 16..83), centred on 51.5.
double bottle_half(double y) {
    if (y < 16 || y > 83.5) return -1;
    if (y < 24) return 13;
    if (y < 46) return 13 + 33 * std::sin(kPi / 2 * (y - 24) / 22);
    if (y < 74) return 46 + 2 * std::sin(kPi * (y - 46) / 28);
    const double r = 9.5, d = y - 74;
    return d > r ? -1 : 48 - r + std::sqrt(r * r - d * d);
}

Bitmap lamp_body() {
    // 102 x 84.
    Bitmap b = blank(102, 84);
    Painter p(b, color::White);
    const double cx = 51.5;
    auto inside = [cx](double inset) {
        return [cx, inset](double x, double y) {
            const double h = bottle_half(y - (inset > 0 ? 0 : 0));
            if (h < 0) return false;
            if (inset > 0 && (y < 16 + inset || y > 83.5 - inset)) return false;
            return std::fabs(x - cx) <= h - inset;
        };
    };
    p.fill(0, 16, 102, 84, inside(0), GlassEdge);
    p.fill(0, 16, 102, 84, inside(1.2), GlassWall);
    // The inside: see-through above the alcohol.
    for (int y = 0; y < 84; ++y)
        for (int x = 0; x < 102; ++x)
            if (inside(2.6)(x + 0.5, y + 0.5)) p.set(x, y, color::White);
    // Alcohol, its surface on row 50.
    p.fill(0, 50, 102, 84, [&](double x, double y) { return y >= 50 && inside(2.6)(x, y); },
           [](double, double y) { return mix(rgb(196, 220, 236), rgb(160, 196, 222), (y - 50) / 32); });
    p.hline(int(cx - bottle_half(50) + 3), int(cx + bottle_half(50) - 3), 50, rgb(120, 160, 196));
    // Wick strand down into the alcohol.
    p.round_rect(49, 18, 54, 79, 1.5, rgb(150, 132, 100));
    p.round_rect(50, 18, 53, 78, 1, rgb(226, 214, 186));
    // Reflection on the glass.
    p.arc(cx, 62, 38, 196, 236, 2.2, rgb(214, 228, 240));
    // Collar and wick tube.
    p.round_rect(35, 8, 68, 19, 2.5, rgb(90, 84, 70));
    p.round_rect(36, 9, 67, 18, 2, [](double x, double) { return metal(rgb(218, 212, 194), (x - 36) / 31); });
    p.round_rect(46, 3, 57, 10, 1, SteelDark);
    p.round_rect(47, 4, 56, 9, 0.5, Steel);
    p.round_rect(48, 0, 55, 6, 2, rgb(70, 60, 46));
    p.round_rect(49, 1, 54, 6, 1.5, rgb(200, 188, 160));
    p.hline(49, 54, 1, rgb(90, 76, 60));
    return b;
}

Bitmap lamp_cap() {
    // 29 x 40: a glass cap over the wick and collar.
    Bitmap b = blank(29, 40);
    Painter p(b, color::White);
    auto shape = [](double inset) {
        return [inset](double x, double y) {
            const double cx = 14.5, top = 0.5 + inset, r = 13.5 - inset;
            if (y > 40 - inset * 0.5 || std::fabs(x - cx) > r) return false;
            if (y >= top + r) return true;
            const double dy = y - (top + r);
            return (x - cx) * (x - cx) + dy * dy <= r * r;
        };
    };
    p.fill(0, 0, 29, 40, shape(0), GlassEdge);
    p.fill(0, 0, 29, 40, shape(1.3), [](double x, double y) {
        return mix(metal(rgb(176, 204, 222), x / 29), rgb(150, 184, 208), y / 80);
    });
    p.arc(14.5, 14, 9, 200, 250, 2, rgb(222, 234, 244));
    p.line(6.5, 16, 6.5, 34, 1.6, rgb(206, 222, 236));
    p.hline(2, 26, 36, GlassMid);
    return b;
}

void boss(Painter& p) {
    // The clamp head around the rod (columns 23..30) with its thumb screw.
    p.round_rect(0.5, 5, 5.5, 22, 1.5, Iron);
    p.round_rect(1.5, 6, 4.5, 21, 1, rgb(130, 136, 146));
    p.round_rect(4, 11, 18, 16, 1, Iron);
    p.fill(5, 12, 17, 15, [](double, double) { return true; }, [](double, double y) { return metal(Steel, (y - 12) / 3); });
    p.round_rect(17, 1.5, 37, 25.5, 3, rgb(36, 38, 44));
    p.round_rect(18, 2.5, 36, 24.5, 2, [](double x, double) { return metal(rgb(96, 102, 112), (x - 18) / 18); });
    p.hline(19, 35, 13, rgb(60, 64, 72));
}

// The ring's axis, the column a beaker on the ring and a thermometer in the
// clamp are centred on (the stand's x + 16 where the player draws them).
constexpr double kAxis = 112;
// Half the width of the beaker that stands on the ring: the back of the ring
// lies behind its glass there.
constexpr double kGlassHalf = 51;

Bitmap stand_ring() {
    // 177 x 27; the ring's front edge lies about row 18-22.
    Bitmap b = blank(177, 27);
    Painter p(b, color::White);
    p.round_rect(36, 11, 52, 16, 1.5, Iron);
    p.fill(37, 12, 51, 15, [](double, double) { return true; }, [](double, double y) { return metal(rgb(110, 116, 126), (y - 12) / 3); });
    // The ring seen a little from above: its far half thinner and in shade,
    // and hidden where the beaker's glass stands in front of it (the picture
    // is drawn over the beaker).
    const double cx = kAxis, cy = 14.5, rx = 61, ry = 9;
    auto in_ring = [=](double x, double y, double grow) {
        if (y < cy && std::fabs(x - cx) < kGlassHalf) return false;
        const double t = y < cy ? 2.6 : 4.2;
        const double u = (x - cx) / (rx + grow), v = (y - cy) / (ry + grow);
        const double a = (x - cx) / (rx - t - grow), c = (y - cy) / (ry - t - grow);
        return u * u + v * v <= 1 && a * a + c * c > 1;
    };
    p.fill(cx - rx, cy - ry, cx + rx, cy + ry, [&](double x, double y) { return in_ring(x, y, 0); }, rgb(36, 38, 44));
    p.fill(cx - rx, cy - ry, cx + rx, cy + ry, [&](double x, double y) { return in_ring(x, y, -0.8); },
           [=](double, double y) { return y > cy ? mix(rgb(150, 156, 168), rgb(96, 100, 110), (y - cy) / ry) : rgb(84, 88, 98); });
    boss(p);
    return b;
}

Bitmap stand_clamp() {
    // 177 x 27: a rod out to a pair of cork-lined jaws around the ring's
    // axis, so that what the clamp holds stands over the ring's centre.
    Bitmap b = blank(177, 27);
    Painter p(b, color::White);
    const double cx = kAxis, cy = 13.5;
    p.round_rect(36, 11, cx - 9, 16, 2, Iron);
    p.fill(37, 12, cx - 10, 15, [](double, double) { return true; }, [](double, double y) { return metal(rgb(110, 116, 126), (y - 12) / 3); });
    p.arc(cx, cy, 11, 35, 325, 3.4, rgb(36, 38, 44));
    p.arc(cx, cy, 11, 35, 325, 1.4, rgb(128, 134, 146));
    p.round_rect(cx - 10, 4.5, cx + 6, 8, 1.5, rgb(120, 80, 44));
    p.round_rect(cx - 10, 19, cx + 6, 22.5, 1.5, rgb(120, 80, 44));
    p.round_rect(cx - 6, 0, cx + 2, 3.5, 1, Iron);
    p.line(cx - 2, 3, cx - 2, 5, 2, Iron);
    boss(p);
    return b;
}

}  // namespace

Bitmap lamp_part(int i) {
    if (i == 0) return finish(lamp_body());
    if (i == 1) return finish(lamp_cap());
    return Bitmap();
}

Bitmap iron_stand_part(int i) {
    switch (i) {
        case 0: {
            // 174 x 11: the heavy foot plate; the rod stands on columns 14..21.
            Bitmap b = blank(174, 11);
            Painter p(b, color::White);
            p.round_rect(0.5, 0.5, 173.5, 11, 2.5, rgb(30, 32, 36));
            p.round_rect(1.5, 1.5, 172.5, 10, 1.5, [](double, double y) { return mix(rgb(120, 126, 136), Iron, y / 5); });
            p.hline(3, 170, 2, rgb(150, 156, 166));
            return finish(b);
        }
        case 1: {
            // 8 x 374: the rod, standing on the base's top row.
            Bitmap b = blank(8, 374);
            Painter p(b, color::White);
            p.round_rect(0, 0, 8, 374, 3, rgb(40, 44, 52));
            p.round_rect(1, 1, 7, 373, 2, [](double x, double) { return metal(rgb(150, 158, 170), (x - 1) / 6); });
            return finish(b);
        }
        case 2: return finish(stand_ring());
        case 3: return finish(stand_clamp());
        default: return Bitmap();
    }
}

}  // namespace kit
