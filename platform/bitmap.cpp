#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

QImage make_image(int width, int height, Color fill) {
    if (width <= 0 || height <= 0) return QImage();
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(color::to_pixel(fill));
    return img;
}

}  // namespace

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

Bitmap::Bitmap() : canvas_(this) {}

Bitmap::Bitmap(int width, int height, Color fill)
    : image_(make_image(width, height, fill)), canvas_(this) {}

Bitmap::Bitmap(const Bitmap& other)
    : transparent(other.transparent),
      transparentColor(other.transparentColor),
      pixelFormatBits(other.pixelFormatBits),
      image_(other.image_),
      canvas_(this) {
    copy_canvas_state(canvas_, other.canvas_);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this == &other) return *this;
    image_ = other.image_;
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
      image_(std::move(other.image_)),
      canvas_(this) {
    other.image_ = QImage();
    copy_canvas_state(canvas_, other.canvas_);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    image_ = std::move(other.image_);
    other.image_ = QImage();
    transparent = other.transparent;
    transparentColor = other.transparentColor;
    pixelFormatBits = other.pixelFormatBits;
    copy_canvas_state(canvas_, other.canvas_);
    return *this;
}

void Bitmap::set_size(int width, int height) {
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    if (width == this->width() && height == this->height() && !image_.isNull()) return;
    QImage next = make_image(width, height, color::White);
    const int keepW = std::min(width, this->width());
    const int keepH = std::min(height, this->height());
    if (!image_.isNull() && keepW > 0) {
        for (int y = 0; y < keepH; ++y) {
            std::memcpy(next.scanLine(y), image_.constScanLine(y),
                        std::size_t(keepW) * sizeof(std::uint32_t));
        }
    }
    image_ = std::move(next);
}

void Bitmap::assign(const Bitmap& other) {
    if (this == &other) return;
    image_ = other.image_;
    transparent = other.transparent;
    transparentColor = other.transparentColor;
    pixelFormatBits = other.pixelFormatBits;
}

Color Bitmap::pixel(int x, int y) const {
    if (!contains(x, y)) return color::White;
    return color::from_pixel(row(y)[x]);
}

void Bitmap::set_pixel(int x, int y, Color c) {
    if (!contains(x, y)) return;
    row(y)[x] = color::to_pixel(c);
}

void Bitmap::fill(Color c) {
    if (empty()) return;
    image_.fill(color::to_pixel(c));
}

void Bitmap::set_image(const QImage& img) {
    if (img.isNull()) {
        image_ = QImage();
        return;
    }
    image_ = img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
    // Row access relies on the spare byte being opaque, whatever the decoder left there.
    for (int y = 0; y < image_.height(); ++y) {
        auto* p = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x) p[x] |= 0xFF000000u;
    }
}
