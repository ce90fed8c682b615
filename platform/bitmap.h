#pragma once
#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/color.h"

// A picture or work bitmap: 32-bit pixels (B,G,R,X in memory, X = 0xFF) in
// rows of width pixels, the transparency settings that Draw honours, and its
// own canvas whose pen/brush/font state persists between calls, as drawing
// code expects.
class Bitmap {
public:
    Bitmap();
    Bitmap(int width, int height, Color fill = color::White);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Resizing keeps the overlapping top-left part; new pixels are white.
    void set_size(int width, int height);
    // Copies size, pixels and transparency settings (the canvas state stays).
    void assign(const Bitmap& other);

    // Row access; y must be inside 0..height-1. Rows follow each other
    // without padding.
    std::uint32_t* row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* row(int y) const {
        return pixels_.data() + std::size_t(y) * std::size_t(width_);
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    // Out-of-range reads give white, out-of-range writes are ignored.
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    void fill(Color c);

    Canvas& canvas() { return canvas_; }

    bool transparent = false;
    Color transparentColor = color::White;
    int pixelFormatBits = 32;  // 24 for loaded pictures: informational only

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    Canvas canvas_;
};
