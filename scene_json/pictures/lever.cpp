// The lever on its stand. The beam (488 x 30) turns about (244, 15) and
// has hook positions every 40 px to both sides, each with a small hook
// whose bend (row 26) takes a hook weight's ring; the nuts sit on the
// threaded ends at columns 14 and 460, rows 7..22.
#include <string>

#include "scene_json/pictures/kit.h"

namespace kit {

namespace {

using namespace pal;

// The feet go down first so that the body, painted later, covers their top edges; the steel piece
// at the top centre comes last, over the body's upper edge.
Bitmap lever_stand() {
    // 348 x 44, the post at column 174.
    Bitmap b = blank(348, 44);
    Painter p(b, color::White);
    for (int fx : {24, 323}) {
        p.round_rect(fx - 10, 36, fx + 11, 44, 2, SteelDark);
        // The inner foot is 19 px wide, so the shade position runs from 0 at fx - 9 to 1 at fx +
        // 10.
        p.round_rect(fx - 9, 37, fx + 10, 43, 1.5, [fx](double x, double) { return metal(Steel, (x - fx + 9) / 19); });
    }
    p.polygon({{10, 4}, {338, 4}, {346, 11}, {346, 37}, {2, 37}, {2, 11}}, rgb(40, 54, 42));
    p.polygon({{11, 5}, {337, 5}, {345, 11.5}, {345, 36}, {3, 36}, {3, 11.5}}, [](double, double y) {
        // mix clamps its weight, so the fade ends at y = 19 and the rows below keep the darker
        // green.
        return mix(rgb(96, 128, 96), rgb(60, 84, 62), (y - 5) / 14);
    });
    p.hline(12, 336, 6, rgb(136, 164, 134));
    p.hline(4, 344, 15, rgb(170, 184, 168));
    p.text(174, 19, say(Text::LeverName), 12, rgb(220, 230, 214), 1, false, "宋体");
    p.round_rect(162, 0, 187, 7, 2, SteelDark);
    p.round_rect(163, 1, 186, 6, 1.5, [](double x, double) { return metal(Steel, (x - 163) / 23); });
    return b;
}

Bitmap lever_post() {
    // 21 x 241: a forked top whose pin (10, 24) carries the beam.
    Bitmap b = blank(21, 241);
    Painter p(b, color::White);
    // Builds a shade for a part with left edge x0 and width w; the inner lambda copies both
    // because it is used after this call has returned.
    auto steel = [](double x0, double w) {
        return [=](double x, double) { return metal(Steel, (x - x0) / w); };
    };
    p.round_rect(6, 30, 15, 241, 1, SteelDark);
    p.fill(7, 30, 14, 241, [](double, double) { return true; }, steel(7, 7));
    p.round_rect(1, 0, 20, 36, 3, SteelDark);
    p.round_rect(2, 1, 19, 35, 2, steel(2, 17));
    // Painting the key colour cuts the fork's slot, so this has to follow the steel it cuts. The
    // dark lines below run just outside the cut, on columns 5 and 15 and row 17.
    p.rect(6, 0, 14, 16, color::White);
    p.vline(5, 1, 16, SteelDark);
    p.vline(15, 1, 16, SteelDark);
    p.hline(6, 14, 17, SteelDark);
    p.ellipse(10.5, 24.5, 3, 3, SteelDark);
    p.ellipse(10.5, 24.5, 1.3, 1.3, rgb(210, 216, 224));
    p.round_rect(3, 226, 18, 241, 2, SteelDark);
    p.round_rect(4, 227, 17, 240, 1.5, steel(4, 13));
    return b;
}

Bitmap lever_beam() {
    // 488 x 30, pivot (244, 15).
    Bitmap b = blank(488, 30);
    Painter p(b, color::White);
    for (int x0 : {0, 456}) {
        p.round_rect(x0, 12.5, x0 + 32, 17.5, 1.5, SteelDark);
        for (int x = x0 + 1; x < x0 + 31; ++x) p.vline(x, 13, 16, x % 2 ? rgb(180, 188, 198) : rgb(122, 130, 142));
    }
    // Overlaps the inner 6 px of both threaded ends (26..32 and 456..462), so no gap shows at the
    // joints.
    p.round_rect(26, 8.5, 462, 21.5, 3, SteelDark);
    p.round_rect(27, 9.5, 461, 20.5, 2, [](double, double y) { return metal(rgb(196, 202, 212), (y - 9) / 12); });
    for (int k = -5; k <= 5; ++k) {
        // Runs from 44 (k = -5) to 444 (k = 5); the pivot's own column, k = 0, gets no hook.
        const int x = 244 + 40 * k;
        if (k == 0) continue;
        p.ellipse(x + 0.5, 17, 1.6, 1.6, rgb(60, 66, 78));
        p.tiny(x - 1, 10, std::to_string(std::abs(k)), Ink);
        // Hook for the weights.
        p.line(x + 0.5, 20, x + 0.5, 24, 1.6, SteelDark);
        // The lower half circle, since 90 degrees points down: it joins the tip at x + 4.1 to the
        // stem at x + 0.5, and its lowest point, 24.5 + 1.8 = 26.3, falls in row 26.
        p.arc(x + 2.3, 24.5, 1.8, 0, 180, 1.5, SteelDark);
        p.line(x + 4.1, 24.5, x + 4.1, 22.5, 1.5, SteelDark);
    }
    p.ellipse(244.5, 15.5, 4.5, 4.5, SteelDark);
    p.ellipse(244.5, 15.5, 3, 3, rgb(214, 220, 228));
    p.ellipse(244.5, 15.5, 1.4, 1.4, SteelDark);
    return b;
}

Bitmap lever_nut() {
    Bitmap b = blank(14, 16);
    Painter p(b, color::White);
    p.round_rect(0, 0, 14, 16, 3, BrassDark);
    p.round_rect(1, 1, 13, 15, 2, [](double x, double) { return metal(Brass, x / 14); });
    for (int x = 2; x < 12; x += 2) p.vline(x, 2, 13, tone(Brass, 0.7));
    return b;
}

}  // namespace

Bitmap lever_part(int i) {
    switch (i) {
        case 0: return finish(lever_stand());
        case 1: return finish(lever_post());
        case 2: return finish(lever_beam());
        case 3:
        case 4: return finish(lever_nut());
        default: return Bitmap();
    }
}

}  // namespace kit
