/*
 * Turns shapes, text and tiny digits into pixels of a bitmap and shades their colours. A smooth
 * shape is reduced to an inside test for Painter::fill, which counts the samples hit and passes
 * the share to put; put alone decides between blending, setting and skipping. Text reaches put
 * through a scratch mask, while the whole-pixel helpers and the tiny font write directly with set.
 * Because put looks at the colour already there, the order of drawing matters: outlines first,
 * then what lies on them. The last functions work on a finished bitmap, turning it or clearing
 * near-key pixels at its edges.
 */
#include "scene_json/pictures/paint.h"

#include <array>
#include <string>

namespace kit {

namespace {

// Rounds to the nearest whole level after limiting the range, so 127.5 gives 128.
int clamp255(double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v + 0.5); }

}  // namespace

Color mix(Color a, Color b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return rgb(clamp255(color::red(a) * (1 - t) + color::red(b) * t),
               clamp255(color::green(a) * (1 - t) + color::green(b) * t),
               clamp255(color::blue(a) * (1 - t) + color::blue(b) * t));
}

// Up to 1, f is the weight of c against black: 0.7 turns a channel of 200 into 140. Above 1, f - 1
// is the weight of white: 1.2 turns 200 into 211. Factors below 0 or above 2 are held at black and
// white.
Color tone(Color c, double f) {
    if (f <= 1.0) return mix(color::Black, c, std::max(0.0, f));
    return mix(c, color::White, std::min(1.0, f - 1.0));
}

double round_shade(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // A bell-shaped highlight centred on 0.32 over a slow fall to the right: about 0.63 at t = 0,
    // 1.15 at 0.32 and 0.42 at 1. Only the values above 1 make tone lighten the base.
    const double d = (t - 0.32) / 0.2;
    return 0.58 + 0.62 * std::exp(-d * d) - 0.16 * t;
}

Color metal(Color base, double t) { return tone(base, round_shade(t)); }

void Painter::put(int x, int y, Color c, double cover) {
    if (!bmp.contains(x, y) || cover <= 0.0) return;
    if (cover >= 0.999) {
        bmp.set_pixel(x, y, c);
        return;
    }
    const Color d = bmp.pixel(x, y);
    // On the key colour the share is a yes or no: 7 of 16 samples (0.44) leave the pixel alone, 8
    // of 16 set it in full.
    if (d == key) {
        if (cover >= 0.5) bmp.set_pixel(x, y, c);
        return;
    }
    bmp.set_pixel(x, y, mix(d, c, cover));
}

bool Painter::in_round_rect(double x, double y, double x0, double y0, double x1, double y1, double r) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // Limits the radius to half the shorter side: a 10 x 4 box with r = 5 uses 2. Without this the
    // clamps below could get a lower bound above the upper one, which std::clamp does not allow.
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    if (r <= 0) return true;
    // The nearest point of the box shrunk by r. Along the straight sides this leaves a distance
    // within r, so only the corners are rounded.
    const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

// Even-odd test: counts the edges crossed by a ray going right from the point. j starts at the
// last vertex, which closes the outline without repeating the first point.
bool Painter::in_polygon(const std::vector<P>& pts, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const P& a = pts[i];
        const P& b = pts[j];
        // Comparing both ends with the same strict test counts a shared vertex once and skips
        // level edges, so the division never meets equal y values.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

void Painter::framed_rect(double x0, double y0, double x1, double y1, double r, double w, Color edge,
                          Color inner) {
    round_rect(x0, y0, x1, y1, r, edge);
    // Laid over the full edge-coloured shape, so its partly covered pixels blend with the edge.
    // Taking w off the radius too keeps the corners concentric: r = 3 and w = 1 give 2.
    round_rect(x0 + w, y0 + w, x1 - w, y1 - w, std::max(0.0, r - w), inner);
}

void Painter::ring(double cx, double cy, double rx, double ry, double w, Color c) {
    const double ix = rx - w, iy = ry - w;
    fill(cx - rx, cy - ry, cx + rx, cy + ry,
         [=](double x, double y) {
             const double u = (x - cx) / rx, v = (y - cy) / ry;
             if (u * u + v * v > 1.0) return false;
             // A stroke as wide as a radius leaves no hole, so the ellipse is filled and the
             // divisions by ix and iy are not reached.
             if (ix <= 0 || iy <= 0) return true;
             const double a = (x - cx) / ix, b = (y - cy) / iy;
             return a * a + b * b > 1.0;
         },
         c);
}

void Painter::line(double x0, double y0, double x1, double y1, double w, Color c) {
    const double h = w / 2;
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    fill(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
         [=](double x, double y) {
             // Position of the nearest point along the segment. Clamping it to the ends gives the
             // round caps, and a segment of no length becomes a dot of diameter w.
             double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
             t = std::clamp(t, 0.0, 1.0);
             const double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
             return ex * ex + ey * ey <= h * h;
         },
         c);
}

void Painter::polyline(const std::vector<P>& pts, double w, Color c) {
    for (std::size_t i = 1; i < pts.size(); ++i) line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, w, c);
}

void Painter::arc(double cx, double cy, double r, double a0, double a1, double w, Color c) {
    const double h = w / 2;
    auto norm = [](double a) {
        a = std::fmod(a, 360.0);
        return a < 0 ? a + 360.0 : a;
    };
    const double s = norm(a0);
    double span = a1 - a0;
    // Lets an arc pass through 0: from 270 to 45 the span is -225 + 360 = 135, and a point at 30
    // degrees lies 120 past the start, hence inside. From 0 to 360 the span stays 360, the whole
    // circle.
    if (span < 0) span += 360.0;
    fill(cx - r - h, cy - r - h, cx + r + h, cy + r + h,
         [=](double x, double y) {
             const double dx = x - cx, dy = y - cy;
             const double d = std::sqrt(dx * dx + dy * dy);
             if (std::fabs(d - r) > h) return false;
             double a = norm(std::atan2(dy, dx) * 180.0 / M_PI) - s;
             if (a < 0) a += 360.0;
             return a <= span;
         },
         c);
}

void Painter::hline(int x0, int x1, int y, Color c) {
    for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Painter::vline(int x, int y0, int y1, Color c) {
    for (int y = y0; y <= y1; ++y) set(x, y, c);
}

void Painter::rect(int x0, int y0, int x1, int y1, Color c) {
    for (int y = y0; y <= y1; ++y) hline(x0, x1, y, c);
}

namespace {

// Sets all the font fields used here, so no result depends on the font left by an earlier call.
// The canvas keeps the new font afterwards, even when text was only measured.
void set_font(Canvas& cv, int px, Color c, bool bold, std::string_view face) {
    cv.font.name = std::string(face);
    cv.font.height = -px;
    cv.font.color = c;
    cv.font.style = bold ? 1 : 0;
    cv.font.charset = 1;
}

}  // namespace

int Painter::text_width(std::string_view s, int px, bool bold, std::string_view face) {
    Canvas& cv = bmp.canvas();
    set_font(cv, px, color::Black, bold, face);
    return cv.text_width(s);
}

int Painter::text_height(std::string_view s, int px, bool bold, std::string_view face) {
    Canvas& cv = bmp.canvas();
    set_font(cv, px, color::Black, bold, face);
    return cv.text_height(s);
}

void Painter::text(int x, int y, std::string_view s, int px, Color c, int align, bool bold,
                   std::string_view face) {
    // The glyphs are drawn black on a white scratch bitmap and their grey
    // levels used as coverage, so that text obeys the same edge rule as the
    // shapes (no pale fringe on see-through ground, crisp on white glass).
    Canvas& cv = bmp.canvas();
    set_font(cv, px, color::Black, bold, face);
    const int w = cv.text_width(s);
    const int h = cv.text_height(s);
    if (w <= 0 || h <= 0) return;
    if (align == 1) x -= w / 2;
    if (align == 2) x -= w;
    // One spare pixel on each side leaves room for glyphs that reach past their measured cell; the
    // text starts at (1, 1), and the same 1 is taken off again when mapping back to the target.
    Bitmap mask(w + 2, h + 2, color::White);
    Canvas& mc = mask.canvas();
    set_font(mc, px, color::Black, bold, face);
    mc.brushStyle = BrushStyle::Clear;
    mc.text_out(1, 1, s);
    for (int my = 0; my < mask.height(); ++my)
        for (int mx = 0; mx < mask.width(); ++mx) {
            const double cover = 1.0 - color::red(mask.pixel(mx, my)) / 255.0;
            // Drops near-white traces: a grey of 250 gives 0.0196 and is skipped, 249 gives 0.0235
            // and counts.
            if (cover <= 0.02) continue;
            const int tx = x + mx - 1, ty = y + my - 1;
            // Glyph stems are thin: on see-through ground a lower threshold
            // keeps them whole.
            if (bmp.contains(tx, ty) && bmp.pixel(tx, ty) == key)
                put(tx, ty, c, cover >= 0.38 ? 1.0 : 0.0);
            else
                put(tx, ty, c, cover);
        }
}

namespace {

// 3 x 5 glyphs, one row per entry, bit 2 the left column.
struct Glyph {
    char c;
    std::array<unsigned char, 5> rows;
};
constexpr Glyph kTiny[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}},
    {'C', {7, 4, 4, 4, 7}}, {'o', {7, 5, 7, 0, 0}}, {'m', {0, 6, 7, 5, 5}}, {'l', {6, 2, 2, 2, 7}},
    {'g', {3, 5, 3, 1, 6}}, {'N', {5, 7, 7, 5, 5}}, {'k', {4, 5, 6, 5, 5}}, {'s', {3, 4, 2, 1, 6}},
};

}  // namespace

// A character without a glyph draws nothing but still takes its cell. Across, three characters
// take 3 * 4 - 1 = 11 px, as tiny_width says.
void Painter::tiny(int x, int y, std::string_view s, Color c, bool vertical) {
    for (char ch : s) {
        for (const Glyph& g : kTiny) {
            if (g.c != ch) continue;
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[std::size_t(r)] & (4 >> col)) set(x + col, y + r, c);
        }
        if (vertical)
            y += 6;
        else
            x += 4;
    }
}

Bitmap turn_left(const Bitmap& b) {
    const int w = b.width(), h = b.height();
    Bitmap out(h, w, color::White);
    for (int ty = 0; ty < w; ++ty) {
        std::uint32_t* row = out.row(ty);
        // Source pixel (sx, sy) lands on (sy, w - 1 - sx), so the right column becomes the top
        // row.
        for (int tx = 0; tx < h; ++tx) row[tx] = b.row(tx)[w - 1 - ty];
    }
    out.transparent = b.transparent;
    out.transparentColor = b.transparentColor;
    return out;
}

namespace {

// The key itself is excluded; otherwise see-through pixels would count as hits and clear_fringe
// would not settle.
bool near_key(Color p, Color key, int tol) {
    return p != key && std::abs(color::red(p) - color::red(key)) <= tol &&
           std::abs(color::green(p) - color::green(key)) <= tol &&
           std::abs(color::blue(p) - color::blue(key)) <= tol;
}

// Neighbours outside the picture are skipped, so the border of the bitmap alone does not count as
// see-through.
bool touches_key(const Bitmap& b, int x, int y, Color key) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && b.contains(x + dx, y + dy) && b.pixel(x + dx, y + dy) == key) return true;
    return false;
}

}  // namespace


int clear_fringe(Bitmap& b, Color key, int tol) {
    int changed = 0;
    for (int pass = 0; pass < 64; ++pass) {
        // Hits are gathered before any is changed, so a pass strips one layer whatever the scan
        // order. The next pass finds pixels newly exposed, up to 64 layers; a light area of the
        // apparatus within tol and joined to the edge is eaten away too.
        std::vector<Point> hits;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (near_key(b.pixel(x, y), key, tol) && touches_key(b, x, y, key)) hits.push_back({x, y});
        if (hits.empty()) break;
        for (const Point& p : hits) b.set_pixel(p.x, p.y, key);
        changed += int(hits.size());
    }
    return changed;
}

bool fringe_free(const Bitmap& b, Color key, int tol) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (near_key(b.pixel(x, y), key, tol) && touches_key(b, x, y, key)) return false;
    return true;
}

}  // namespace kit
