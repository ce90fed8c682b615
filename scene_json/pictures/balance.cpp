// The beam balance, its six weights and the weight box. The beam turns about
// (147, 16) of its picture and carries the rider scale (30 px per gram, zero
// 68 px left of the pivot) and the nut's threaded rod on the right; the pans
// carry their load on row 10; the weights are brass with their masses
// stamped on.
#include <cmath>
#include <string>

#include "scene_json/pictures/kit.h"
#include "document/scene.h"

namespace kit {

namespace {

using namespace pal;

constexpr double kPi = 3.14159265358979323846;

Bitmap balance_base() {
    // 348 x 50, the column enters at column 174.
    Bitmap b = blank(348, 50);
    Painter p(b, color::White);
    for (int fx : {24, 323}) {
        p.round_rect(fx - 9, 40, fx + 10, 50, 2, SteelDark);
        p.round_rect(fx - 8, 41, fx + 9, 49, 1.5, [fx](double x, double) { return metal(Steel, (x - fx + 8) / 17); });
        for (int x = fx - 6; x <= fx + 7; x += 2) p.vline(x, 42, 47, rgb(108, 116, 128));
    }
    p.polygon({{10, 6}, {338, 6}, {346, 14}, {346, 41}, {2, 41}, {2, 14}}, rgb(30, 36, 46));
    p.polygon({{11, 7}, {337, 7}, {345, 14.5}, {345, 40}, {3, 40}, {3, 14.5}}, [](double, double y) {
        return mix(rgb(84, 96, 116), Enamel, (y - 7) / 12);
    });
    p.hline(12, 336, 8, rgb(120, 132, 150));
    p.hline(4, 344, 18, rgb(170, 178, 190));
    p.hline(4, 344, 19, rgb(110, 118, 130));
    p.text(174, 24, say(Text::BalanceRating), 11, rgb(210, 214, 222), 1, false, "宋体");
    // Collar where the column stands.
    p.round_rect(160, 0, 189, 9, 2, SteelDark);
    p.round_rect(161, 1, 188, 8, 1.5, [](double x, double) { return metal(Steel, (x - 161) / 27); });
    return b;
}

Bitmap balance_column() {
    // 54 x 196, the pivot at (27, 142), the pointer's root at (27, 129);
    // the index plate spans the pointer tip's sweep of +/- 5 degrees.
    Bitmap b = blank(54, 196);
    Painter p(b, color::White);
    const double px = 27.5, py = 129.5;
    p.round_rect(21, 14, 34, 196, 2, SteelDark);
    p.fill(22, 14, 33, 196, [](double, double) { return true; }, [](double x, double) { return metal(Steel, (x - 22) / 11); });
    p.round_rect(16, 132, 39, 152, 2, SteelDark);
    p.round_rect(17, 133, 38, 151, 1.5, [](double x, double) { return metal(Steel, (x - 17) / 21); });
    p.round_rect(17, 180, 38, 196, 2, SteelDark);
    p.round_rect(18, 181, 37, 195, 1.5, [](double x, double) { return metal(Steel, (x - 18) / 19); });
    // Index plate: a band of the circle the pointer tip describes.
    auto band = [&](double r0, double r1, double half, Color c) {
        p.fill(0, 0, 54, 30, [=](double x, double y) {
            const double dx = x - px, dy = y - py;
            const double r = std::hypot(dx, dy);
            const double a = std::atan2(dx, -dy) * 180 / kPi;
            return r >= r0 && r <= r1 && std::fabs(a) <= half;
        }, c);
    };
    band(110, 125, 9, SteelDark);
    band(111, 124, 8.3, Ivory);
    for (int d = -5; d <= 5; ++d) {
        const double a = d * kPi / 180;
        const double r0 = d == 0 ? 112 : d % 5 == 0 ? 113.5 : 116;
        p.line(px + std::sin(a) * r0, py - std::cos(a) * r0, px + std::sin(a) * 123, py - std::cos(a) * 123,
               d == 0 ? 1.2 : 0.9, Ink);
    }
    return b;
}

Bitmap balance_beam() {
    // 352 x 32, pivot (147, 16).
    Bitmap b = blank(352, 32);
    Painter p(b, color::White);
    // Threaded rod for the nut (row 24 is its axis) and its end cap.
    p.round_rect(290, 22, 350, 27, 1, SteelDark);
    for (int x = 291; x < 349; ++x) p.vline(x, 23, 25, x % 2 ? rgb(176, 184, 194) : rgb(120, 128, 140));
    p.round_rect(346, 20, 352, 29, 2, SteelDark);
    p.round_rect(347, 21, 351, 28, 1.5, Steel);
    // Tapered main bar.
    const std::vector<P> bar = {{2, 18}, {140, 14.5}, {155, 14.5}, {296, 18}, {296, 27}, {155, 30}, {140, 30}, {2, 27}};
    p.polygon(bar, SteelDark);
    p.polygon({{3, 19}, {140, 15.5}, {155, 15.5}, {295, 19}, {295, 26}, {155, 29}, {140, 29}, {3, 26}},
              [](double, double y) { return metal(rgb(172, 180, 192), (y - 15) / 15); });
    // Rider scale: 0 to 5 g, 0.2 g divisions.
    p.round_rect(70, 19, 246, 28, 1, rgb(96, 90, 70));
    p.rect(71, 20, 245, 27, Ivory);
    for (int k = 0; k <= 25; ++k) {
        const int x = 79 + 6 * k;
        const int top = k % 5 == 0 ? 21 : k % 5 == 2 || k % 5 == 3 ? 25 : 24;
        p.vline(x, top, 27, Ink);
        if (k % 5 == 0) p.tiny(x + 2, 20, std::to_string(k / 5), Ink);
    }
    p.tiny(238, 21, "g", Ink);
    // Knife-edge studs that carry the pans.
    for (int sx : {24, 270}) {
        p.polygon({{sx - 2.5, 11}, {sx + 3.5, 11}, {sx + 4.5, 19}, {sx - 3.5, 19}}, SteelDark);
        p.polygon({{sx - 1.5, 12}, {sx + 2.5, 12}, {sx + 3.2, 18}, {sx - 2.2, 18}}, Steel);
    }
    // Centre block with the pointer's root and the pivot.
    p.polygon({{142, 2}, {153, 2}, {157, 17}, {138, 17}}, SteelDark);
    p.polygon({{143, 3}, {152, 3}, {155.5, 16}, {139.5, 16}}, [](double x, double) { return metal(Steel, (x - 139) / 17); });
    p.ellipse(147.5, 18.5, 3.5, 3.5, SteelDark);
    p.ellipse(147.5, 18.5, 1.5, 1.5, rgb(200, 206, 214));
    return b;
}

Bitmap balance_pan() {
    // 125 x 34: a shallow tray whose floor (row 10) carries the load, on a
    // stem centred on column 62 that stands on the beam's knife edge.
    Bitmap b = blank(125, 34);
    Painter p(b, color::White);
    p.round_rect(57, 14, 68, 31, 1, SteelDark);
    p.fill(58, 14, 67, 31, [](double, double) { return true; }, [](double x, double) { return metal(Steel, (x - 58) / 9); });
    p.polygon({{52, 34}, {54, 28}, {71, 28}, {73, 34}}, SteelDark);
    p.polygon({{54, 33}, {55.5, 29}, {69.5, 29}, {71, 33}}, Steel);
    p.polygon({{24, 13}, {101, 13}, {86, 19}, {39, 19}}, SteelDark);
    p.polygon({{26, 13.5}, {99, 13.5}, {85, 18}, {40, 18}}, [](double x, double) { return metal(Steel, (x - 26) / 73); });
    p.polygon({{0.5, 4.5}, {4, 4.5}, {8, 10}, {117, 10}, {121, 4.5}, {124.5, 4.5}, {120, 14.5}, {5, 14.5}}, SteelDark);
    p.polygon({{2, 5.5}, {3.5, 5.5}, {7.5, 11}, {117.5, 11}, {121.5, 5.5}, {123, 5.5}, {119.3, 13.5}, {5.7, 13.5}},
              [](double, double y) { return metal(rgb(190, 196, 206), (y - 5) / 9); });
    p.hline(9, 116, 10, rgb(120, 128, 140));
    return b;
}

Bitmap balance_rider() {
    // 14 x 23, brass; column 7 is its reading line.
    Bitmap b = blank(14, 23);
    Painter p(b, color::White);
    p.polygon({{1, 0}, {13, 0}, {13, 5}, {10.5, 23}, {3.5, 23}, {1, 5}}, BrassDark);
    p.polygon({{2, 1}, {12, 1}, {12, 5}, {9.7, 22}, {4.3, 22}, {2, 5}},
              [](double x, double) { return metal(Brass, (x - 2) / 10); });
    p.vline(7, 1, 8, rgb(60, 30, 10));
    p.hline(2, 11, 5, rgb(150, 110, 40));
    return b;
}

Bitmap knurled_nut(int w, int h) {
    Bitmap b = blank(w, h);
    Painter p(b, color::White);
    p.round_rect(0, 0, w, h, 3, BrassDark);
    p.round_rect(1, 1, w - 1, h - 1, 2, [w](double x, double) { return metal(Brass, x / w); });
    for (int x = 2; x < w - 2; x += 2) p.vline(x, 2, h - 3, tone(Brass, 0.7));
    return b;
}

// The full-size weight of mass `grams`: knob, neck, body, stamped mass.
Bitmap brass_weight(int w, int h, const std::string& label) {
    Bitmap b = blank(w, h);
    Painter p(b, color::White);
    const double cx = w / 2.0;
    const double knobR = w * 0.19, neckW = w * 0.22;
    const double bodyTop = h * 0.34;
    auto shade = [w](double x, double) { return metal(Brass, x / w); };
    // Body with a bevelled top edge and a foot rim.
    p.round_rect(0.5, bodyTop, w - 0.5, h, 2, BrassDark);
    p.round_rect(1.5, bodyTop + 1, w - 1.5, h - 1, 1.5, shade);
    p.ellipse(cx, bodyTop + 1.5, cx - 1.5, std::max(1.5, h * 0.035), [w](double x, double) {
        return tone(metal(Brass, x / w), 1.15);
    });
    p.hline(2, w - 3, h - 3, tone(Brass, 0.75));
    // Neck and knob.
    p.round_rect(cx - neckW / 2 - 0.5, bodyTop - knobR * 1.1, cx + neckW / 2 + 0.5, bodyTop + 1, 1, BrassDark);
    p.fill(cx - neckW / 2, bodyTop - knobR * 1.1, cx + neckW / 2, bodyTop, [](double, double) { return true; },
           [=](double x, double) { return metal(Brass, (x - cx + neckW / 2) / neckW); });
    p.ellipse(cx, knobR + 0.5, knobR + 0.5, knobR + 0.5, BrassDark);
    p.ellipse(cx, knobR + 0.5, knobR - 0.5, knobR - 0.5, [=](double x, double y) {
        const double d = std::hypot(x - (cx - knobR * 0.35), y - knobR * 0.6) / knobR;
        return tone(Brass, 1.3 - 0.55 * d);
    });
    // Stamped mass.
    const Color ink = rgb(92, 56, 12);
    const int mid = int(bodyTop + (h - bodyTop) / 2);
    if (w >= 28)
        p.text(int(cx), mid - w / 8 - 2, label, std::max(9, w / 4 + 1), ink, 1, true);
    else
        p.tiny(int(cx) - Painter::tiny_width(label) / 2, mid - 2, label, ink);
    return b;
}

constexpr int kWeightW[] = {51, 40, 29, 29, 21, 16};
constexpr int kWeightH[] = {80, 61, 42, 42, 33, 27};
constexpr const char* kWeightLabel[] = {"100g", "50g", "20g", "20g", "10g", "5g"};

// Box slots, relative to the box picture (the record's slot offsets plus
// the picture's offset of (91, 48)), and the sizes of the small pictures.
constexpr int kSlotX[] = {13, 80, 141, 144, 113, 70};
constexpr int kSlotY[] = {5, 1, 4, 27, 26, 28};
constexpr int kSmallW[] = {52, 40, 27, 27, 24, 15};
constexpr int kSmallH[] = {26, 20, 17, 17, 13, 11};

// What shows of a weight standing in its hole: knob and upper body.
Bitmap weight_top(int w, int h) {
    Bitmap b = blank(w, h);
    Painter p(b, color::White);
    const double cx = w / 2.0;
    const double knobR = std::max(2.5, w * 0.15);
    const double bodyTop = std::min(h - 5.0, knobR * 2 + h * 0.1);
    p.round_rect(0.5, bodyTop, w - 0.5, h, 1.5, BrassDark);
    p.round_rect(1.5, bodyTop + 1, w - 1.5, h, 1, [=](double x, double y) {
        return tone(metal(Brass, x / w), 1.0 - 0.45 * (y - bodyTop) / (h - bodyTop));
    });
    p.fill(cx - w * 0.11, knobR, cx + w * 0.11, bodyTop + 1, [](double, double) { return true; },
           [=](double x, double) { return metal(Brass, (x - cx + w * 0.11) / (w * 0.22)); });
    p.ellipse(cx, knobR + 0.5, knobR + 0.5, knobR + 0.5, BrassDark);
    p.ellipse(cx, knobR + 0.5, knobR - 0.5, knobR - 0.5, [=](double x, double y) {
        const double d = std::hypot(x - (cx - knobR * 0.35), y - knobR * 0.6) / knobR;
        return tone(Brass, 1.3 - 0.55 * d);
    });
    return b;
}

Bitmap weight_box() {
    // 184 x 98: a wooden case seen from the front and a little above, its
    // velvet top holding the six weights in holes at the slot offsets.
    Bitmap b = blank(184, 98);
    Painter p(b, color::White);
    // Front face.
    p.round_rect(0.5, 50, 183.5, 97.5, 4, WoodDark);
    p.round_rect(1.5, 51, 182.5, 96.5, 3, [](double x, double y) {
        const double g = 0.5 + 0.5 * std::sin(y * 0.8 + 2.5 * std::sin(x * 0.02));
        return mix(rgb(150, 92, 44), rgb(128, 76, 36), 0.5 * g + (y - 50) / 100);
    });
    p.hline(3, 180, 52, rgb(178, 118, 64));
    p.round_rect(80, 58, 104, 70, 2, BrassDark);
    p.round_rect(81, 59, 103, 69, 1.5, [](double x, double) { return metal(Brass, (x - 81) / 22); });
    p.text(92, 74, say(Text::WeightBoxName), 14, rgb(236, 214, 170), 1, true, "宋体");
    // Top face: wooden rim around red velvet.
    p.round_rect(0.5, 0.5, 183.5, 53, 4, WoodDark);
    p.round_rect(1.5, 1.5, 182.5, 52, 3, rgb(186, 126, 70));
    p.round_rect(5, 4, 179, 49, 2, rgb(70, 14, 20));
    p.round_rect(6, 5, 178, 48, 1.5, [](double x, double y) {
        return mix(rgb(142, 30, 40), rgb(112, 20, 30), 0.5 + 0.5 * std::sin(x * 1.7 + y * 2.3));
    });
    // A hole under each weight.
    for (int i = 0; i < kWeights; ++i) {
        const double w = kSmallW[i], h = kSmallH[i];
        const double cx = kSlotX[i] + w / 2, cy = kSlotY[i] + h - std::max(2.0, w * 0.12);
        const double rx = w / 2 - 0.5, ry = std::max(2.5, w * 0.14);
        p.ellipse(cx, cy, rx + 1, ry + 1, rgb(80, 16, 22));
        p.ellipse(cx, cy, rx, ry, rgb(34, 6, 10));
    }
    // Tweezers on the velvet.
    p.line(14, 44, 64, 40, 2.2, SteelDark);
    p.line(14, 44, 64, 44.5, 2.2, SteelDark);
    p.line(15, 44, 63, 40.3, 1.0, rgb(200, 206, 214));
    p.line(15, 44, 63, 44.3, 1.0, rgb(200, 206, 214));
    p.ellipse(14, 44, 2.5, 2.5, SteelDark);
    return b;
}

}  // namespace

Bitmap balance_part(int i) {
    switch (i) {
        case 0: return finish(balance_base());
        case 1: return finish(balance_column());
        case 2: return finish(balance_beam());
        case 3: return finish(balance_pan());
        case 4: return finish(balance_rider());
        case 5: return finish(knurled_nut(16, 17));
        default: return Bitmap();
    }
}

Bitmap weight(int i) {
    if (i < 0 || i >= kWeights) return Bitmap();
    return finish(brass_weight(kWeightW[i], kWeightH[i], kWeightLabel[i]));
}

Bitmap weight_box_part(int i) {
    if (i == 0) return finish(weight_box());
    // [1] weight 0, [2] weight 1, [3] weights 2 and 3, [4] weight 4, [5] weight 5.
    constexpr int kWeightOf[] = {0, 0, 1, 2, 4, 5};
    if (i < 1 || i > 5) return Bitmap();
    const int k = kWeightOf[i];
    return finish(weight_top(kSmallW[k], kSmallH[k]));
}

}  // namespace kit
