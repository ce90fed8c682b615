#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/paint_log.h"
#include "platform/pixel_rows.h"
#include "platform/region.h"

// Pixel conventions, shared by every primitive below: pixel (x, y) has its
// centre at the integer point (x, y); outlines run through pixel centres
// (a rectangle's path goes through x1 and x2-1); a filled area takes the
// pixels whose centres are inside it, a centre on a left or top edge counting
// as inside and one on a right or bottom edge as outside.

namespace {

using i64 = std::int64_t;
using u128 = unsigned __int128;

// Sample point offset for wide pens, so that a centre lying exactly on the
// band's edge is decided the same way everywhere and an even width covers
// exactly that many pixels.
constexpr double kSampleShift = 1.0 / 256.0;

// A block of N pixels of one value, stored as one piece (vector stores where
// the target has them).
template <int N>
[[gnu::always_inline]] inline void store_block(std::uint32_t* p, std::uint32_t v) {
    typedef std::uint32_t Block __attribute__((vector_size(N * sizeof(std::uint32_t))));
    const Block b = Block{} + v;
    std::memcpy(p, &b, sizeof b);
}

// 1 to 16 pixels of one value (a row of a small round), in at most two
// blocks that may overlap.
[[gnu::always_inline]] inline void fill_short(std::uint32_t* p, int n, std::uint32_t v) {
    if (n >= 8) {
        store_block<8>(p, v);
        store_block<8>(p + n - 8, v);
    } else if (n >= 4) {
        store_block<4>(p, v);
        store_block<4>(p + n - 4, v);
    } else {
        p[0] = v;
        p[n >> 1] = v;
        p[n - 1] = v;
    }
}

// n pixels of one value: a memset where its four bytes agree (white, black,
// the greys), which most fills are; a short run (a bubble's or a puff's row)
// as fill_short does.
[[gnu::always_inline]] inline void fill_pixels(std::uint32_t* p, std::size_t n, std::uint32_t v) {
    if (n >= 16 && (((v >> 8) ^ v) & 0x00FFFFFFu) == 0) {
        std::memset(p, int(v & 0xFF), n * sizeof(std::uint32_t));
        return;
    }
    if (n >= 1 && n <= 16) {
        fill_short(p, int(n), v);
        return;
    }
    std::fill_n(p, n, v);
}

// n pixels copied between two bitmaps; the short runs of a picture's
// showing pixels (a scale's marks, an outline) as two blocks that may overlap.
[[gnu::always_inline]] inline void copy_pixels(std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
    if (n >= 4 && n <= 8) {
        std::uint32_t head[4], tail[4];
        std::memcpy(head, from, sizeof head);
        std::memcpy(tail, from + n - 4, sizeof tail);
        std::memcpy(to, head, sizeof head);
        std::memcpy(to + n - 4, tail, sizeof tail);
        return;
    }
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        return;
    }
    std::memcpy(to, from, n * sizeof(std::uint32_t));
}

// The target's pixels, fetched once per call, and the region the writes are
// clipped to (none: the whole bitmap).
struct Surface {
    std::uint32_t* base = nullptr;
    std::ptrdiff_t stride = 0;  // in pixels
    int w = 0;
    int h = 0;
    const TileRegion* clip = nullptr;

    bool empty() const { return base == nullptr; }
    std::uint32_t* row(i64 y) const { return base + stride * std::ptrdiff_t(y); }
    // A pixel known to lie on the bitmap.
    void put_on(i64 x, i64 y, std::uint32_t p) const {
        if (clip == nullptr || clip->contains(int(x), int(y))) row(y)[x] = p;
    }
    void put(i64 x, i64 y, std::uint32_t p) const {
        if (x >= 0 && y >= 0 && x < w && y < h) put_on(x, y, p);
    }
    // Calls fn(a, b) for the columns a..b (inclusive) of xa..xb that the
    // clip lets through on row y (0 <= y < h, 0 <= xa, xb < w).
    template <class Fn>
    void for_runs(i64 y, i64 xa, i64 xb, Fn fn) const {
        if (xa > xb) return;
        if (clip == nullptr) {
            fn(xa, xb);
            return;
        }
        const auto runs = clip->runs(int(y));
        // The runs lie left to right: start at the first that ends past xa.
        auto r = std::lower_bound(runs.begin(), runs.end(), xa,
                                  [](const TileRegion::Run& run, i64 x) { return run.x1 <= x; });
        for (; r != runs.end() && r->x0 <= xb; ++r) {
            const i64 a = std::max<i64>(xa, r->x0);
            const i64 b = std::min<i64>(xb, r->x1 - 1);
            if (a <= b) fn(a, b);
        }
    }
    // Columns xa..xb inclusive of row y, clipped.
    void span(i64 y, i64 xa, i64 xb, std::uint32_t p) const {
        if (y < 0 || y >= h) return;
        xa = std::max<i64>(xa, 0);
        xb = std::min<i64>(xb, w - 1);
        std::uint32_t* r = row(y);
        for_runs(y, xa, xb, [&](i64 a, i64 b) { fill_pixels(r + a, std::size_t(b - a + 1), p); });
    }
    // Rows ya..yb inclusive of column x (on the bitmap), clipped.
    void column(i64 x, i64 ya, i64 yb, std::uint32_t p) const {
        if (clip == nullptr) {
            std::uint32_t* q = row(ya) + x;
            for (i64 y = ya; y <= yb; ++y, q += stride) *q = p;
            return;
        }
        for (i64 y = ya; y <= yb; ++y) put_on(x, y, p);
    }
    // Half-open box, clipped.
    void box(i64 left, i64 top, i64 right, i64 bottom, std::uint32_t p) const {
        top = std::max<i64>(top, 0);
        bottom = std::min<i64>(bottom, h);
        for (i64 y = top; y < bottom; ++y) span(y, left, right - 1, p);
    }
};

Surface surface_of(Bitmap* b, const TileRegion* clip) {
    Surface s;
    if (b == nullptr || b->empty()) return s;
    s.base = b->row(0);
    s.stride = b->width();
    s.w = b->width();
    s.h = b->height();
    // A clip made for another size would index outside its tiles.
    if (clip != nullptr && clip->sealed() && clip->width() == s.w && clip->height() == s.h) s.clip = clip;
    return s;
}

// Where the clip holds all of the box a call paints in, the call paints as if
// unclipped: the same pixels, without looking up the clip's runs row by row.
void unclip_within(Surface& s, const Rect& box) {
    if (s.clip != nullptr && s.clip->covers(box)) s.clip = nullptr;
}

i64 floor_div(i64 a, i64 b) {  // b > 0
    i64 q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

i64 ceil_div(i64 a, i64 b) {  // b > 0
    return -floor_div(-a, b);
}

// One-pixel line, end pixel left out. Along the major axis every step sets
// one pixel; the minor coordinate is the exact one rounded to nearest, a tie
// going towards +x or +y, so a line and its reverse cover the same pixels
// (apart from the end that each leaves out).
void thin_line(const Surface& s, int xa, int ya, int xb, int yb, std::uint32_t p) {
    if (s.empty()) return;
    const i64 dx = i64(xb) - xa;
    const i64 dy = i64(yb) - ya;
    const i64 adx = dx < 0 ? -dx : dx;
    const i64 ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const i64 n = xMajor ? adx : ady;
    if (n == 0) return;
    const i64 m0 = xMajor ? xa : ya;
    const i64 sm = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const i64 n0 = xMajor ? ya : xa;
    const i64 d = xMajor ? dy : dx;
    const i64 majorLimit = xMajor ? s.w : s.h;
    const i64 minorLimit = xMajor ? s.h : s.w;

    // Steps whose major coordinate is on the bitmap; the minor one is checked
    // per pixel, so the work is bounded by the bitmap, not by the line.
    i64 ilo = 0;
    i64 ihi = n - 1;
    if (sm > 0) {
        ilo = std::max(ilo, -m0);
        ihi = std::min(ihi, majorLimit - 1 - m0);
    } else {
        ilo = std::max(ilo, m0 - (majorLimit - 1));
        ihi = std::min(ihi, m0);
    }
    if (ilo > ihi) return;

    if (d == 0) {  // axis-aligned (the grid, most outlines): no stepping needed
        if (n0 < 0 || n0 >= minorLimit) return;
        const i64 a = m0 + ilo * sm;
        const i64 b = m0 + ihi * sm;
        const i64 lo = std::min(a, b);
        const i64 hi = std::max(a, b);
        if (xMajor)
            s.span(n0, lo, hi, p);
        else
            s.column(n0, lo, hi, p);
        return;
    }

    // minor(i) = n0 + floor((2*i*d + n) / (2*n))
    const i64 twoN = 2 * n;
    const __int128 num = __int128(2) * ilo * d + n;
    __int128 q = num / twoN;
    if (num % twoN != 0 && num < 0) --q;
    i64 minor = n0 + i64(q);
    i64 rem = i64(num - q * twoN);
    const i64 step = 2 * d;
    i64 major = m0 + ilo * sm;
    for (i64 i = ilo; i <= ihi; ++i) {
        if (minor >= 0 && minor < minorLimit) {
            if (xMajor)
                s.put_on(major, minor, p);
            else
                s.put_on(minor, major, p);
        }
        major += sm;
        rem += step;
        if (rem >= twoN) {
            rem -= twoN;
            ++minor;
        } else if (rem < 0) {
            rem += twoN;
            --minor;
        }
    }
}

struct Interval {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool empty() const { return !(lo < hi); }
    void unite(double a, double b) {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
};

// Solutions px of  lo < k*px + c < hi.
Interval linear_band(double k, double c, double lo, double hi) {
    Interval r;
    if (k == 0) {
        if (c > lo && c < hi) {
            r.lo = -std::numeric_limits<double>::infinity();
            r.hi = std::numeric_limits<double>::infinity();
        }
        return r;
    }
    double a = (lo - c) / k;
    double b = (hi - c) / k;
    if (a > b) std::swap(a, b);
    r.lo = a;
    r.hi = b;
    return r;
}

// Pixels x whose shifted sample lies strictly inside the interval.
void span_interval(const Surface& s, i64 y, const Interval& iv, std::uint32_t p) {
    if (iv.empty()) return;
    const double lo = std::max(iv.lo - kSampleShift, -1.0);
    const double hi = std::min(iv.hi - kSampleShift, double(s.w));
    if (!(lo < hi)) return;
    s.span(y, i64(std::floor(lo)) + 1, i64(std::ceil(hi)) - 1, p);
}

// Wide pen: every pixel whose centre is closer than width/2 to the segment,
// which gives round caps and, along a path, round joins.
void thick_segment(const Surface& s, double x0, double y0, double x1, double y1, double r,
                   std::uint32_t p) {
    if (s.empty()) return;
    const double top = std::min(y0, y1) - r;
    const double bottom = std::max(y0, y1) + r;
    const i64 ya = std::max<i64>(0, i64(std::floor(top)) - 1);
    const i64 yb = std::min<i64>(s.h - 1, i64(std::ceil(bottom)) + 1);
    const double vx = x1 - x0;
    const double vy = y1 - y0;
    const double len = std::hypot(vx, vy);
    const double ux = len > 0 ? vx / len : 0;
    const double uy = len > 0 ? vy / len : 0;
    for (i64 y = ya; y <= yb; ++y) {
        const double py = double(y) + kSampleShift;
        Interval row;
        for (int end = 0; end < 2; ++end) {
            const double cx = end ? x1 : x0;
            const double cy = end ? y1 : y0;
            const double t = r * r - (py - cy) * (py - cy);
            if (t > 0) {
                const double half = std::sqrt(t);
                row.unite(cx - half, cx + half);
            }
        }
        if (len > 0) {
            // Along the segment: 0 < (p - p0).u < len; across: |(p - p0) x u| < r.
            Interval along = linear_band(ux, -x0 * ux + (py - y0) * uy, 0, len);
            Interval across = linear_band(-uy, x0 * uy + (py - y0) * ux, -r, r);
            const double lo = std::max(along.lo, across.lo);
            const double hi = std::min(along.hi, across.hi);
            if (lo < hi) row.unite(lo, hi);
        }
        span_interval(s, y, row, p);
    }
}

void pen_segment(const Surface& s, int penWidth, int xa, int ya, int xb, int yb,
                 std::uint32_t p) {
    if (penWidth <= 1)
        thin_line(s, xa, ya, xb, yb, p);
    else
        thick_segment(s, xa, ya, xb, yb, penWidth / 2.0, p);
}

// The ellipse's pen path is inscribed in the rectangle's path: through the
// centres of the box's first and last columns and rows. Coordinates are
// doubled so that the centre is on the lattice: a pixel column x is
// u = 2x - (x1 + x2 - 1), which has the parity of A.
struct EllipsePath {
    i64 A = 0;    // doubled semi-axes
    i64 B = 0;
    i64 cx2 = 0;  // doubled centre
    i64 cy2 = 0;

    EllipsePath(int x1, int y1, int x2, int y2)
        : A(i64(x2) - x1 - 1), B(i64(y2) - y1 - 1), cx2(i64(x1) + x2 - 1), cy2(i64(y1) + y2 - 1) {}

    i64 lattice_min() const { return A & 1; }

    // A^2 (B^2 - v^2): the curve at height v has u^2 B^2 = this.
    u128 rhs(i64 v) const {
        const u128 a2 = u128(A) * u128(A);
        return a2 * (u128(B) * u128(B) - u128(v) * u128(v));
    }
    bool within(i64 u, i64 v) const {  // u <= curve at v (u >= 0)
        // Every ellipse a scene draws is small: then the same products fit
        // in 64 bits, and 128-bit multiplication, a library call where the
        // machine has none (WebAssembly), is not needed.
        constexpr i64 kSmall = i64(1) << 15;
        if (u >= 0 && v >= 0 && A >= 0 && B >= 0 && u <= kSmall && A <= kSmall && B <= kSmall && v <= B) {
            const std::uint64_t b2 = std::uint64_t(B) * std::uint64_t(B);
            return std::uint64_t(u) * std::uint64_t(u) * b2 <=
                   std::uint64_t(A) * std::uint64_t(A) * (b2 - std::uint64_t(v) * std::uint64_t(v));
        }
        return within_wide(u, v);
    }
    // Apart, so that the compiler cannot compute the wide products on the
    // small path as well and pick one result.
    [[gnu::noinline]] bool within_wide(i64 u, i64 v) const { return u128(u) * u128(u) * u128(B) * u128(B) <= rhs(v); }

    // Largest lattice u not beyond the curve at height v (0 <= v <= B);
    // lattice_min() - 2 when none is.
    i64 last_within(i64 v) const {
        if (B == 0) return A;
        const double est = double(A) * std::sqrt(std::max(0.0, 1.0 - (double(v) / B) * (double(v) / B)));
        i64 t = std::min<i64>(A, i64(est));
        while (t < A && within(t + 1, v)) ++t;
        while (t > 0 && !within(t, v)) --t;
        if ((t - A) & 1) --t;
        return t;
    }

    // The lattice column nearest the curve at height v.
    i64 nearest(i64 v) const {
        i64 c = last_within(v);
        if (c < lattice_min()) return lattice_min();
        if (c + 2 <= A && within(c + 1, v)) c += 2;
        return c;
    }

    // Outline columns [L, R] (|u|, doubled) of the row at |v|: the part of the
    // curve between the neighbouring rows' half-way heights, at least one
    // pixel per row so the outline stays connected.
    void span(i64 v, i64& L, i64& R) const {
        R = last_within(std::max<i64>(v - 1, 0));
        L = v >= B ? lattice_min() : last_within(v + 1) + 2;
        L = std::max(L, lattice_min());
        if (L > R) L = R = nearest(v);
    }
};

// Counter-clockwise as seen on screen, from the ray through S to the ray
// through E. Vectors are in y-up orientation, relative to the centre.
struct Sweep {
    enum Mode { Full, Narrow, Wide, Half } mode = Full;
    i64 sx = 1, sy = 0, ex = 1, ey = 0;

    Sweep(i64 sx_, i64 sy_, i64 ex_, i64 ey_) : sx(sx_), sy(sy_), ex(ex_), ey(ey_) {
        if (sx == 0 && sy == 0) sx = 1;
        if (ex == 0 && ey == 0) ex = 1;
        const __int128 c = cross(sx, sy, ex, ey);
        if (c > 0)
            mode = Narrow;
        else if (c < 0)
            mode = Wide;
        else
            mode = (__int128(sx) * ex + __int128(sy) * ey > 0) ? Full : Half;
    }
    static __int128 cross(i64 ax, i64 ay, i64 bx, i64 by) {
        return __int128(ax) * by - __int128(ay) * bx;
    }
    bool contains(i64 px, i64 py) const {
        if (px == 0 && py == 0) return true;
        const bool afterStart = cross(sx, sy, px, py) >= 0;
        const bool beforeEnd = cross(px, py, ex, ey) >= 0;
        switch (mode) {
            case Full: return true;
            case Narrow: return afterStart && beforeEnd;
            case Wide: return afterStart || beforeEnd;
            case Half: return afterStart;
        }
        return true;
    }
};

void normalise(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// Outline of the ellipse in the box, one-pixel pen; with a sweep, only the
// pixels within it.
void thin_ellipse(const Surface& s, const EllipsePath& e, i64 y1, i64 y2, std::uint32_t p,
                  const Sweep* sweep) {
    const i64 ya = std::max<i64>(y1, 0);
    const i64 yb = std::min<i64>(y2 - 1, s.h - 1);
    for (i64 y = ya; y <= yb; ++y) {
        const i64 v2 = 2 * y - e.cy2;
        i64 L, R;
        e.span(v2 < 0 ? -v2 : v2, L, R);
        if (sweep == nullptr) {
            s.span(y, (e.cx2 - R) / 2, (e.cx2 - L) / 2, p);
            s.span(y, (e.cx2 + L) / 2, (e.cx2 + R) / 2, p);
            continue;
        }
        for (int side = -1; side <= 1; side += 2) {
            // Only the u whose column x = (cx2 + side*u) / 2 is on the bitmap.
            i64 ua = side > 0 ? std::max(L, -e.cx2) : std::max(L, e.cx2 - 2 * (i64(s.w) - 1));
            const i64 ub = side > 0 ? std::min(R, 2 * (i64(s.w) - 1) - e.cx2) : std::min(R, e.cx2);
            if ((ua - L) & 1) ++ua;
            for (i64 u = ua; u <= ub; u += 2) {
                const i64 x = (e.cx2 + side * u) / 2;
                if (sweep->contains(side * u, -v2)) s.put_on(x, y, p);
            }
        }
    }
}

// Interior of the one-pixel outline: the columns strictly between its runs.
void ellipse_interior(const Surface& s, const EllipsePath& e, i64 y1, i64 y2, std::uint32_t p) {
    const i64 ya = std::max<i64>(y1, 0);
    const i64 yb = std::min<i64>(y2 - 1, s.h - 1);
    for (i64 y = ya; y <= yb; ++y) {
        const i64 v2 = 2 * y - e.cy2;
        i64 L, R;
        e.span(v2 < 0 ? -v2 : v2, L, R);
        if (L < 2) continue;
        s.span(y, (e.cx2 - (L - 2)) / 2, (e.cx2 + (L - 2)) / 2, p);
    }
}

// A small ellipse whose pen and brush agree (a bubble, a puff of steam) is
// one run per row: made once per box size with the two functions above, on
// a box at the origin (the rasterisation moves with the box by whole
// pixels), and then only filled.
constexpr int kRoundMax = 16;

struct RoundSprite {
    bool usable = false;
    std::int8_t first[kRoundMax]{};  // per row: columns first..last, none when first > last
    std::int8_t last[kRoundMax]{};
};

RoundSprite make_round(int w, int h) {
    std::uint32_t px[kRoundMax * kRoundMax] = {};
    Surface s;
    s.base = px;
    s.stride = w;
    s.w = w;
    s.h = h;
    const EllipsePath e(0, 0, w, h);
    ellipse_interior(s, e, 0, h, 1);
    thin_ellipse(s, e, 0, h, 1, nullptr);
    RoundSprite r;
    r.usable = true;
    for (int y = 0; y < h; ++y) {
        int first = w, last = -1;
        for (int x = 0; x < w; ++x)
            if (px[y * w + x] != 0) {
                first = std::min(first, x);
                last = x;
            }
        for (int x = first; x <= last; ++x)
            if (px[y * w + x] == 0) r.usable = false;  // not one run: draw it exactly
        r.first[y] = std::int8_t(first);
        r.last[y] = std::int8_t(last);
    }
    return r;
}

[[gnu::always_inline]] inline const RoundSprite& round_sprite(int w, int h) {
    static const auto table = [] {
        std::array<RoundSprite, kRoundMax * kRoundMax> t{};
        for (int hh = 1; hh <= kRoundMax; ++hh)
            for (int ww = 1; ww <= kRoundMax; ++ww) t[std::size_t((hh - 1) * kRoundMax + ww - 1)] = make_round(ww, hh);
        return t;
    }();
    return table[std::size_t((h - 1) * kRoundMax + w - 1)];
}

// Wide pen on an ellipse: the band between the path ellipse grown and shrunk
// by half the pen width (a close stand-in for the exact offset curve).
void thick_ellipse(const Surface& s, const EllipsePath& e, int penWidth, std::uint32_t p,
                   const Sweep* sweep) {
    const double r = penWidth / 2.0;
    const double cx = e.cx2 / 2.0;
    const double cy = e.cy2 / 2.0;
    const double a = e.A / 2.0;
    const double b = e.B / 2.0;
    const double ao = a + r, bo = b + r;
    const double ai = a - r, bi = b - r;
    const bool hollow = ai > 0 && bi > 0;
    const i64 ya = std::max<i64>(0, i64(std::floor(cy - bo)) - 1);
    const i64 yb = std::min<i64>(s.h - 1, i64(std::ceil(cy + bo)) + 1);
    auto half_width = [](double ra, double rb, double dy) {
        const double t = 1.0 - (dy / rb) * (dy / rb);
        return t > 0 ? ra * std::sqrt(t) : -1.0;
    };
    for (i64 y = ya; y <= yb; ++y) {
        const double dy = double(y) + kSampleShift - cy;
        const double outer = half_width(ao, bo, dy);
        if (outer <= 0) continue;
        const double inner = hollow ? half_width(ai, bi, dy) : -1.0;
        Interval parts[2];
        if (inner > 0) {
            parts[0].unite(cx - outer, cx - inner);
            parts[1].unite(cx + inner, cx + outer);
        } else {
            parts[0].unite(cx - outer, cx + outer);
        }
        for (const Interval& iv : parts) {
            if (iv.empty()) continue;
            if (sweep == nullptr) {
                span_interval(s, y, iv, p);
                continue;
            }
            const i64 xa = std::max<i64>(0, i64(std::floor(iv.lo - kSampleShift)) + 1);
            const i64 xb = std::min<i64>(s.w - 1, i64(std::ceil(iv.hi - kSampleShift)) - 1);
            for (i64 x = xa; x <= xb; ++x)
                if (sweep->contains(2 * x - e.cx2, e.cy2 - 2 * y)) s.put_on(x, y, p);
        }
    }
}

// Alternate fill by pixel centres with the top-left rule: an edge spanning
// rows top..bottom-1 crosses row y at x = top.x + (y - top.y) * dx / dy, and
// the pixels from the first centre at or right of one crossing up to the
// last centre left of the next are inside.
void fill_alternate(const Surface& s, std::span<const Point> pts, std::uint32_t p,
                    std::vector<int>& xs) {
    if (s.empty() || pts.size() < 3) return;
    int ymin = pts[0].y, ymax = pts[0].y;
    for (const Point& q : pts) {
        ymin = std::min(ymin, q.y);
        ymax = std::max(ymax, q.y);
    }
    const i64 ya = std::max<i64>(ymin, 0);
    const i64 yb = std::min<i64>(i64(ymax) - 1, s.h - 1);
    const std::size_t n = pts.size();
    for (i64 y = ya; y <= yb; ++y) {
        xs.clear();
        for (std::size_t i = 0; i < n; ++i) {
            Point a = pts[i];
            Point b = pts[i + 1 == n ? 0 : i + 1];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue;
            const i64 den = i64(b.y) - a.y;
            const i64 num = i64(a.x) * den + (y - a.y) * (i64(b.x) - a.x);
            // Clamping keeps the order, and all that matters off the bitmap.
            const i64 cx = std::clamp<i64>(ceil_div(num, den), -1, s.w);
            xs.push_back(int(cx));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) s.span(y, xs[k], i64(xs[k + 1]) - 1, p);
    }
}

// A blit extent as GDI takes it: a negative width covers the pixels just
// before origin + 1, mirrored.
struct Extent {
    i64 lo = 0;
    i64 len = 0;
    bool mirrored = false;
};

Extent extent_of(int origin, i64 width) {
    if (width >= 0) return {origin, width, false};
    return {origin + width + 1, -width, true};
}

// Offset into the source for offset i into the destination, nearest pixel
// by centres (COLORONCOLOR: rows and columns repeated or dropped).
i64 nearest_source(i64 i, const Extent& d, const Extent& s) {
    i64 j = i64((__int128(2) * i + 1) * s.len / (__int128(2) * d.len));
    if (d.mirrored != s.mirrored) j = s.len - 1 - j;
    return j;
}

// What a call can paint at most, in 64 bits, clamped to the bitmap.
Rect clamped_box(i64 left, i64 top, i64 right, i64 bottom, int w, int h) {
    left = std::max<i64>(left, 0);
    top = std::max<i64>(top, 0);
    right = std::min<i64>(right, w);
    bottom = std::min<i64>(bottom, h);
    if (left >= right || top >= bottom) return Rect{};
    return Rect{int(left), int(top), int(right), int(bottom)};
}

// How far a pen reaches beyond the path it is centred on.
i64 pen_reach(int penWidth) { return penWidth <= 1 ? 0 : penWidth / 2 + 2; }

// Call tags, so that two calls with equal numbers hash apart.
enum Tag : std::uint64_t {
    kRectangle = 1,
    kFillRect,
    kLine,
    kEllipse,
    kArc,
    kPolygon,
    kRegion,
    kDraw,
    kCopy,
    kText,
    kPixel,
    kGrid,
    kRuns,
};

void add_bitmap(PaintHash& h, const Bitmap& b) {
    h.add(b.id());
    h.add(b.generation());
    h.add(std::uint64_t(std::uint32_t(b.width())) << 32 | std::uint32_t(b.height()));
    h.add(std::uint64_t(b.transparent) << 32 | b.transparentColor);
}

void add_points(PaintHash& h, std::span<const Point> pts) {
    for (const Point& q : pts) h.add(std::uint64_t(std::uint32_t(q.x)) << 32 | std::uint32_t(q.y));
}

std::uint64_t pair(int a, int b) { return std::uint64_t(std::uint32_t(a)) << 32 | std::uint32_t(b); }

}  // namespace

Canvas::Canvas(Bitmap* owner) : bmp_(owner) {}
Canvas::~Canvas() = default;

void Canvas::set_state(const State& st) {
    penColor = st.penColor;
    penWidth = st.penWidth;
    brushColor = st.brushColor;
    brushStyle = st.brushStyle;
    font = st.font;
    pos_ = st.pos;
}

bool Canvas::logged(Rect box, std::uint64_t hash) {
    if (touched_ != nullptr) *touched_ = united(*touched_, box);
    if (log_ == nullptr) return true;
    return log_->note(box, hash);
}

void Canvas::touch(const Rect& box) {
    if (touched_ != nullptr) *touched_ = united(*touched_, box);
}

bool Canvas::rectangle(int x1, int y1, int x2, int y2) {
    normalise(x1, x2);
    normalise(y1, y2);
    if (x1 == x2 || y1 == y2) return true;
    Surface s = surface_of(bmp_, clip_);
    if (s.empty()) return true;
    const i64 g = pen_reach(penWidth);
    const Rect box = clamped_box(i64(x1) - g, i64(y1) - g, i64(x2) + g, i64(y2) + g, s.w, s.h);
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kRectangle);
        h.add(pair(x1, y1));
        h.add(pair(x2, y2));
        h.add(pair(int(penColor), penWidth));
        h.add(pair(int(brushColor), int(brushStyle)));
        if (!logged(box, h.h)) return true;
    }
    unclip_within(s, box);
    if (brushStyle == BrushStyle::Solid)
        s.box(i64(x1) + 1, i64(y1) + 1, i64(x2) - 1, i64(y2) - 1, color::to_pixel(brushColor));
    const std::uint32_t pen = color::to_pixel(penColor);
    if (penWidth <= 1) {
        s.span(y1, x1, i64(x2) - 1, pen);
        s.span(i64(y2) - 1, x1, i64(x2) - 1, pen);
        s.box(x1, y1, i64(x1) + 1, y2, pen);
        s.box(i64(x2) - 1, y1, x2, y2, pen);
        return true;
    }
    const Point c[4] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}};
    for (int i = 0; i < 4; ++i) {
        const Point a = c[i];
        const Point b = c[(i + 1) % 4];
        thick_segment(s, a.x, a.y, b.x, b.y, penWidth / 2.0, pen);
    }
    return true;
}

void Canvas::fill_rect(const Rect& r, Color c) {
    const Surface s = surface_of(bmp_, clip_);
    if (s.empty()) return;
    // Negative extents as the blits take them (FillRect is a pattern blit).
    const Extent ex = extent_of(r.left, i64(r.right) - r.left);
    const Extent ey = extent_of(r.top, i64(r.bottom) - r.top);
    if (ex.len == 0 || ey.len == 0) return;
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kFillRect);
        h.add(pair(r.left, r.top));
        h.add(pair(r.right, r.bottom));
        h.add(c);
        if (!logged(clamped_box(ex.lo, ey.lo, ex.lo + ex.len, ey.lo + ey.len, s.w, s.h), h.h)) return;
    }
    s.box(ex.lo, ey.lo, ex.lo + ex.len, ey.lo + ey.len, color::to_pixel(c));
}

void Canvas::move_to(int x, int y) { pos_ = {x, y}; }

void Canvas::line_to(int x, int y) {
    const Surface s = surface_of(bmp_, clip_);
    const Point from = pos_;
    pos_ = {x, y};
    if (s.empty()) return;
    if (log_ != nullptr || touched_ != nullptr) {
        const i64 g = pen_reach(penWidth);
        PaintHash h;
        h.add(kLine);
        h.add(pair(from.x, from.y));
        h.add(pair(x, y));
        h.add(pair(int(penColor), penWidth));
        const Rect box = clamped_box(std::min<i64>(from.x, x) - g, std::min<i64>(from.y, y) - g,
                                     std::max<i64>(from.x, x) + 1 + g, std::max<i64>(from.y, y) + 1 + g, s.w, s.h);
        if (!logged(box, h.h)) return;
    }
    pen_segment(s, penWidth, from.x, from.y, x, y, color::to_pixel(penColor));
}

void Canvas::ellipse(int x1, int y1, int x2, int y2) {
    // The commonest call first: a small round of one colour on a work bitmap
    // that nothing logs or clips (a bubble in its beaker, a puff in its
    // layer), filled from its sprite without the general set-up.
    if (log_ == nullptr && touched_ == nullptr && clip_ == nullptr && bmp_ != nullptr && !bmp_->empty() &&
        penWidth <= 1 && brushStyle == BrushStyle::Solid && penColor == brushColor && x1 < x2 && y1 < y2 &&
        i64(x2) - x1 <= kRoundMax && i64(y2) - y1 <= kRoundMax) {
        const RoundSprite& r = round_sprite(x2 - x1, y2 - y1);
        if (r.usable) {
            const std::uint32_t p = color::to_pixel(penColor);
            const int w = bmp_->width();
            std::uint32_t* const base = bmp_->row(0);
            if (x1 >= 0 && y1 >= 0 && x2 <= w && y2 <= bmp_->height()) {
                // Wholly on the bitmap, as nearly all are: no row is cut.
                std::uint32_t* row = base + std::ptrdiff_t(y1) * w + x1;
                for (int k = 0; k < y2 - y1; ++k, row += w)
                    if (r.first[k] <= r.last[k]) fill_short(row + r.first[k], r.last[k] - r.first[k] + 1, p);
                return;
            }
            const int k0 = int(std::clamp<i64>(-i64(y1), 0, kRoundMax));
            const int k1 = int(std::clamp<i64>(i64(bmp_->height()) - y1, 0, y2 - y1));
            for (int k = k0; k < k1; ++k) {
                const int a = std::max(x1 + r.first[k], 0);
                const int b = std::min(x1 + r.last[k], w - 1);
                if (a <= b) fill_pixels(base + std::ptrdiff_t(y1 + k) * w + a, std::size_t(b - a + 1), p);
            }
            return;
        }
    }
    normalise(x1, x2);
    normalise(y1, y2);
    if (x1 == x2 || y1 == y2) return;
    Surface s = surface_of(bmp_, clip_);
    if (s.empty()) return;
    const i64 g = pen_reach(penWidth);
    const Rect box = clamped_box(i64(x1) - g, i64(y1) - g, i64(x2) + g, i64(y2) + g, s.w, s.h);
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kEllipse);
        h.add(pair(x1, y1));
        h.add(pair(x2, y2));
        h.add(pair(int(penColor), penWidth));
        h.add(pair(int(brushColor), int(brushStyle)));
        if (!logged(box, h.h)) return;
    }
    unclip_within(s, box);
    if (penWidth <= 1 && brushStyle == BrushStyle::Solid && penColor == brushColor && x2 - x1 <= kRoundMax &&
        y2 - y1 <= kRoundMax) {
        const RoundSprite& r = round_sprite(x2 - x1, y2 - y1);
        if (r.usable) {
            const std::uint32_t p = color::to_pixel(penColor);
            if (s.clip == nullptr && x1 >= 0 && y1 >= 0 && x2 <= s.w && y2 <= s.h) {
                // Wholly on an unclipped bitmap (a bubble in its beaker, a
                // puff in its layer): the runs straight into the rows.
                std::uint32_t* row = s.row(y1) + x1;
                for (int k = 0; k < y2 - y1; ++k, row += s.stride)
                    if (r.first[k] <= r.last[k]) fill_pixels(row + r.first[k], std::size_t(r.last[k] - r.first[k] + 1), p);
                return;
            }
            for (int k = 0; k < y2 - y1; ++k)
                if (r.first[k] <= r.last[k]) s.span(i64(y1) + k, i64(x1) + r.first[k], i64(x1) + r.last[k], p);
            return;
        }
    }
    const EllipsePath e(x1, y1, x2, y2);
    if (brushStyle == BrushStyle::Solid) ellipse_interior(s, e, y1, y2, color::to_pixel(brushColor));
    if (penWidth <= 1)
        thin_ellipse(s, e, y1, y2, color::to_pixel(penColor), nullptr);
    else
        thick_ellipse(s, e, penWidth, color::to_pixel(penColor), nullptr);
}

void Canvas::arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    normalise(x1, x2);
    normalise(y1, y2);
    if (x1 == x2 || y1 == y2) return;
    const Surface s = surface_of(bmp_, clip_);
    if (s.empty()) return;
    if (log_ != nullptr || touched_ != nullptr) {
        const i64 g = pen_reach(penWidth);
        PaintHash h;
        h.add(kArc);
        h.add(pair(x1, y1));
        h.add(pair(x2, y2));
        h.add(pair(x3, y3));
        h.add(pair(x4, y4));
        h.add(pair(int(penColor), penWidth));
        if (!logged(clamped_box(i64(x1) - g, i64(y1) - g, i64(x2) + g, i64(y2) + g, s.w, s.h), h.h)) return;
    }
    const EllipsePath e(x1, y1, x2, y2);
    const Sweep sweep(2 * i64(x3) - e.cx2, e.cy2 - 2 * i64(y3), 2 * i64(x4) - e.cx2,
                      e.cy2 - 2 * i64(y4));
    const Sweep* only = sweep.mode == Sweep::Full ? nullptr : &sweep;
    if (penWidth <= 1)
        thin_ellipse(s, e, y1, y2, color::to_pixel(penColor), only);
    else
        thick_ellipse(s, e, penWidth, color::to_pixel(penColor), only);
}

void Canvas::grid(int pitch, int maxLines, const Rect* within) {
    if (pitch <= 0 || maxLines <= 0) return;
    const int w = bmp_ != nullptr ? bmp_->width() : 0;
    const int h = bmp_ != nullptr ? bmp_->height() : 0;
    const int columns = std::min(maxLines, w / pitch + 1);  // lines at x = pitch * i <= w
    const int rows = std::min(maxLines, h / pitch + 1);
    pos_ = {w, pitch * (rows - 1)};
    const Surface s = surface_of(bmp_, clip_);
    if (s.empty()) return;
    const Rect area = within != nullptr ? intersected(*within, Rect{0, 0, w, h}) : Rect{0, 0, w, h};
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash hash;
        hash.add(kGrid);
        hash.add(pair(pitch, maxLines));
        hash.add(pair(w, h));
        hash.add(pair(area.left, area.top));
        hash.add(pair(area.right, area.bottom));
        hash.add(penColor);
        if (!logged(area, hash.h)) return;
    }
    if (is_empty(area)) return;
    const std::uint32_t p = color::to_pixel(penColor);
    const i64 lastColumn = std::min<i64>(i64(pitch) * (columns - 1), area.right - 1);
    for (int y = area.top; y < area.bottom; ++y) {
        if (y % pitch == 0 && y / pitch < rows) {
            s.span(y, area.left, area.right - 1, p);
            continue;
        }
        std::uint32_t* r = s.row(y);
        s.for_runs(y, area.left, lastColumn, [&](i64 a, i64 b) {
            for (i64 x = (a + pitch - 1) / pitch * pitch; x <= b; x += pitch) r[x] = p;
        });
    }
}

namespace {

// The box around a path's points, grown by a pen's reach.
Rect points_box(std::span<const Point> pts, i64 reach, int w, int h) {
    if (pts.empty()) return Rect{};
    i64 l = pts[0].x, t = pts[0].y, r = pts[0].x, b = pts[0].y;
    for (const Point& q : pts) {
        l = std::min<i64>(l, q.x);
        t = std::min<i64>(t, q.y);
        r = std::max<i64>(r, q.x);
        b = std::max<i64>(b, q.y);
    }
    return clamped_box(l - reach, t - reach, r + 1 + reach, b + 1 + reach, w, h);
}

}  // namespace

void Canvas::polygon(std::span<const Point> pts) {
    const Surface s = surface_of(bmp_, clip_);
    if (s.empty() || pts.size() < 2) return;
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kPolygon);
        add_points(h, pts);
        h.add(pair(int(penColor), penWidth));
        h.add(pair(int(brushColor), int(brushStyle)));
        if (!logged(points_box(pts, pen_reach(penWidth), s.w, s.h), h.h)) return;
    }
    if (brushStyle == BrushStyle::Solid)
        fill_alternate(s, pts, color::to_pixel(brushColor), scratch_);
    const std::uint32_t pen = color::to_pixel(penColor);
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = pts[i];
        const Point b = pts[i + 1 == n ? 0 : i + 1];
        pen_segment(s, penWidth, a.x, a.y, b.x, b.y, pen);
    }
}

void Canvas::fill_polygon_region(std::span<const Point> pts, Color brush) {
    const Surface s = surface_of(bmp_, clip_);
    if (s.empty() || pts.size() < 3) return;
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kRegion);
        add_points(h, pts);
        h.add(brush);
        if (!logged(points_box(pts, 0, s.w, s.h), h.h)) return;
    }
    fill_alternate(s, pts, color::to_pixel(brush), scratch_);
}

void Canvas::draw_runs(int x, int y, std::span<const PixelRun> runs, const Rect& box, std::uint64_t hash) {
    Surface s = surface_of(bmp_, clip_);
    if (s.empty() || runs.empty()) return;
    const Rect at =
        clamped_box(i64(x) + box.left, i64(y) + box.top, i64(x) + box.right, i64(y) + box.bottom, s.w, s.h);
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kRuns);
        h.add(pair(x, y));
        h.add(hash);
        if (!logged(at, h.h)) return;
    }
    unclip_within(s, at);
    for (const PixelRun& r : runs) s.span(i64(y) + r.y, i64(x) + r.x0, i64(x) + r.x1 - 1, r.pixel);
}

namespace {

// A picture drawn again unchanged is copied run by run, without looking at
// its transparent pixels or at the canvas under them. The runs are made the
// second time a bitmap is drawn with the same generation, so that work
// bitmaps repainted between draws are never cut up.
const Bitmap::ShowingRuns* showing_runs(const Bitmap& src, std::uint32_t key) {
    Bitmap::ShowingRuns& r = src.showingRuns;
    if (!r.seen || r.generation != src.generation() || r.key != key) {
        // First sight of this picture as it is now. Runs made for what it
        // held before go (a work bitmap held still for a while, a carried
        // composite), so that they take no memory while it changes.
        r.generation = src.generation();
        r.key = key;
        r.seen = true;
        if (r.made) {
            r.rowStart = {};
            r.runs = {};
            r.made = false;
        }
        return nullptr;
    }
    if (r.made) return &r;
    r.rowStart.assign(std::size_t(src.height()) + 1, 0);
    r.runs.clear();
    for (int y = 0; y < src.height(); ++y) {
        r.rowStart[std::size_t(y)] = std::uint32_t(r.runs.size());
        const std::uint32_t* row = src.row(y);
        for (int x = 0; x < src.width();) {
            if (((row[x] ^ key) & 0x00FFFFFFu) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < src.width() && ((row[x] ^ key) & 0x00FFFFFFu) != 0) ++x;
            r.runs.emplace_back(start, x);
        }
    }
    r.rowStart[std::size_t(src.height())] = std::uint32_t(r.runs.size());
    r.made = true;
    return &r;
}

}  // namespace

void Canvas::draw(int x, int y, const Bitmap& src) {
    if (&src == bmp_) {
        // Drawing a bitmap onto itself reads what it writes: go through a copy.
        const Bitmap copy(src);
        draw(x, y, copy);
        return;
    }
    Surface s = surface_of(bmp_, clip_);
    if (s.empty() || src.empty()) return;
    const i64 xa = std::max<i64>(x, 0);
    const i64 xb = std::min<i64>(i64(x) + src.width(), s.w);
    const i64 ya = std::max<i64>(y, 0);
    const i64 yb = std::min<i64>(i64(y) + src.height(), s.h);
    if (xa >= xb || ya >= yb) return;
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kDraw);
        h.add(pair(x, y));
        add_bitmap(h, src);
        if (!logged(Rect{int(xa), int(ya), int(xb), int(yb)}, h.h)) return;
    }
    // Nothing of it in the clip: nothing to copy.
    if (s.clip != nullptr && !s.clip->meets(Rect{int(xa), int(ya), int(xb), int(yb)})) return;
    unclip_within(s, Rect{int(xa), int(ya), int(xb), int(yb)});
    const std::uint32_t key = color::to_pixel(src.transparentColor) & 0x00FFFFFFu;
    const bool keyed = src.transparent;
    const auto put = [keyed, key](std::uint32_t* t, const std::uint32_t* f, std::size_t n) { put_row(t, f, n, keyed, key); };
    if (const Bitmap::ShowingRuns* showing = keyed ? showing_runs(src, key) : nullptr) {
        // The clip is the same for the eight rows of a band of tiles: per
        // band, whether it holds the columns xa..xb-1 all, none or in part.
        enum class Band { All, None, Part };
        i64 bandOf = -1;
        Band band = Band::All;
        for (i64 dy = ya; dy < yb; ++dy) {
            const int sy = int(dy - y);
            const std::uint32_t k0 = showing->rowStart[std::size_t(sy)];
            const std::uint32_t k1 = showing->rowStart[std::size_t(sy) + 1];
            if (k0 == k1) continue;
            if (s.clip != nullptr && (dy >> TileRegion::kTileShift) != bandOf) {
                bandOf = dy >> TileRegion::kTileShift;
                const auto runs = s.clip->runs(int(dy));
                auto r = std::lower_bound(runs.begin(), runs.end(), xa,
                                          [](const TileRegion::Run& run, i64 c) { return run.x1 <= c; });
                band = r == runs.end() || r->x0 >= xb ? Band::None
                       : r->x0 <= xa && r->x1 >= xb   ? Band::All
                                                      : Band::Part;
            }
            if (band == Band::None) continue;
            const std::uint32_t* from = src.row(sy);
            std::uint32_t* to = s.row(dy);
            for (std::uint32_t k = k0; k < k1; ++k) {
                const i64 a = std::max<i64>(xa, i64(x) + showing->runs[k].first);
                const i64 b = std::min<i64>(xb, i64(x) + showing->runs[k].second);
                if (a >= b) continue;
                if (band == Band::All) {
                    copy_pixels(to + a, from + (a - x), std::size_t(b - a));
                    continue;
                }
                s.for_runs(dy, a, b - 1, [&](i64 c, i64 d) { copy_pixels(to + c, from + (c - x), std::size_t(d - c + 1)); });
            }
        }
        return;
    }
    for (i64 dy = ya; dy < yb; ++dy) {
        // Source column i - x for canvas column i.
        const std::uint32_t* from = src.row(int(dy - y));
        std::uint32_t* to = s.row(dy);
        if (s.clip == nullptr) {
            put(to + xa, from + (xa - x), std::size_t(xb - xa));
            continue;
        }
        s.for_runs(dy, xa, xb - 1, [&](i64 a, i64 b) { put(to + a, from + (a - x), std::size_t(b - a + 1)); });
    }
}

void Canvas::copy_rect(const Rect& dest, const Bitmap& src, const Rect& source) {
    if (&src == bmp_) {
        const Bitmap copy(src);
        copy_rect(dest, copy, source);
        return;
    }
    const Surface s = surface_of(bmp_, clip_);
    if (s.empty() || src.empty()) return;
    const Extent dx = extent_of(dest.left, i64(dest.right) - dest.left);
    const Extent dy = extent_of(dest.top, i64(dest.bottom) - dest.top);
    const Extent sx = extent_of(source.left, i64(source.right) - source.left);
    const Extent sy = extent_of(source.top, i64(source.bottom) - source.top);
    if (dx.len == 0 || dy.len == 0 || sx.len == 0 || sy.len == 0) return;
    const i64 ia = std::max<i64>(0, -dx.lo);
    const i64 ib = std::min<i64>(dx.len, s.w - dx.lo);
    const i64 ja = std::max<i64>(0, -dy.lo);
    const i64 jb = std::min<i64>(dy.len, s.h - dy.lo);
    if (ia >= ib || ja >= jb) return;
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kCopy);
        h.add(pair(dest.left, dest.top));
        h.add(pair(dest.right, dest.bottom));
        h.add(pair(source.left, source.top));
        h.add(pair(source.right, source.bottom));
        add_bitmap(h, src);
        if (!logged(clamped_box(dx.lo + ia, dy.lo + ja, dx.lo + ib, dy.lo + jb, s.w, s.h), h.h)) return;
    }

    const i64 x0 = dx.lo + ia;  // the canvas column of scratch_[0]
    if (dx.len == sx.len && dx.mirrored == sx.mirrored && dy.len == sy.len && dy.mirrored == sy.mirrored) {
        // One source pixel per pixel, in order: whole runs of rows.
        for (i64 j = ja; j < jb; ++j) {
            const i64 srow = sy.lo + j;
            if (srow < 0 || srow >= src.height()) continue;
            const std::uint32_t* from = src.row(int(srow));
            std::uint32_t* to = s.row(dy.lo + j);
            s.for_runs(dy.lo + j, x0, x0 + (ib - ia) - 1, [&](i64 a, i64 b) {
                // The source columns on the source bitmap, a..b shifted.
                const i64 shift = sx.lo - dx.lo;
                const i64 lo = std::max<i64>(a, -shift);
                const i64 hi = std::min<i64>(b, src.width() - 1 - shift);
                if (lo <= hi)
                    std::memcpy(to + lo, from + (lo + shift), std::size_t(hi - lo + 1) * sizeof(std::uint32_t));
            });
        }
        return;
    }
    // Source column per destination column; -1 where the source is off its bitmap.
    scratch_.resize(std::size_t(ib - ia));
    for (i64 i = ia; i < ib; ++i) {
        const i64 col = sx.lo + nearest_source(i, dx, sx);
        scratch_[std::size_t(i - ia)] = (col >= 0 && col < src.width()) ? int(col) : -1;
    }
    for (i64 j = ja; j < jb; ++j) {
        const i64 srow = sy.lo + nearest_source(j, dy, sy);
        if (srow < 0 || srow >= src.height()) continue;
        const std::uint32_t* from = src.row(int(srow));
        std::uint32_t* to = s.row(dy.lo + j);
        s.for_runs(dy.lo + j, x0, x0 + (ib - ia) - 1, [&](i64 a, i64 b) {
            for (i64 k = a - x0; k <= b - x0; ++k)
                if (scratch_[std::size_t(k)] >= 0) to[x0 + k] = from[scratch_[std::size_t(k)]];
        });
    }
}

void Canvas::set_pixel(int x, int y, Color c) {
    if (bmp_ == nullptr || !bmp_->contains(x, y)) return;
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(kPixel);
        h.add(pair(x, y));
        h.add(c);
        if (!logged(Rect{x, y, x + 1, y + 1}, h.h)) return;
    }
    if (clip_ != nullptr && clip_->sealed() && clip_->width() == bmp_->width() &&
        clip_->height() == bmp_->height() && !clip_->contains(x, y))
        return;
    bmp_->set_pixel(x, y, c);
}

Color Canvas::pixel(int x, int y) const {
    return bmp_ != nullptr ? bmp_->pixel(x, y) : color::White;
}

int Canvas::width() const { return bmp_->width(); }
int Canvas::height() const { return bmp_->height(); }
