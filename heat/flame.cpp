#include "heat/flame.h"
#include "platform/geometry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/paint_log.h"
#include "platform/platform.h"
#include "platform/thread_local.h"

namespace {

// Staircase outlines: between the telling rows each step moves in x or in y.
constexpr Point kOutlineA[kFlamePoints] = {
    {42, 99}, {40, 97}, {40, 94}, {38, 94}, {38, 92}, {37, 92}, {37, 89}, {35, 89},
    {35, 86}, {34, 86}, {34, 83}, {32, 83}, {32, 81}, {31, 81}, {31, 78}, {29, 78},
    {29, 65}, {29, 60}, {30, 60}, {30, 56}, {31, 56}, {31, 51}, {32, 51}, {32, 46},
    {33, 46}, {33, 41}, {34, 41}, {34, 37}, {35, 37}, {35, 32}, {36, 32}, {36, 30},
    {37, 30}, {37, 27}, {38, 27}, {38, 25}, {39, 25}, {39, 22}, {41, 22}, {41, 20},
    {42, 20}, {42, 17}, {43, 17}, {43, 15}, {44, 15}, {45, 14}, {45, 14}, {45, 16},
    {46, 16}, {46, 19}, {47, 19}, {47, 21}, {48, 21}, {48, 24}, {50, 24}, {50, 26},
    {51, 26}, {51, 29}, {52, 29}, {52, 31}, {53, 31}, {53, 35}, {54, 35}, {54, 40},
    {55, 40}, {55, 44}, {56, 44}, {56, 49}, {57, 49}, {57, 53}, {58, 53}, {58, 57},
    {59, 57}, {59, 62}, {60, 62}, {60, 66}, {61, 66}, {61, 79}, {61, 81}, {60, 81},
    {60, 84}, {59, 84}, {59, 86}, {57, 86}, {57, 89}, {56, 89}, {56, 91}, {55, 91},
    {55, 94}, {54, 94}, {54, 96}, {54, 98}, {51, 98}, {51, 99}, {42, 99},
};

constexpr Point kOutlineB[kFlamePoints] = {
    {35, 99}, {35, 98}, {35, 95}, {34, 95}, {34, 92}, {33, 92}, {33, 89}, {31, 89},
    {31, 86}, {30, 86}, {30, 83}, {29, 83}, {29, 80}, {28, 80}, {28, 77}, {28, 75},
    {27, 75}, {27, 73}, {26, 73}, {26, 71}, {25, 71}, {25, 69}, {24, 69}, {24, 67},
    {23, 67}, {23, 65}, {22, 65}, {22, 63}, {21, 63}, {21, 61}, {20, 61}, {20, 59},
    {19, 59}, {19, 58}, {17, 58}, {17, 56}, {16, 56}, {16, 55}, {15, 55}, {15, 53},
    {14, 53}, {14, 52}, {12, 52}, {12, 50}, {11, 50}, {10, 49}, {79, 49}, {78, 50},
    {78, 51}, {77, 51}, {77, 53}, {76, 53}, {76, 54}, {74, 54}, {74, 56}, {73, 56},
    {73, 57}, {72, 57}, {72, 59}, {71, 59}, {71, 60}, {71, 62}, {70, 62}, {70, 64},
    {69, 64}, {69, 66}, {68, 66}, {68, 68}, {67, 68}, {67, 71}, {65, 71}, {65, 73},
    {64, 73}, {64, 75}, {63, 75}, {63, 77}, {62, 77}, {62, 80}, {61, 80}, {61, 83},
    {60, 83}, {60, 86}, {59, 86}, {59, 89}, {58, 89}, {58, 92}, {57, 92}, {57, 95},
    {57, 97}, {57, 99}, {57, 99}, {57, 99}, {57, 99}, {57, 99}, {35, 99},
};

using Outline = std::array<Point, kFlamePoints>;

// The upper part of the flame, which the flicker moves down.
constexpr int kFlickerFirst = 16;
constexpr int kFlickerLast = 76;

int mix_byte(int a, int b, double f) { return int(a * (1 - f) + b * f); }

// Traces an outline as its left run (points 0..44) and its right run
// (45..94), each run shifted sideways on its own.
void trace(Canvas& c, const Outline& o, Color pen, int leftShift, int rightShift) {
    c.penColor = pen;
    c.move_to(o[0].x + leftShift, o[0].y);
    for (int i = 1; i <= 44; ++i) c.line_to(o[i].x + leftShift, o[i].y);
    c.move_to(o[45].x + rightShift, o[45].y);
    for (int i = 45; i < kFlamePoints; ++i) c.line_to(o[i].x + rightShift, o[i].y);
}

// Two soft passes along an outline, blending from the colour outside it
// (`outside`) towards the layer's own colour.
void soften(Canvas& c, const Outline& o, Color outside, Color layer) {
    trace(c, o, mix_color(outside, layer, 0.5), -1, 0);
    trace(c, o, mix_color(outside, layer, 0.2), -2, 1);
}

// The three layers and their soft edges, as drawn onto the canvas.
void paint_layers(Canvas& canvas, const Outline& outer, const Outline& m, const Outline& in, Color glowColor,
                  Color outerColor, Color midFill, Color coreFill) {
    canvas.penWidth = 1;
    canvas.fill_polygon_region(outer, outerColor);
    canvas.fill_polygon_region(m, midFill);
    canvas.fill_polygon_region(in, coreFill);

    soften(canvas, outer, glowColor, outerColor);
    soften(canvas, m, outerColor, midFill);
    soften(canvas, in, midFill, coreFill);
}

// A flame's pixels depend on its outlines and colours only, and the outlines'
// corners are whole pixels: drawn once by the same calls into a sprite at
// the origin, the same flame anywhere is its runs of pixels moved there.
// A lit lamp flickers between a dozen shapes, so the last few are kept.
struct FlameSprite {
    std::array<Point, 3 * kFlamePoints> points{};  // outer, middle, inner, from the sprite's origin
    std::array<Color, 4> colours{};
    std::uint64_t hash = 0;
    std::vector<PixelRun> runs;
    Rect box{};
    std::uint64_t used = 0;
};

constexpr int kFlameSprites = 48;

const FlameSprite& flame_sprite(const std::array<Point, 3 * kFlamePoints>& points, const std::array<Color, 4>& colours,
                                std::uint64_t hash) {
    static LAB_THREAD_LOCAL std::array<FlameSprite, kFlameSprites> cache;
    static LAB_THREAD_LOCAL std::uint64_t clock = 0;
    FlameSprite* oldest = &cache[0];
    for (FlameSprite& f : cache) {
        if (f.used != 0 && f.hash == hash && f.colours == colours &&
            std::memcmp(f.points.data(), points.data(), sizeof(Point) * points.size()) == 0) {
            f.used = ++clock;
            return f;
        }
        if (f.used < oldest->used) oldest = &f;
    }
    FlameSprite& f = *oldest;
    f.points = points;
    f.colours = colours;
    f.hash = hash;
    f.used = ++clock;
    int w = 1, h = 1;
    for (const Point& q : points) {
        w = std::max(w, q.x + 4);
        h = std::max(h, q.y + 2);
    }
    // Pixels the calls paint come out opaque; the rest stays 0.
    Bitmap sheet(w, h);
    for (int y = 0; y < h; ++y) std::memset(sheet.row(y), 0, std::size_t(w) * sizeof(std::uint32_t));
    Outline outer{}, m{}, in{};
    std::copy_n(points.begin(), kFlamePoints, outer.begin());
    std::copy_n(points.begin() + kFlamePoints, kFlamePoints, m.begin());
    std::copy_n(points.begin() + 2 * kFlamePoints, kFlamePoints, in.begin());
    paint_layers(sheet.canvas(), outer, m, in, colours[0], colours[1], colours[2], colours[3]);
    f.runs.clear();
    f.box = Rect{};
    const Bitmap& painted = sheet;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = painted.row(y);
        for (int x = 0; x < w;) {
            if ((row[x] & 0xFF000000u) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && row[x] == row[start]) ++x;
            f.runs.push_back(PixelRun{y, start, x, row[start]});
            const Rect run{start, y, x, y + 1};
            f.box = f.runs.size() == 1 ? run
                                       : Rect{std::min(f.box.left, run.left), std::min(f.box.top, run.top),
                                              std::max(f.box.right, run.right), std::max(f.box.bottom, run.bottom)};
        }
    }
    return f;
}

}  // namespace

std::span<const Point, kFlamePoints> flame_outline_a() { return std::span<const Point, kFlamePoints>(kOutlineA); }
std::span<const Point, kFlamePoints> flame_outline_b() { return std::span<const Point, kFlamePoints>(kOutlineB); }

Color mix_color(Color a, Color b, double f) {
    return color::rgb(mix_byte(color::red(a), color::red(b), f),
                      mix_byte(color::green(a), color::green(b), f),
                      mix_byte(color::blue(a), color::blue(b), f));
}

FlameFlicker next_flicker(Platform& random, double mix) {
    FlameFlicker f;
    f.pale = random.random(mix > 0.8 ? 3 : 2);
    f.drop = random.random(6);
    return f;
}

namespace {

// The flame's three outlines, its flicker applied, and its colours.
struct Layers {
    Outline outer{}, m{}, in{};
    Color glow = 0, outerColor = 0, midFill = 0, coreFill = 0;
};

// A point of an outline in percent of the rectangle, in pixels.
Point on_rect(const Rect& rect, Point percent) {
    const int W = rect.right - rect.left;
    const int H = rect.bottom - rect.top;
    return {to_px(rect.left + percent.x * 0.01 * W), to_px(rect.top + percent.y * 0.01 * H)};
}

// The middle and inner layers are the free outline shrunk towards the lower
// middle of the rectangle.
Point middle_of(const Rect& rect, Point a) {
    const int W = rect.right - rect.left;
    const int H = rect.bottom - rect.top;
    const int dx = a.x - rect.left;
    const int dy = a.y - rect.top;
    return {to_px(rect.left + 0.25 * W + dx / 2), to_px(rect.top + 0.5 * H + dy / 2)};
}

Point inner_of(const Rect& rect, Point a) {
    const int W = rect.right - rect.left;
    const int H = rect.bottom - rect.top;
    const int dx = a.x - rect.left;
    const int dy = a.y - rect.top;
    return {to_px(rect.left + 0.4 * W + dx / 5), to_px(rect.top + 0.75 * H + dy / 4)};
}

struct Colours {
    Color outer, mid, core;
};

Colours layer_colours(Color coreColor, Color midColor, Color tipColor, Color glowColor, double mix,
                      FlameFlicker flicker) {
    const double flick = flicker.pale * 0.1;
    const double k = mix - flick;
    const Color outerColor = mix_color(glowColor, tipColor, k);
    const Color midFill = mix_color(outerColor, midColor, mix);
    return {outerColor, midFill, mix_color(midFill, coreColor, mix)};
}

// The outlines before the flicker follow from the rectangle alone, which
// stays the same while a lamp stands still: the last few rectangles' are kept.
struct RestingOutlines {
    bool made = false;
    Rect rect;
    Outline a, b, m, in;
};

const RestingOutlines& resting_outlines(const Rect& rect) {
    static LAB_THREAD_LOCAL std::array<RestingOutlines, 16> kept{};
    static LAB_THREAD_LOCAL std::size_t next = 0;
    for (const RestingOutlines& k : kept)
        if (k.made && k.rect.left == rect.left && k.rect.top == rect.top && k.rect.right == rect.right &&
            k.rect.bottom == rect.bottom)
            return k;
    RestingOutlines& k = kept[next];
    next = (next + 1) % kept.size();
    for (int i = 0; i < kFlamePoints; ++i) {
        k.a[i] = on_rect(rect, kOutlineA[i]);
        k.b[i] = on_rect(rect, kOutlineB[i]);
        k.m[i] = middle_of(rect, k.a[i]);
        k.in[i] = inner_of(rect, k.a[i]);
    }
    k.rect = rect;
    k.made = true;
    return k;
}

Layers flame_layers(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor, double mix,
                    bool freeFlame, FlameFlicker flicker) {
    const RestingOutlines& resting = resting_outlines(rect);
    Outline a = resting.a, b = resting.b, m = resting.m, in = resting.in;
    const Colours colours = layer_colours(coreColor, midColor, tipColor, glowColor, mix, flicker);
    const Color outerColor = colours.outer;
    const Color midFill = colours.mid;
    const Color coreFill = colours.core;

    const int j = flicker.drop;
    for (int i = kFlickerFirst; i <= kFlickerLast; ++i) {
        a[i].y += j;
        m[i].y += j;
        in[i].y += j;
        // B's top corners stay where whatever presses the flame holds them.
        if (i != 45 && i != 46) b[i].y += j;
    }

    Layers l;
    l.outer = freeFlame ? a : b;
    l.m = m;
    l.in = in;
    l.glow = glowColor;
    l.outerColor = outerColor;
    l.midFill = midFill;
    l.coreFill = coreFill;
    return l;
}

// The pen as the last soft edge leaves it.
void leave_pen(Canvas& canvas, const Layers& l) {
    canvas.penWidth = 1;
    canvas.penColor = mix_color(l.midFill, l.coreFill, 0.2);
    canvas.move_to(l.in[kFlamePoints - 1].x + 1, l.in[kFlamePoints - 1].y);
}

}  // namespace

Rect flame_box(const Rect& rect) {
    return Rect{rect.left - 3, std::min(rect.top, rect.bottom) - 1, rect.right + 3, std::max(rect.top, rect.bottom) + 7};
}

void leave_flame_pen(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor, Canvas& canvas,
                     double mix, bool, FlameFlicker flicker) {
    // The last soft edge ends at the inner outline's last point, which the
    // flicker does not move.
    static_assert(kFlamePoints - 1 > kFlickerLast);
    const Colours colours = layer_colours(coreColor, midColor, tipColor, glowColor, mix, flicker);
    const Point last = inner_of(rect, on_rect(rect, kOutlineA[kFlamePoints - 1]));
    canvas.penWidth = 1;
    canvas.penColor = mix_color(colours.mid, colours.core, 0.2);
    canvas.move_to(last.x + 1, last.y);
}

void draw_flame_calls(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor, Canvas& canvas,
                      double mix, bool freeFlame, FlameFlicker flicker) {
    const Layers l = flame_layers(rect, coreColor, midColor, tipColor, glowColor, mix, freeFlame, flicker);
    paint_layers(canvas, l.outer, l.m, l.in, l.glow, l.outerColor, l.midFill, l.coreFill);
}

void draw_flame(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor,
                Canvas& canvas, double mix, bool freeFlame, FlameFlicker flicker) {
    const Layers l = flame_layers(rect, coreColor, midColor, tipColor, glowColor, mix, freeFlame, flicker);
    const Outline& outer = l.outer;
    const Outline& m = l.m;
    const Outline& in = l.in;

    // The sprite's origin leaves room for the soft edges, which run up to
    // two pixels left of an outline and one right of it.
    const Outline* layers[3] = {&outer, &m, &in};
    int ox = outer[0].x, oy = outer[0].y;
    for (const Outline* o : layers)
        for (const Point& q : *o) {
            ox = std::min(ox, q.x);
            oy = std::min(oy, q.y);
        }
    ox -= 3;
    oy -= 1;
    std::array<Point, 3 * kFlamePoints> points{};
    PaintHash key;
    std::size_t n = 0;
    for (const Outline* o : layers)
        for (const Point& q : *o) {
            points[n++] = Point{q.x - ox, q.y - oy};
            key.add(std::uint64_t(std::uint32_t(q.x - ox)) << 32 | std::uint32_t(q.y - oy));
        }
    const std::array<Color, 4> colours{l.glow, l.outerColor, l.midFill, l.coreFill};
    for (Color c : colours) key.add(c);
    const FlameSprite& sprite = flame_sprite(points, colours, key.h);
    canvas.draw_runs(ox, oy, sprite.runs, sprite.box, key.h);
    leave_pen(canvas, l);
}
