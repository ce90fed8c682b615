// Spring scale and hook weights. The scale's pointer moves 20 px per
// newton with its index on row 3 of its picture, so 0 N is row 32 of the
// body; the hook rod's hook ends where a hook weight's ring hangs (row 156
// of the rod picture), and a hook weight's own hook takes the ring of the
// next weight 37 px lower.
#include <cmath>
#include <string>

#include "scene_json/pictures/kit.h"
#include "document/scene.h"

namespace kit {

namespace {

using namespace pal;

// A J hook: shank down to (x, y), bend to the right, tip up.
void hook(Painter& p, double x, double y, double r, double w, Color c) {
    p.arc(x + r, y, r, 0, 180, w, c);
    p.line(x + 2 * r, y, x + 2 * r, y - r * 0.9, w, c);
}

Bitmap scale_body() {
    // 48 x 152.
    Bitmap b = blank(48, 152);
    Painter p(b, color::White);
    p.ring(24, 6, 6, 6, 2.2, SteelDark);
    p.ring(24, 6, 5.2, 5.2, 0.8, rgb(196, 202, 212));
    p.round_rect(20, 10, 28, 14, 1, SteelDark);
    p.round_rect(2, 12, 46, 152, 4, rgb(34, 52, 84));
    p.round_rect(3, 13, 45, 151, 3, [](double x, double) { return metal(rgb(84, 120, 170), (x - 3) / 42); });
    p.round_rect(6, 17, 42, 147, 2, rgb(60, 70, 90));
    p.round_rect(7, 18, 41, 146, 1.5, Ivory);
    // Slot where the pointer runs.
    p.round_rect(20.5, 22, 27.5, 143, 3, rgb(40, 44, 54));
    p.vline(22, 25, 140, rgb(64, 70, 82));
    const Color ink = rgb(20, 24, 40);
    for (int k = 0; k <= 26; ++k) {
        const int row = 32 + 4 * k;
        const int len = k % 5 == 0 ? 7 : (2 * k) % 5 == 0 ? 5 : 3;
        p.hline(20 - len, 19, row, ink);
        p.hline(28, 27 + len, row, ink);
        if (k % 5 == 0) p.text(12, row - 6, std::to_string(k / 5), 10, ink, 2);
    }
    p.text(38, 19, "N", 10, ink, 1, true);
    p.ellipse(24, 148.5, 3, 1.6, rgb(30, 34, 44));
    return b;
}

Bitmap scale_pointer() {
    // 18 x 7, the index on row 3.
    Bitmap b = blank(18, 7);
    Painter p(b, color::White);
    p.polygon({{0, 3.5}, {4, 0.5}, {14, 0.5}, {18, 3.5}, {14, 6.5}, {4, 6.5}}, rgb(110, 20, 10));
    p.polygon({{1.5, 3.5}, {4.5, 1.5}, {13.5, 1.5}, {16.5, 3.5}, {13.5, 5.5}, {4.5, 5.5}},
              [](double, double y) { return mix(rgb(240, 96, 60), rgb(196, 40, 20), y / 7); });
    p.hline(1, 16, 3, rgb(120, 16, 8));
    p.ellipse(9, 3.5, 1.6, 1.6, rgb(60, 60, 70));
    return b;
}

Bitmap scale_rod() {
    // 14 x 158: the rod on column 7, hidden in the body except for its hook.
    Bitmap b = blank(14, 158);
    Painter p(b, color::White);
    p.round_rect(5.5, 0, 9.5, 150, 1, SteelDark);
    p.fill(6.5, 0.5, 8.5, 150, [](double, double) { return true; }, [](double x, double) { return metal(Steel, (x - 6.5) / 2); });
    hook(p, 7.5, 151.5, 2.8, 1.9, SteelDark);
    hook(p, 7.5, 151.5, 2.8, 0.8, rgb(190, 196, 206));
    return b;
}

int hook_weight_count(const Scene& s) {
    return used_count(s.GouMa, [](const GouMaRecord& r) { return r.used != 0; });
}

// The mass stamped on a hook weight: a whole number of grams, else nothing.
std::string mass_label(float m) {
    if (!(m > 0 && m < 10000) || m != std::floor(m)) return {};
    return std::to_string(int(m)) + "g";
}

// Whether the scene's hook weights have more than one mass.
bool masses_differ(const Scene& s) {
    const int n = hook_weight_count(s);
    for (int i = 1; i < n; ++i)
        if (s.GouMa[std::size_t(i)].mass != s.GouMa[0].mass) return true;
    return false;
}

// The mass stamped on the common picture: the one every weight of the scene
// has, when it is a whole number of grams.
std::string common_mass(const Scene& s) {
    if (masses_differ(s)) return {};
    return mass_label(hook_weight_count(s) > 0 ? s.GouMa[0].mass : 50.0f);
}

Bitmap hook_weight_with(const std::string& label) {
    // 40 x 41: ring on top (hangs from row 0), slotted body, hook below
    // whose bend (row 40) takes the next weight's ring.
    Bitmap b = blank(40, 41);
    Painter p(b, color::White);
    p.ring(20, 4.5, 4.2, 4.2, 1.8, SteelDark);
    p.line(20, 8, 20, 12, 2, SteelDark);
    auto body = [](double x, double) { return metal(rgb(176, 182, 192), (x - 5) / 30); };
    p.round_rect(5, 11, 35, 34, 2.5, SteelDark);
    p.round_rect(6, 12, 34, 33, 2, body);
    p.hline(7, 32, 13, rgb(220, 224, 230));
    p.hline(7, 32, 31, rgb(112, 118, 130));
    // The slot that lets the weight slide onto a hanger.
    p.rect(19, 12, 20, 19, rgb(70, 76, 88));
    if (!label.empty()) {
        // Stamped on a pale plate, so that it reads on the light and the
        // dark side of the metal alike, as large as fits on the plate.
        p.round_rect(6, 19, 34, 31, 1.5, rgb(112, 118, 130));
        p.round_rect(7, 20, 33, 30, 1, Ivory);
        int px = 10;
        while (px > 6 && p.text_width(label, px, true) > 25) --px;
        p.text(20, 25 - p.text_height(label, px, true) / 2, label, px, rgb(30, 34, 46), 1, true);
    }
    p.line(20, 33, 20, 37, 2, SteelDark);
    hook(p, 20, 37.5, 2.2, 1.9, SteelDark);
    return finish(b);
}

}  // namespace

Bitmap spring_scale_part(int i) {
    switch (i) {
        case 0: return finish(scale_body());
        case 1: return finish(scale_pointer());
        case 2: return finish(scale_rod());
        default: return Bitmap();
    }
}

Bitmap hook_weight(const Scene& s) { return hook_weight_with(common_mass(s)); }

bool hook_weights_have_own_pictures(const Scene& s) { return masses_differ(s); }

Bitmap hook_weight_of_slot(const Scene& s, int slot) {
    if (slot < 0 || slot >= hook_weight_count(s)) return Bitmap();
    const std::string label = mass_label(s.GouMa[std::size_t(slot)].mass);
    return label.empty() ? Bitmap() : hook_weight_with(label);
}

}  // namespace kit
