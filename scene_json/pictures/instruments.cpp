// Measuring instruments: ruler, thermometer, barometer, U-tube gauge,
// stopwatch and the temperature chart card. Their scales sit where the
// player's drawing code reads them: the thermometer's 2 px per degree with
// 0 °C at row 257, the barometer's 1 px per cm above the cistern surface,
// the stopwatch's dial centres, the chart's axes.
#include <cmath>
#include <string>

#include "scene_json/pictures/kit.h"
#include "document/scene.h"

namespace kit {

namespace {

using namespace pal;

constexpr double kPi = 3.14159265358979323846;

}  // namespace

Bitmap ruler() {
    // 480 x 60, a wooden rule: 0 at column 10, 2 px per millimetre, 23 cm.
    Bitmap b = blank(480, 60);
    Painter p(b, color::White);
    p.round_rect(0, 0, 480, 60, 4, WoodDark);
    p.round_rect(1, 1, 479, 59, 3, [](double x, double y) {
        // Light, finely grained wood, a little darker toward the back edge.
        const double grain = 0.5 + 0.5 * std::sin(y * 0.9 + 3.0 * std::sin(x * 0.013) + std::sin(x * 0.05));
        Color c = mix(rgb(236, 206, 146), rgb(220, 184, 118), 0.3 * grain + y / 200.0);
        return c;
    });
    p.hline(3, 476, 1, rgb(246, 222, 170));
    p.hline(3, 476, 57, rgb(196, 158, 96));
    p.hline(3, 476, 58, rgb(170, 130, 72));
    const Color ink = rgb(44, 30, 16);
    for (int mm = 0; mm <= 230; ++mm) {
        const int x = 10 + 2 * mm;
        const int len = mm % 10 == 0 ? 16 : mm % 5 == 0 ? 11 : 7;
        p.vline(x, 1, len, ink);
        if (mm % 10 == 0) p.text(x + (mm >= 100 ? 1 : 0), 18, std::to_string(mm / 10), 11, ink, 1);
    }
    p.text(470, 38, "cm", 11, ink, 2);
    return finish(b);
}

Bitmap thermometer() {
    // 9 x 360: the column runs up the middle column 4; 0 °C is row 257 and
    // each degree two rows; the bulb is at the bottom around row 352.
    Bitmap b = blank(9, 360);
    Painter p(b, color::White);
    p.round_rect(0, 0, 9, 350, 4.5, GlassEdge);
    p.round_rect(1, 1, 8, 349, 3.5, rgb(214, 228, 240));
    p.vline(2, 6, 342, rgb(228, 238, 246));
    p.vline(4, 5, 346, rgb(178, 198, 216));
    // Bulb of red-dyed liquid.
    p.ellipse(4.5, 352, 4.5, 8, rgb(128, 16, 16));
    p.ellipse(4.5, 352, 3.5, 7, rgb(214, 34, 34));
    p.ellipse(3.2, 349.5, 1.0, 2.2, rgb(244, 120, 110));
    p.vline(4, 340, 346, rgb(214, 34, 34));
    for (int t = -30; t <= 120; t += 2) {
        const int row = 257 - 2 * t;
        const int len = t % 10 == 0 ? 3 : 2;
        p.hline(1, len, row, Ink);
    }
    for (int t = -20; t <= 100; t += 20) {
        const std::string s = std::to_string(t);
        const int h = int(s.size()) * 6 - 1;
        p.tiny(5, 257 - 2 * t - h / 2, s, Ink, true);
    }
    p.tiny(5, 5, "oC", Ink, true);
    return finish(b);
}

Bitmap barometer_part(int i) {
    const Color red = color::Red;
    if (i == 1) {
        // 7 x 112: the mercury column, its convex top at row 0. It reaches
        // below the cistern surface whatever the pressure; the cistern and
        // the stand cover the rest.
        Bitmap b = blank(7, 112, red);
        Painter p(b, red);
        p.fill(0, 0, 7, 112,
               [](double x, double y) {
                   if (y >= 3 && y < 110) return true;
                   const double dx = x - 3.5, dy = y < 3 ? y - 3.6 : y - 108.4;
                   return dx * dx / 12.25 + dy * dy / 13.0 <= 1.0;
               },
               [](double x, double) { return metal(rgb(168, 172, 180), x / 7.0); });
        return finish(b, red);
    }
    if (i != 0) return Bitmap();
    // 67 x 224: tube bore columns 30..36 (see-through down to the cistern
    // surface on row 112), scale board on the left, 1 px per cm.
    Bitmap b = blank(67, 224, red);
    Painter p(b, red);
    // Scale board, down behind the cistern to the stand.
    p.round_rect(4, 2, 26, 150, 2, WoodDark);
    p.round_rect(5, 3, 25, 149, 1.5, [](double x, double) { return mix(rgb(226, 196, 140), rgb(206, 170, 110), (x - 5) / 20); });
    for (int cm = 0; cm <= 104; cm += 2) {
        const int row = 112 - cm;
        const int x0 = cm % 20 == 0 ? 17 : cm % 10 == 0 ? 19 : 22;
        p.hline(x0, 24, row, Ink);
        if (cm % 20 == 0 && cm > 0 && cm < 100) p.text(16, row - 5, std::to_string(cm), 9, Ink, 2);
    }
    p.text(11, 3, "cm", 9, Ink, 1);
    // Tube: sealed, rounded top at row 4; bore see-through above the cistern.
    p.round_rect(28, 4, 39, 132, 5, GlassEdge);
    p.round_rect(29, 5, 38, 131, 4, GlassWall);
    p.rect(30, 8, 36, 111, red);
    p.set(30, 8, GlassWall);
    p.set(36, 8, GlassWall);
    // Brass clips holding the tube to the board.
    for (int row : {30, 84}) {
        p.round_rect(24, row, 30, row + 5, 1, BrassDark);
        p.round_rect(25, row + 1, 29, row + 4, 1, Brass);
    }
    // Cistern: a glass dish of mercury, its surface on row 112.
    p.round_rect(10, 100, 57, 142, 4, GlassEdge);
    p.round_rect(11, 101, 56, 141, 3, GlassWall);
    p.rect(13, 101, 54, 111, red);
    p.round_rect(13, 112, 55, 140, 2, [](double x, double y) {
        return mix(metal(rgb(170, 174, 182), (x - 13) / 42), rgb(90, 94, 102), (y - 112) / 40);
    });
    p.hline(13, 54, 112, rgb(214, 218, 224));
    // The tube's lower end, under the mercury.
    p.rect(28, 100, 28, 126, GlassEdge);
    p.rect(38, 100, 38, 126, GlassEdge);
    p.rect(29, 100, 29, 111, GlassWall);
    p.rect(37, 100, 37, 111, GlassWall);
    p.rect(30, 100, 36, 111, red);
    p.rect(30, 112, 36, 125, rgb(150, 154, 162));
    // Stand: a wooden block and a base plate.
    p.round_rect(14, 142, 53, 212, 2, WoodDark);
    p.round_rect(15, 143, 52, 211, 1.5, [](double x, double y) {
        return mix(rgb(176, 122, 66), rgb(150, 98, 50), 0.5 + 0.5 * std::sin(x * 0.7 + y * 0.05));
    });
    p.round_rect(3, 210, 64, 224, 3, WoodDark);
    p.round_rect(4, 211, 63, 222, 2, rgb(164, 110, 56));
    p.hline(6, 61, 212, rgb(196, 144, 86));
    return finish(b, red);
}

Bitmap pressure_gauge() {
    // 39 x 229: bores at columns 2..7 and 31..36, see-through so the
    // player's liquid columns show; rest level row 106; the U-bend below
    // row 198 is drawn full of the same red liquid.
    Bitmap b = blank(39, 229);
    Painter p(b, color::White);
    const Color liquid = rgb(200, 0, 0);
    // Scale board between the tubes: 0 at the rest level, cm both ways.
    p.round_rect(10, 6, 29, 200, 2, WoodDark);
    p.round_rect(11, 7, 28, 199, 1.5, Ivory);
    for (int d = -90; d <= 90; d += 5) {
        const int row = 106 + d;
        const int len = d % 20 == 0 ? 6 : d % 10 == 0 ? 4 : 2;
        p.hline(11, 10 + len, row, Ink);
        p.hline(29 - len, 28, row, Ink);
        if (d % 20 == 0 && d != 0 && std::abs(d) <= 80) p.text(19, row - 5, std::to_string(std::abs(d) / 10), 9, Ink, 1);
    }
    p.hline(11, 28, 106, rgb(180, 30, 30));
    p.text(19, 101, "0", 9, Ink, 1);
    p.text(19, 8, "cm", 8, Ink, 1);
    // Tubes.
    for (int x0 : {0, 29}) {
        p.vline(x0, 2, 198, GlassEdge);
        p.vline(x0 + 1, 2, 198, GlassWall);
        p.vline(x0 + 8, 2, 198, GlassWall);
        p.vline(x0 + 9, 2, 198, GlassEdge);
        p.rect(x0 + 2, 0, x0 + 7, 198, color::White);
    }
    // U-bend: glass annulus, liquid in its middle, lower half only.
    const double cx = 19.5, cy = 199;
    auto band = [&](double r0, double r1, Color c) {
        p.fill(0, cy, 39, cy + r1, [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return y >= cy && d >= r0 && d <= r1;
        }, c);
    };
    band(9.5, 19.5, GlassEdge);
    band(10.3, 18.7, GlassWall);
    band(11.5, 17.5, liquid);
    // Foot.
    p.round_rect(3, 219, 36, 229, 3, WoodDark);
    p.round_rect(4, 220, 35, 228, 2, rgb(170, 116, 60));
    return finish(b);
}

Bitmap stopwatch() {
    // 214 x 243 on blue: case centred (106, 136), the 30 s dial around the
    // same centre, the 15 min dial around (105, 93); start/stop crown at
    // the top, reset pusher up-left at (44, 38).
    const Color blue = color::Blue;
    Bitmap b = blank(214, 243, blue);
    Painter p(b, blue);
    const double cx = 106, cy = 136;
    // Reset pusher, along the ray through (44, 38).
    {
        const double a = std::atan2(38 - cy, 44 - cx);
        const double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
        auto at = [&](double r, double s) { return P{cx + ux * r + vx * s, cy + uy * r + vy * s}; };
        p.polygon({at(96, -6), at(118, -6), at(118, 6), at(96, 6)}, SteelDark);
        p.polygon({at(97, -5), at(117, -5), at(117, 5), at(97, 5)}, [&](double x, double y) {
            const double s = (x - cx) * vx + (y - cy) * vy;
            return metal(Steel, (s + 5) / 10);
        });
        p.polygon({at(116, -7), at(123, -7), at(123, 7), at(116, 7)}, SteelDark);
        p.polygon({at(117, -6), at(122, -6), at(122, 6), at(117, 6)}, [&](double x, double y) {
            const double s = (x - cx) * vx + (y - cy) * vy;
            return metal(Steel, (s + 6) / 12);
        });
    }
    // Crown: stem and knurled start/stop button.
    p.round_rect(99, 14, 113, 34, 1, SteelDark);
    p.fill(100, 15, 112, 33, [](double, double) { return true; }, [](double x, double) { return metal(Steel, (x - 100) / 12); });
    p.round_rect(92, 2, 120, 19, 3, SteelDark);
    p.round_rect(93, 3, 119, 18, 2, [](double x, double) { return metal(Steel, (x - 93) / 26); });
    for (int x = 95; x <= 117; x += 2) p.vline(x, 4, 16, rgb(110, 116, 126));
    // Case: polished ring lit from the upper left.
    p.ellipse(cx, cy, 106.5, 106.5, SteelDark);
    p.ellipse(cx, cy, 105, 105, [&](double x, double y) {
        const double a = std::atan2(y - cy, x - cx);
        return tone(Steel, 0.9 + 0.4 * std::cos(a + 3 * kPi / 4));
    });
    p.ellipse(cx, cy, 98, 98, SteelDark);
    p.ellipse(cx, cy, 96.5, 96.5, rgb(250, 248, 240));
    const Color ink = rgb(26, 26, 36);
    // 30 s dial: 0.2 s marks, longer each second, numbers every 5 s.
    for (int k = 0; k < 150; ++k) {
        const double a = (-90 + k * 2.4) * kPi / 180;
        const double len = k % 25 == 0 ? 11 : k % 5 == 0 ? 7 : 4;
        const double w = k % 25 == 0 ? 1.8 : k % 5 == 0 ? 1.3 : 0.9;
        p.line(cx + std::cos(a) * (94 - len), cy + std::sin(a) * (94 - len), cx + std::cos(a) * 94,
               cy + std::sin(a) * 94, w, ink);
    }
    for (int s = 0; s < 30; s += 5) {
        const double a = (-90 + s * 12) * kPi / 180;
        const std::string t = std::to_string(s == 0 ? 30 : s);
        // The top number sits higher, clear of the small dial.
        const double r = s == 0 ? 75 : 70;
        p.text(int(cx + std::cos(a) * r), int(cy + std::sin(a) * r) - 7, t, 13, ink, 1, true);
    }
    p.text(int(cx), 176, say(Text::StopwatchSeconds), 13, ink, 1, false, "宋体");
    // 15 min dial.
    const double sx = 105, sy = 93;
    p.ring(sx, sy, 28, 28, 1.2, rgb(120, 120, 130));
    for (int k = 0; k < 30; ++k) {
        const double a = (-90 + k * 12) * kPi / 180;
        const double len = k % 2 == 0 ? 5 : 3;
        p.line(sx + std::cos(a) * (26 - len), sy + std::sin(a) * (26 - len), sx + std::cos(a) * 26,
               sy + std::sin(a) * 26, 1.0, ink);
    }
    for (int m = 0; m < 15; m += 5) {
        const double a = (-90 + m * 24) * kPi / 180;
        p.text(int(sx + std::cos(a) * 16), int(sy + std::sin(a) * 16) - 5, std::to_string(m == 0 ? 15 : m), 9, ink, 1);
    }
    // "min" is wider than 分: it sits lower, clear of the 10 and the 5.
    p.text(int(sx) + 1, label_language() == Language::English ? 103 : 99, say(Text::StopwatchMinutes), 9, ink, 1,
           false, "宋体");
    // Hubs under the hands.
    p.ellipse(cx + 0.5, cy + 0.5, 5, 5, rgb(21, 1, 133));
    p.ellipse(sx + 0.5, sy + 0.5, 3, 3, ink);
    return finish(b, blue);
}

namespace {

// A tick step (seconds) that gives at most six intervals.
int time_step(double seconds) {
    static const int steps[] = {1, 2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 900, 1200, 1800, 3600, 7200};
    for (int s : steps)
        if (seconds / s <= 6) return s;
    return int(seconds / 6);
}

// The face of the chart's buttons.
constexpr Color kButtonFace = rgb(212, 208, 200);

// A caption centred in the face x0..x1, y0..y1 (inclusive), at the largest
// size up to 12 px whose cell fits it, so that no glyph runs over the bevel.
void caption_in(Painter& p, std::string_view text, int x0, int y0, int x1, int y1) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int px = 12;
    while (px > 6 && (p.text_width(text, px, false, "宋体") > w || p.text_height(text, px, false, "宋体") > h + 2)) --px;
    const int th = p.text_height(text, px, false, "宋体");
    p.text(x0 + w / 2, y0 + (h - th) / 2, text, px, rgb(20, 20, 20), 1, false, "宋体");
}

}  // namespace

Bitmap temperature_chart(const Scene& s) {
    // 240 x 240: time axis 22..222 (0 to durationMs), temperature axis
    // 216..16 (0 to 100 °C); the three buttons on rows 2..17 at the top right.
    Bitmap b = blank(240, 240);
    Painter p(b, color::White);
    p.round_rect(0, 0, 240, 240, 6, rgb(90, 100, 116));
    p.round_rect(1.5, 1.5, 238.5, 238.5, 5, rgb(250, 249, 242));
    const Color grid = rgb(214, 220, 228), ink = rgb(30, 36, 52);
    for (int t = 10; t <= 100; t += 10) p.hline(23, 222, 216 - 2 * t, grid);
    const int dur = s.wen_du_card.durationMs > 0 ? s.wen_du_card.durationMs : 120000;
    const double secs = dur / 1000.0;
    const bool minutes = secs > 600;
    const int step = time_step(secs);
    for (int k = 1; k * step <= secs + 1e-9; ++k) {
        const int x = 22 + int(std::lround(200.0 * k * step / secs));
        p.vline(x, 16, 215, grid);
    }
    p.vline(22, 10, 216, ink);
    p.hline(22, 228, 216, ink);
    p.polygon({{22.5, 5}, {19, 13}, {26, 13}}, ink);
    p.polygon({{234, 216.5}, {226, 213}, {226, 220}}, ink);
    for (int t = 0; t <= 100; t += 20) {
        const int row = 216 - 2 * t;
        p.hline(18, 21, row, ink);
        p.text(18, row - 5, std::to_string(t), 9, ink, 2);
    }
    for (int k = 0; k * step <= secs + 1e-9; ++k) {
        const int x = 22 + int(std::lround(200.0 * k * step / secs));
        p.vline(x, 217, 220, ink);
        const int v = minutes ? k * step / 60 : k * step;
        if (!minutes || (k * step) % 60 == 0) p.text(x, 221, std::to_string(v), 10, ink, 1);
    }
    p.text(26, 3, "T/℃", 11, ink);
    p.text(236, 201, minutes ? "t/min" : "t/s", 10, ink, 2);
    // Start, stop and clear buttons over the hit windows (columns 119..154,
    // 159..194, 199..234, rows 1..17 of the picture): a raised face, its
    // caption as large as fits inside the bevel.
    const std::string_view labels[] = {say(Text::ChartStart), say(Text::ChartStop), say(Text::ChartClear)};
    for (int i = 0; i < 3; ++i) {
        const int x0 = 119 + 40 * i, x1 = x0 + 35, y0 = 2, y1 = 17;
        p.rect(x0, y0, x1, y1, rgb(110, 110, 110));
        p.rect(x0, y0, x1 - 1, y1 - 1, rgb(250, 250, 250));
        p.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, rgb(160, 160, 160));
        p.rect(x0 + 1, y0 + 1, x1 - 2, y1 - 2, kButtonFace);
        caption_in(p, labels[i], x0 + 1, y0 + 1, x1 - 2, y1 - 2);
    }
    return finish(b);
}

}  // namespace kit
