#pragma once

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
