#pragma once
#include <cstdint>

// Colours travel through the documents and the drawing code as 0x00BBGGRR
// (red in the low byte). Bitmaps keep pixels as B,G,R,X bytes, i.e. the
// 32-bit value 0xXXRRGGBB. These two functions are the only conversion.
using Color = std::uint32_t;

namespace color {

constexpr Color rgb(int r, int g, int b) {
    return Color(r & 0xFF) | (Color(g & 0xFF) << 8) | (Color(b & 0xFF) << 16);
}
constexpr int red(Color c) { return int(c & 0xFF); }
constexpr int green(Color c) { return int((c >> 8) & 0xFF); }
constexpr int blue(Color c) { return int((c >> 16) & 0xFF); }

// Colour value -> pixel word as stored in a bitmap row.
constexpr std::uint32_t to_pixel(Color c) {
    return 0xFF000000u | (std::uint32_t(red(c)) << 16) | (std::uint32_t(green(c)) << 8) |
           std::uint32_t(blue(c));
}
// Pixel word -> colour value (the spare byte is ignored).
constexpr Color from_pixel(std::uint32_t p) {
    return rgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}

constexpr Color White = 0x00FFFFFF;
constexpr Color Black = 0x00000000;
constexpr Color Red = 0x000000FF;
constexpr Color Blue = 0x00FF0000;
constexpr Color Silver = 0x00C0C0C0;

}  // namespace color
