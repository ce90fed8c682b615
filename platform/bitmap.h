#pragma once
#include <QImage>
#include <cstdint>
#include <span>

#include "platform/canvas.h"
#include "platform/color.h"

// A picture or work bitmap: 32-bit pixels (B,G,R,X in memory) in a QImage,
// the transparency settings that Draw honours, and its own canvas whose
// pen/brush/font state persists between calls, as drawing code expects.
class Bitmap {
public:
    Bitmap();
    Bitmap(int width, int height, Color fill = color::White);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool empty() const { return image_.isNull() || width() == 0 || height() == 0; }

    // Resizing keeps the overlapping top-left part; new pixels are white.
    void set_size(int width, int height);
    // Copies size, pixels and transparency settings (the canvas state stays).
    void assign(const Bitmap& other);

    // Row access; y must be inside 0..height-1.
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(image_.scanLine(y)); }
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y));
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    // Out-of-range reads give white, out-of-range writes are ignored.
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    void fill(Color c);

    Canvas& canvas() { return canvas_; }

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // Takes over a decoded image, converting it to the 32-bit layout.
    void set_image(const QImage& img);

    bool transparent = false;
    Color transparentColor = color::White;
    int pixelFormatBits = 32;  // 24 for loaded pictures: informational only

private:
    QImage image_;
    Canvas canvas_;
};
