#pragma once
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

// Drawing helpers of the picture kit. Shapes are given in real coordinates
// (pixel (x, y) covers [x, x+1) x [y, y+1)) and are anti-aliased by 4 x 4
// supersampling, with one rule that keeps the pictures clean on screen:
// a partly covered pixel is blended only with apparatus colour already
// there. Where it lies on the see-through colour it is either set in full
// (at least half covered) or left alone, so no pixel is ever a mixture with
// the see-through colour and the player never shows a pale fringe.
namespace kit {

constexpr Color rgb(int r, int g, int b) { return color::rgb(r, g, b); }

// a*(1-t) + b*t per channel, t clamped to 0..1.
Color mix(Color a, Color b, double t);
// f < 1 darkens toward black, f > 1 lightens toward white (f = 2: white).
Color tone(Color c, double f);

struct P {
    double x = 0, y = 0;
};

// Brightness across a round body seen from the side (t = 0 at the left
// edge, 1 at the right): light from the upper left, a highlight at 0.3 and
// dark flanks, as on polished metal and glass rods.
double round_shade(double t);
// The base colour shaded as round_shade says.
Color metal(Color base, double t);

class Painter {
public:
    Painter(Bitmap& b, Color key) : bmp(b), key(key) {}

    Bitmap& bmp;
    Color key;

    int width() const { return bmp.width(); }
    int height() const { return bmp.height(); }

    // One pixel at the given coverage, by the rule above.
    void put(int x, int y, Color c, double cover);
    void set(int x, int y, Color c) { bmp.set_pixel(x, y, c); }
    Color get(int x, int y) const { return bmp.pixel(x, y); }

    // Any shape: `inside(x, y)` on real coordinates, `paint(x, y)` the colour
    // at a pixel centre, over the box x0..x1, y0..y1.
    template <class In, class Paint>
    void fill(double x0, double y0, double x1, double y1, In inside, Paint paint) {
        const int ix0 = std::max(0, int(std::floor(x0)));
        const int iy0 = std::max(0, int(std::floor(y0)));
        const int ix1 = std::min(width() - 1, int(std::ceil(x1)));
        const int iy1 = std::min(height() - 1, int(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                int n = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        if (inside(x + (i + 0.5) / 4.0, y + (j + 0.5) / 4.0)) ++n;
                if (n > 0) put(x, y, paint(x + 0.5, y + 0.5), n / 16.0);
            }
    }
    template <class In>
    void fill(double x0, double y0, double x1, double y1, In inside, Color c) {
        fill(x0, y0, x1, y1, inside, [c](double, double) { return c; });
    }

    // Rectangle x0..x1, y0..y1 (real edges), corner radius r.
    template <class Paint>
    void round_rect(double x0, double y0, double x1, double y1, double r, Paint paint) {
        fill(x0, y0, x1, y1, [=](double x, double y) { return in_round_rect(x, y, x0, y0, x1, y1, r); }, paint);
    }
    void round_rect(double x0, double y0, double x1, double y1, double r, Color c) {
        round_rect(x0, y0, x1, y1, r, [c](double, double) { return c; });
    }
    // A rounded rectangle with an outline of width w in `edge`.
    void framed_rect(double x0, double y0, double x1, double y1, double r, double w, Color edge, Color inner);

    template <class Paint>
    void ellipse(double cx, double cy, double rx, double ry, Paint paint) {
        fill(cx - rx, cy - ry, cx + rx, cy + ry,
             [=](double x, double y) {
                 const double u = (x - cx) / rx, v = (y - cy) / ry;
                 return u * u + v * v <= 1.0;
             },
             paint);
    }
    void ellipse(double cx, double cy, double rx, double ry, Color c) {
        ellipse(cx, cy, rx, ry, [c](double, double) { return c; });
    }
    // An elliptical ring between the outer radii and the radii less w.
    void ring(double cx, double cy, double rx, double ry, double w, Color c);

    template <class Paint>
    void polygon(const std::vector<P>& pts, Paint paint) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const P& p : pts) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        fill(x0, y0, x1, y1, [&pts](double x, double y) { return in_polygon(pts, x, y); }, paint);
    }
    void polygon(const std::vector<P>& pts, Color c) {
        polygon(pts, [c](double, double) { return c; });
    }

    // A stroke of width w with round ends between two real points.
    void line(double x0, double y0, double x1, double y1, double w, Color c);
    void polyline(const std::vector<P>& pts, double w, Color c);
    // Circular arc around (cx, cy), angles in degrees, 0 = right, 90 = down.
    void arc(double cx, double cy, double r, double a0, double a1, double w, Color c);

    // Whole-pixel helpers without anti-aliasing.
    void hline(int x0, int x1, int y, Color c);  // x0..x1 inclusive
    void vline(int x, int y0, int y1, Color c);  // y0..y1 inclusive
    void rect(int x0, int y0, int x1, int y1, Color c);  // inclusive box

    // Text through the canvas (anti-aliased against what lies below, so
    // only on apparatus colour). `align`: 0 left, 1 centre, 2 right of x;
    // y is the top of the text cell.
    void text(int x, int y, std::string_view s, int px, Color c, int align = 0, bool bold = false,
              std::string_view face = "Arial");
    int text_width(std::string_view s, int px, bool bold = false, std::string_view face = "Arial");
    int text_height(std::string_view s, int px, bool bold = false, std::string_view face = "Arial");
    // A crisp 3 x 5 pixel font for digits, '-', '.', 'C', 'm', 'l', 'g', 'N',
    // 'k', 's' and 'o' (a degree ring): `vertical` stacks the characters
    // top to bottom, one row of space between them.
    void tiny(int x, int y, std::string_view s, Color c, bool vertical = false);
    static int tiny_width(std::string_view s) { return s.empty() ? 0 : int(s.size()) * 4 - 1; }

    static bool in_round_rect(double x, double y, double x0, double y0, double x1, double y1, double r);
    static bool in_polygon(const std::vector<P>& pts, double x, double y);
};

// Turns a picture a quarter turn counter-clockwise: its top becomes its
// left side (how a beaker or a cylinder lies when it is tilted to pour).
Bitmap turn_left(const Bitmap& b);

// Repairs any pixel next to the see-through colour that is within `tol` of
// it on every channel by making it see-through as well (a pale fringe would
// show as a halo); repeats until none is left. Returns how many changed.
int clear_fringe(Bitmap& b, Color key, int tol = 24);
// True when no such pixel exists.
bool fringe_free(const Bitmap& b, Color key, int tol = 24);

}  // namespace kit
