#pragma once
#include <cstdint>
#include <vector>

#include "platform/color.h"

// Small block files made byte by byte: a 24-bit Windows bitmap of one colour
// and a plain PCM WAVE file.
namespace block_files {

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// Bottom-up 24-bit BI_RGB rows padded to 4 bytes; the pixel at (0,0) may
// differ from the rest so that orientation can be checked.
inline std::vector<std::uint8_t> bmp(int w, int h, Color fill, Color topLeft) {
    const std::uint32_t row = std::uint32_t((w * 3 + 3) / 4 * 4);
    const std::uint32_t data = row * std::uint32_t(h);
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, 54 + data);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, std::uint32_t(w));
    put32(b, std::uint32_t(h));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, data);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Color c = (x == 0 && y == 0) ? topLeft : fill;
            b.push_back(std::uint8_t(color::blue(c)));
            b.push_back(std::uint8_t(color::green(c)));
            b.push_back(std::uint8_t(color::red(c)));
        }
        for (std::uint32_t p = std::uint32_t(w) * 3; p < row; ++p) b.push_back(0);
    }
    return b;
}
inline std::vector<std::uint8_t> bmp(int w, int h, Color fill = color::rgb(10, 20, 30)) {
    return bmp(w, h, fill, fill);
}

// 16-bit mono PCM at 8000 Hz with n samples.
inline std::vector<std::uint8_t> wav(std::uint32_t samples = 16) {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
    put32(b, 36 + samples * 2);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) b.push_back(std::uint8_t(c));
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 8000);
    put32(b, 16000);
    put16(b, 2);
    put16(b, 16);
    for (char c : {'d', 'a', 't', 'a'}) b.push_back(std::uint8_t(c));
    put32(b, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) put16(b, i * 100);
    return b;
}

}  // namespace block_files
