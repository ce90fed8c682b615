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
