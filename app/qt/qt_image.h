#pragma once
#include <QImage>

#include "platform/bitmap.h"

// Bitmaps and QImages share the pixel layout (32-bit B,G,R,X rows), so the
// Qt side sees our pixels through these few conversions only.

// A deep copy, Format_RGB32; null for an empty bitmap.
QImage qt_image(const Bitmap& b);

// A read-only QImage over the bitmap's own pixels, without copying: valid
// while the bitmap lives and keeps its size.
QImage qt_image_view(const Bitmap& b);

// A QImage that paints straight into the bitmap's pixels, for as long as the
// bitmap lives and keeps its size.
QImage qt_paint_target(Bitmap& b);

// Takes any image, converted to the 32-bit layout with the spare byte opaque;
// an empty bitmap for a null image.
Bitmap bitmap_from(const QImage& img);
