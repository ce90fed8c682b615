/*
 * Pixel helpers shared by the instrument tests, which compare exact colours. Rectangles are half
 * open: x1 and y1 are the first column and row outside.
 */
#pragma once
#include <QString>
#include <cstdlib>
#include <string>

#include "app/qt/qt_image.h"
#include "platform/bitmap.h"
#include "tests/support/fixtures.h"

inline int count_of(const Bitmap& b, Color c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    // A negative limit means the bitmap's own width or height.
    if (x1 < 0) x1 = b.width();
    if (y1 < 0) y1 = b.height();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (b.pixel(x, y) == c) ++n;
    return n;
}

inline int non_white_in(const Bitmap& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (b.pixel(x, y) != color::White) ++n;
    return n;
}

inline bool same_pixels(const Bitmap& a, const Bitmap& b) {
    // Checked first, so the loops never read outside b.
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// With LAB_SHOTS set to a folder, a test leaves its picture there to be
// looked at.
inline void keep_shot(const Bitmap& b, const char* name) {
    // Without the variable nothing is written, and a failed save is ignored and fails no test.
    if (const char* dir = std::getenv("LAB_SHOTS"))
        qt_image_view(b).save(QString::fromUtf8(dir) + "/" + QString::fromUtf8(name) + ".png");
}
