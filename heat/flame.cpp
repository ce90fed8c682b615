#include "heat/flame.h"
#include "platform/geometry.h"

#include <array>

#include "platform/canvas.h"
#include "platform/platform.h"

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

void draw_flame(Rect rect, Color coreColor, Color midColor, Color tipColor, Color glowColor,
                Canvas& canvas, double mix, bool freeFlame, FlameFlicker flicker) {
    const int left = rect.left;
    const int top = rect.top;
    const int W = rect.right - rect.left;
    const int H = rect.bottom - rect.top;

    Outline a{}, b{}, m{}, in{};
    for (int i = 0; i < kFlamePoints; ++i) {
        a[i] = {to_px(left + kOutlineA[i].x * 0.01 * W), to_px(top + kOutlineA[i].y * 0.01 * H)};
        b[i] = {to_px(left + kOutlineB[i].x * 0.01 * W), to_px(top + kOutlineB[i].y * 0.01 * H)};
    }
    // The middle and inner layers are the free outline shrunk towards the
    // lower middle of the rectangle.
    for (int i = 0; i < kFlamePoints; ++i) {
        const int dx = a[i].x - left;
        const int dy = a[i].y - top;
        m[i] = {to_px(left + 0.25 * W + dx / 2), to_px(top + 0.5 * H + dy / 2)};
        in[i] = {to_px(left + 0.4 * W + dx / 5), to_px(top + 0.75 * H + dy / 4)};
    }

    const double flick = flicker.pale * 0.1;
    const double k = mix - flick;
    const Color outerColor = mix_color(glowColor, tipColor, k);
    const Color midFill = mix_color(outerColor, midColor, mix);
    const Color coreFill = mix_color(midFill, coreColor, mix);

    const int j = flicker.drop;
    for (int i = kFlickerFirst; i <= kFlickerLast; ++i) {
        a[i].y += j;
        m[i].y += j;
        in[i].y += j;
        // B's top corners stay where whatever presses the flame holds them.
        if (i != 45 && i != 46) b[i].y += j;
    }

    const Outline& outer = freeFlame ? a : b;
    canvas.penWidth = 1;
    canvas.fill_polygon_region(outer, outerColor);
    canvas.fill_polygon_region(m, midFill);
    canvas.fill_polygon_region(in, coreFill);

    soften(canvas, outer, glowColor, outerColor);
    soften(canvas, m, outerColor, midFill);
    soften(canvas, in, midFill, coreFill);
}
