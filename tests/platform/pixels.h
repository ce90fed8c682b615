#pragma once
#include <string>
#include <vector>

#include "platform/bitmap.h"

// Small bitmaps as rows of characters, so that expected pictures can be
// written out by hand: '.' white, '#' black, 'o' red, '*' any other colour.
inline std::vector<std::string> art(const Bitmap& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height(); ++y) {
        std::string r;
        for (int x = 0; x < b.width(); ++x) {
            const Color c = b.pixel(x, y);
            r += c == color::White ? '.' : c == color::Black ? '#' : c == color::Red ? 'o' : '*';
        }
        rows.push_back(r);
    }
    return rows;
}

// The pixels of one colour, as "x,y" strings in row order.
inline std::vector<std::string> pixels_of(const Bitmap& b, Color c) {
    std::vector<std::string> out;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) == c) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}
