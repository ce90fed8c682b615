// Pulleys. The drawing code runs its rope lines to fixed points of these
// pictures: the fixed pulley's wheel has its rope groove 19.5 px around
// (37.5, 33), the movable pulley's 19.5 px around (19.5, 20); the built-in
// loads and hook weights hang from the hooks at the bottom of the moving
// parts. The rope over (or under) a wheel is part of the picture, since
// the drawing code draws only the straight runs.
#include <cmath>
#include <string>

#include "scene_json/pictures/kit.h"

namespace kit {

namespace {

using namespace pal;

constexpr double kPi = 3.14159265358979323846;
const Color kRope = rgb(36, 26, 16);

void wheel(Painter& p, double cx, double cy, double r) {
    p.ellipse(cx, cy, r + 1.5, r + 1.5, SteelDark);
    p.ellipse(cx, cy, r + 0.5, r + 0.5, [=](double x, double y) {
        const double a = std::atan2(y - cy, x - cx);
        return tone(rgb(150, 158, 170), 0.95 + 0.3 * std::cos(a + 3 * kPi / 4));
    });
    p.ring(cx, cy, r - 1.5, r - 1.5, 1.0, rgb(90, 96, 108));
    p.ellipse(cx, cy, r - 3.5, r - 3.5, [=](double x, double y) {
        const double d = std::hypot(x - cx + r * 0.3, y - cy + r * 0.3) / r;
        return tone(rgb(176, 184, 196), 1.15 - 0.4 * d);
    });
    for (int k = 0; k < 3; ++k) {
        const double a = k * kPi / 3 + kPi / 6;
        p.line(cx - std::cos(a) * (r - 4), cy - std::sin(a) * (r - 4), cx + std::cos(a) * (r - 4),
               cy + std::sin(a) * (r - 4), std::max(1.5, r * 0.12), rgb(120, 128, 140));
    }
    p.ellipse(cx, cy, r * 0.28 + 1, r * 0.28 + 1, SteelDark);
    p.ellipse(cx, cy, r * 0.28, r * 0.28, rgb(190, 198, 208));
    p.ellipse(cx, cy, 1.6, 1.6, SteelDark);
}

// A strap plate in front of the wheels, from y0 to y1 on column cx.
void strap(Painter& p, double cx, double y0, double y1, double w) {
    p.round_rect(cx - w / 2 - 1, y0, cx + w / 2 + 1, y1, 2, SteelDark);
    p.round_rect(cx - w / 2, y0 + 1, cx + w / 2, y1 - 1, 1.5, [=](double x, double) {
        return metal(rgb(120, 130, 146), (x - cx + w / 2) / w);
    });
}

void ceiling_bar(Painter& p, double w) {
    p.round_rect(0.5, 0.5, w - 0.5, 7.5, 2.5, rgb(60, 40, 22));
    p.round_rect(1.5, 1.5, w - 1.5, 6.5, 1.5, [](double, double y) { return mix(rgb(170, 120, 70), rgb(130, 86, 44), y / 7); });
    for (double x = 4; x < w - 3; x += 6) p.line(x, 6.5, x + 3, 1.5, 0.8, rgb(110, 72, 36));
}

// A J hook hanging from (x, y0): its bend's bottom on row `bottom`.
void bottom_hook(Painter& p, double x, double y0, double bottom) {
    const double r = 3.0;
    p.line(x, y0, x, bottom - r, 2.2, SteelDark);
    p.arc(x + r, bottom - r, r, 0, 180, 2.2, SteelDark);
    p.line(x + 2 * r, bottom - r, x + 2 * r, bottom - 2 * r, 2.2, SteelDark);
}

Bitmap fixed_fixture() {
    // 77 x 56.
    Bitmap b = blank(77, 56);
    Painter p(b, color::White);
    const double cx = 37.5, cy = 33;
    wheel(p, cx, cy, 19.5);
    p.arc(cx, cy, 19.5, 180, 360, 1.3, kRope);
    ceiling_bar(p, 77);
    strap(p, cx, 6, cy + 5, 6);
    p.ellipse(cx, cy, 3, 3, SteelDark);
    p.ellipse(cx, cy, 1.5, 1.5, rgb(210, 216, 224));
    return b;
}

Bitmap top_block(int wheels) {
    // 77 x 72 (one wheel) or 77 x 106 (two wheels one above the other).
    const int h = wheels == 1 ? 72 : 106;
    Bitmap b = blank(77, h);
    Painter p(b, color::White);
    const double cx = 38.5;
    const double r = wheels == 1 ? 19 : 17;
    std::vector<double> ys = wheels == 1 ? std::vector<double>{27} : std::vector<double>{32, 70};
    for (double y : ys) wheel(p, cx, y, r);
    ceiling_bar(p, 77);
    strap(p, cx, 6, h - 9, 7);
    for (double y : ys) {
        p.ellipse(cx, y, 3, 3, SteelDark);
        p.ellipse(cx, y, 1.5, 1.5, rgb(210, 216, 224));
    }
    // Eye for the rope's fixed end.
    p.ring(cx, h - 5.5, 4.5, 4.5, 1.8, SteelDark);
    return b;
}

Bitmap movable_pulley() {
    // 40 x 56: wheel 19.5 px around (19.5, 20) with the rope under it; its
    // hook's bend on row 53 carries the load.
    Bitmap b = blank(40, 56);
    Painter p(b, color::White);
    const double cx = 19.5, cy = 20;
    wheel(p, cx, cy, 18);
    p.arc(cx, cy, 19.3, 0, 180, 1.3, kRope);
    strap(p, cx, cy - 4, 48, 6);
    p.ellipse(cx, cy, 3, 3, SteelDark);
    p.ellipse(cx, cy, 1.5, 1.5, rgb(210, 216, 224));
    bottom_hook(p, cx, 47, 54.5);
    return b;
}

Bitmap moving_block(int wheels) {
    // 40 x 71 (one wheel) or 40 x 108 (two), hook bend at the bottom.
    const int h = wheels == 1 ? 71 : 108;
    Bitmap b = blank(40, h);
    Painter p(b, color::White);
    // Centred on the pulley's x, where the load and hook weights hang.
    const double cx = 20;
    const double r = wheels == 1 ? 15.5 : 16;
    std::vector<double> ys = wheels == 1 ? std::vector<double>{20} : std::vector<double>{22, 61};
    for (double y : ys) wheel(p, cx, y, r);
    strap(p, cx, ys.front() - 4, h - 12, 6);
    for (double y : ys) {
        p.ellipse(cx, y, 3, 3, SteelDark);
        p.ellipse(cx, y, 1.5, 1.5, rgb(210, 216, 224));
    }
    bottom_hook(p, cx, h - 13, h - 1.5);
    return b;
}

Bitmap movable_fixture() {
    // 56 x 10: the bar that holds the rope's fixed end at (16, 5).
    Bitmap b = blank(56, 10);
    Painter p(b, color::White);
    ceiling_bar(p, 56);
    p.ring(16.5, 6.5, 3, 3, 1.5, SteelDark);
    return b;
}

Bitmap load_link() {
    // 7 x 9: the rope ties on at the top, the load hangs at the bottom.
    Bitmap b = blank(7, 9);
    Painter p(b, color::White);
    p.ring(3.5, 4.5, 3.2, 4.2, 1.6, SteelDark);
    return b;
}

Bitmap iron_load(int w, int h, const std::string& label) {
    Bitmap b = blank(w, h);
    Painter p(b, color::White);
    const double cx = w / 2.0;
    p.ring(cx, 4.5, 4, 4, 2, SteelDark);
    p.polygon({{3, 9}, {w - 3.0, 9}, {w - 0.5, h - 0.5}, {0.5, h - 0.5}}, rgb(30, 32, 36));
    p.polygon({{4, 10}, {w - 4.0, 10}, {w - 1.5, h - 1.5}, {1.5, h - 1.5}}, [w](double x, double y) {
        const double speck = std::sin(x * 12.9898 + y * 78.233) * 43758.5453;
        const double n = speck - std::floor(speck);
        return tone(metal(rgb(92, 96, 104), x / w), 0.95 + 0.1 * n);
    });
    p.text(int(cx), h / 2 - 2, label, 10, rgb(226, 228, 232), 1, true);
    return b;
}

Bitmap bucket() {
    // 49 x 44: a pail of sand on its handle.
    Bitmap b = blank(49, 44);
    Painter p(b, color::White);
    p.arc(24.5, 17, 15.5, 180, 360, 1.6, SteelDark);
    p.polygon({{3, 15}, {46, 15}, {41, 43.5}, {8, 43.5}}, SteelDark);
    p.polygon({{4.5, 16}, {44.5, 16}, {40, 42.5}, {9, 42.5}}, [](double x, double) { return metal(rgb(160, 170, 180), (x - 4) / 41); });
    p.ellipse(24.5, 16, 21, 2.5, rgb(196, 170, 120));
    p.hline(6, 43, 24, rgb(110, 118, 130));
    p.hline(8, 41, 38, rgb(110, 118, 130));
    p.text(24, 26, "20kg", 10, rgb(30, 34, 44), 1, true);
    p.ellipse(9, 17, 1.8, 1.8, SteelDark);
    p.ellipse(40, 17, 1.8, 1.8, SteelDark);
    return b;
}

}  // namespace

Bitmap pulley_part(int i) {
    switch (i) {
        case 0: return finish(fixed_fixture());
        case 1: return finish(top_block(1));
        case 2: return finish(top_block(2));
        case 3: return finish(movable_pulley());
        case 4: return finish(moving_block(1));
        case 5: return finish(moving_block(2));
        case 6: return finish(movable_fixture());
        case 7: return finish(load_link());
        case 8: return finish(iron_load(41, 56, "500kg"));
        case 9: return finish(iron_load(41, 44, "200kg"));
        case 10: return finish(bucket());
        default: return Bitmap();
    }
}

}  // namespace kit
