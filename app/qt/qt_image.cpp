/*
 * Wraps a bitmap's pixels in a QImage in place, or copies pixels across in either direction;
 * wrapping takes the rows as contiguous from row 0, width * 4 bytes apart.
 */
#include "app/qt/qt_image.h"

#include <cstring>

QImage qt_image_view(const Bitmap& b) {
    if (b.empty()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(b.row(0)), b.width(), b.height(),
                  qsizetype(b.width()) * 4, QImage::Format_RGB32);
}

// The copy detaches the image from the bitmap's pixels, so it may outlive them.
QImage qt_image(const Bitmap& b) { return qt_image_view(b).copy(); }

QImage qt_paint_target(Bitmap& b) {
    if (b.empty()) return QImage();
    // The non-const pointer matters: over const data Qt would detach on the first write and paint
    // into a private copy.
    return QImage(reinterpret_cast<uchar*>(b.row(0)), b.width(), b.height(),
                  qsizetype(b.width()) * 4, QImage::Format_RGB32);
}

Bitmap bitmap_from(const QImage& img) {
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return Bitmap();
    const QImage rgb = img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
    Bitmap out(rgb.width(), rgb.height());
    // Only the top byte changes: 0x00102030 is stored as 0xFF102030.
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        std::uint32_t* dst = out.row(y);
        // Row access relies on the spare byte being opaque, whatever the decoder left there.
        for (int x = 0; x < rgb.width(); ++x) dst[x] = src[x] | 0xFF000000u;
    }
    return out;
}
