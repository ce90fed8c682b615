/*
 * Stores a picture as one block of 32-bit pixels and keeps size, canvas and change count in step
 * through copies, moves and resizes. Pixels pass between bitmaps but identity does not: a
 * constructed bitmap takes a fresh id, while an assigned one keeps its id and raises its
 * generation. An id and generation noted earlier therefore stop matching once the pixels may have
 * changed.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

// The canvas keeps drawing state that callers set once and rely on later, so
// a copied bitmap carries it along; only the back pointer is the new owner's.
static void copy_canvas_state(Canvas& to, const Canvas& from) {
    to.penColor = from.penColor;
    to.penWidth = from.penWidth;
    to.brushColor = from.brushColor;
    to.brushStyle = from.brushStyle;
    to.font = from.font;
    to.move_to(from.pen_pos().x, from.pen_pos().y);
}

std::uint64_t Bitmap::next_id() {
    // Only uniqueness matters here, not ordering against other memory, so relaxed is enough.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Bitmap::Bitmap() : canvas_(this) {}

Bitmap::Bitmap(int width, int height, Color fill) : canvas_(this) {
    // One non-positive side drops both: 5 x 0 stays 0 x 0 with no pixels.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), color::to_pixel(fill));
}

Bitmap::Bitmap(const Bitmap& other)
    : transparent(other.transparent),
      transparentColor(other.transparentColor),
      pixelFormatBits(other.pixelFormatBits),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      canvas_(this) {
    copy_canvas_state(canvas_, other.canvas_);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    // Self-assignment returns before the count moves, so unchanged pixels do not look changed.
    if (this == &other) return *this;
    ++generation_;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    transparent = other.transparent;
    transparentColor = other.transparentColor;
    pixelFormatBits = other.pixelFormatBits;
    copy_canvas_state(canvas_, other.canvas_);
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : transparent(other.transparent),
      transparentColor(other.transparentColor),
      pixelFormatBits(other.pixelFormatBits),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::exchange(other.pixels_, {})),
      canvas_(this) {
    // The source is now 0 x 0, so a generation noted for its old pixels must stop matching too.
    ++other.generation_;
    copy_canvas_state(canvas_, other.canvas_);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    ++generation_;
    ++other.generation_;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::exchange(other.pixels_, {});
    transparent = other.transparent;
    transparentColor = other.transparentColor;
    pixelFormatBits = other.pixelFormatBits;
    copy_canvas_state(canvas_, other.canvas_);
    return *this;
}

void Bitmap::set_size(int width, int height) {
    ++generation_;
    if (width <= 0 || height <= 0) {
        width_ = height_ = 0;
        pixels_ = {};
        return;
    }
    // The same size keeps the buffer and its pixels, though the generation has already moved.
    if (width == width_ && height == height_) return;
    std::vector<std::uint32_t> next(std::size_t(width) * std::size_t(height),
                                    color::to_pixel(color::White));
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    // The row stride follows the width, so rows are copied singly: from 4 x 3 to 6 x 2, row 1
    // moves from offset 4 to 6 and its columns 4 and 5 stay white. row() still needs the old
    // width_ here, so the fields change only after the loop.
    for (int y = 0; y < keepH && keepW > 0; ++y) {
        std::memcpy(next.data() + std::size_t(y) * std::size_t(width), row(y),
                    std::size_t(keepW) * sizeof(std::uint32_t));
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(next);
}

void Bitmap::assign(const Bitmap& other) {
    if (this == &other) return;
    ++generation_;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    transparent = other.transparent;
    transparentColor = other.transparentColor;
    pixelFormatBits = other.pixelFormatBits;
}

Color Bitmap::pixel(int x, int y) const {
    if (!contains(x, y)) return color::White;
    // In a const method this picks the const row(), so reading leaves the generation alone.
    return color::from_pixel(row(y)[x]);
}

void Bitmap::set_pixel(int x, int y, Color c) {
    if (!contains(x, y)) return;
    row(y)[x] = color::to_pixel(c);  // row() counts the change
}

void Bitmap::fill(Color c) {
    ++generation_;
    if (empty()) return;
    std::fill(pixels_.begin(), pixels_.end(), color::to_pixel(c));
}
