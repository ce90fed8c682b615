#pragma once
#include <cmath>
#include <limits>

// A real value meets a pixel by truncation toward zero. Values from a
// document may be NaN or far outside int: those give 0 or the int limit
// instead of an undefined conversion.
inline int to_px(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(std::trunc(v));
}

struct Point {
    int x = 0;
    int y = 0;
};

// Half-open like GDI: covers left..right-1, top..bottom-1.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// A box around a real position, its edges in the float arithmetic of the
// position's fields; it meets the pixels edge by edge.
struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

inline Rect to_px(const RectF& r) { return Rect{to_px(r.left), to_px(r.top), to_px(r.right), to_px(r.bottom)}; }
