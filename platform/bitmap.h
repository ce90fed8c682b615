#pragma once
#include <cstdint>
#include <utility>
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
    // without padding. Writable access counts as a change (see version()).
    std::uint32_t* row(int y) {
        ++generation_;
        return pixels_.data() + std::size_t(y) * std::size_t(width_);
    }
    const std::uint32_t* row(int y) const {
        return pixels_.data() + std::size_t(y) * std::size_t(width_);
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    // Out-of-range reads give white, out-of-range writes are ignored.
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    void fill(Color c);

    Canvas& canvas() { return canvas_; }

    // Who this bitmap is and how often its pixels may have changed: every
    // bitmap gets an id of its own, and every writing access (a writable
    // row, a pixel, a fill, a resize, an assignment) moves the generation.
    // Equal pairs mean equal pixels, which lets a drawing that copies the
    // bitmap be compared with the last one without reading its pixels.
    std::uint64_t id() const { return id_; }
    std::uint64_t generation() const { return generation_; }

    bool transparent = false;
    Color transparentColor = color::White;
    int pixelFormatBits = 32;  // 24 for loaded pictures: informational only

    // The runs of a transparent picture's pixels that show (not the key), row
    // by row, which Canvas::draw makes the second time it draws the picture
    // with one generation and key, and copies from while they hold. Kept with
    // the picture, so that they live as long as it does; a copy starts
    // without them.
    struct ShowingRuns {
        std::uint64_t generation = 0;
        std::uint32_t key = 0;
        bool seen = false;  // drawn once with this generation and key
        bool made = false;
        std::vector<std::uint32_t> rowStart;  // height + 1 offsets into runs
        std::vector<std::pair<std::int32_t, std::int32_t>> runs;  // columns [first, second)
    };
    mutable ShowingRuns showingRuns;

private:
    static std::uint64_t next_id();

    std::uint64_t id_ = next_id();
    std::uint64_t generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    Canvas canvas_;
};
