// Beaker, measuring cylinder and overflow cup. The player fills the inside
// with liquid and lays the glass over it, so the inside stays exactly white
// except for the printed graduations, and the walls sit just outside the
// liquid rectangles that the container drawings use.
#include <string>

#include "scene_json/pictures/kit.h"

namespace kit {

namespace {

using namespace pal;

// Hard (not anti-aliased) clearing back to white, so the inside carries no
// blended pixel.
void clear_box(Painter& p, int x0, int y0, int x1, int y1) { p.rect(x0, y0, x1, y1, color::White); }

// A vertical glass wall of three columns: dark edge outside, pale middle,
// mid tone inside.
void wall(Painter& p, int x, int y0, int y1, bool leftSide) {
    p.vline(leftSide ? x : x + 2, y0, y1, GlassEdge);
    p.vline(x + 1, y0, y1, GlassWall);
    p.vline(leftSide ? x + 2 : x, y0, y1, GlassMid);
}

// The pouring lip: a curved glass band from the wall top out to (tx, ty).
void lip(Painter& p, double wx, double wy, double tx, double ty) {
    std::vector<P> pts;
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        // Quadratic curve bending outward near the top.
        const double x = (1 - t) * (1 - t) * wx + 2 * (1 - t) * t * wx + t * t * tx;
        const double y = (1 - t) * (1 - t) * wy + 2 * (1 - t) * t * (ty + 1) + t * t * ty;
        pts.push_back({x, y});
    }
    p.polyline(pts, 3.0, GlassEdge);
    p.polyline(pts, 1.2, GlassWall);
}

// A rim bead at the top of a wall.
void bead(Painter& p, double cx, double y) {
    p.ellipse(cx, y, 2.2, 1.8, GlassEdge);
    p.ellipse(cx, y, 1.0, 0.8, GlassWall);
}

Bitmap beaker_upright() {
    // 102 x 118: inside columns 9..97 down to row 115; the liquid's lowest
    // surface line is row 116 and 1 ml is one row above it.
    Bitmap b = blank(102, 118);
    Painter p(b, color::White);
    // Body with rounded bottom corners, then the inside cleared again.
    p.round_rect(6, 3, 101, 118, 4, GlassEdge);
    p.round_rect(7, 3, 100, 117, 3, GlassWall);
    clear_box(p, 9, 0, 97, 115);
    wall(p, 6, 4, 114, true);
    wall(p, 98, 2, 114, false);
    p.hline(9, 97, 116, GlassMid);
    p.hline(8, 98, 117, GlassEdge);
    p.set(7, 116, GlassMid);
    p.set(99, 116, GlassMid);
    bead(p, 99.5, 2.5);
    lip(p, 7.5, 14, 1.6, 1.8);
    clear_box(p, 9, 0, 97, 2);
    // Reflection on the right-hand side of the glass.
    p.vline(91, 14, 104, rgb(204, 220, 234));
    p.vline(92, 20, 96, rgb(186, 206, 224));
    // Graduations: a mark every 10 ml, numbers every 20 ml, "ml" at the top.
    for (int v = 10; v <= 100; v += 10) {
        const int row = 116 - v;
        const bool major = v % 20 == 0;
        p.hline(12, major ? 25 : 20, row, Ink);
        if (major) p.text(28, row - 6, std::to_string(v), 10, Ink);
    }
    p.text(52, 5, "ml", 10, Ink);
    return b;
}

Bitmap cylinder_upright() {
    // 84 x 341: inside columns 14..66; level 0 is row 327 and 3 rows make
    // one millilitre; the inner bottom is row 328.
    Bitmap b = blank(84, 341);
    Painter p(b, color::White);
    p.round_rect(11, 2, 70, 334, 2, GlassEdge);
    clear_box(p, 14, 0, 66, 327);
    wall(p, 11, 4, 327, true);
    wall(p, 67, 3, 327, false);
    // Thick glass bottom.
    p.rect(12, 328, 69, 332, GlassWall);
    p.hline(14, 66, 328, GlassMid);
    p.hline(12, 69, 333, GlassEdge);
    // The foot: a wide base seen from the side.
    p.round_rect(1, 333, 83, 341, 3, GlassEdge);
    p.round_rect(2, 334, 82, 340, 2, GlassWall);
    p.hline(3, 80, 335, GlassShine);
    p.hline(3, 80, 339, GlassMid);
    bead(p, 68.5, 2.5);
    lip(p, 12.5, 16, 6.0, 1.8);
    clear_box(p, 14, 0, 66, 3);
    p.vline(61, 20, 318, rgb(204, 220, 234));
    // Graduations: 1 ml marks, longer every 5 and 10 ml, numbered every 10.
    for (int v = 1; v <= 100; ++v) {
        const int row = 327 - 3 * v;
        const int len = v % 10 == 0 ? 12 : v % 5 == 0 ? 8 : 5;
        p.hline(14, 14 + len - 1, row, Ink);
        if (v % 10 == 0) p.text(29, row - 6, std::to_string(v), 10, Ink);
    }
    p.text(44, 8, "ml", 10, Ink);
    return b;
}

}  // namespace

Bitmap beaker(int i) {
    if (i == 0) return finish(beaker_upright());
    if (i == 1) return finish(turn_left(beaker_upright()));
    return Bitmap();
}

Bitmap cylinder(int i) {
    if (i == 0) return finish(cylinder_upright());
    if (i == 1) return finish(turn_left(cylinder_upright()));
    return Bitmap();
}

Bitmap overflow_cup() {
    // 167 x 153: the body's inside is columns 4..120 down to row 150; the
    // spout leaves the right wall with its floor on row 52, the level of
    // 200 ml, and ends at column 165 (the pouring point, row 48).
    Bitmap b = blank(167, 153);
    Painter p(b, color::White);
    p.round_rect(1, 3, 124, 153, 4, GlassEdge);
    clear_box(p, 4, 0, 120, 150);
    wall(p, 1, 4, 149, true);
    wall(p, 121, 3, 149, false);
    p.hline(3, 121, 151, GlassMid);
    p.hline(4, 120, 152, GlassEdge);
    p.hline(2, 122, 151, GlassMid);
    p.hline(4, 120, 151, GlassWall);
    bead(p, 2.5, 3);
    bead(p, 122.5, 3);
    // Spout tube: walls above and below a channel of rows 45..51.
    p.round_rect(121, 42, 167, 55, 2, GlassEdge);
    p.rect(122, 43, 165, 43, GlassWall);
    p.rect(122, 53, 165, 53, GlassWall);
    p.hline(122, 165, 44, GlassMid);
    p.hline(122, 165, 52, GlassMid);
    clear_box(p, 121, 45, 166, 51);
    // Rims of the open end.
    p.vline(166, 43, 44, GlassEdge);
    p.vline(166, 52, 53, GlassEdge);
    clear_box(p, 4, 0, 120, 150);
    p.vline(112, 16, 140, rgb(204, 220, 234));
    return finish(b);
}

}  // namespace kit
