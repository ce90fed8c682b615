/*
 * Checks the conversions between Bitmap and QImage in both directions. bitmap_from and qt_image
 * copy pixels, while qt_image_view and qt_paint_target work on the bitmap's own memory, so the
 * bitmap must outlive those images. Empty pictures convert to empty ones.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/qt/qt_image.h"
#include "platform/bitmap.h"

namespace {

TEST(QtImage, AnyFormatComesInAsThe32BitLayout) {
    QImage indexed(2, 1, QImage::Format_Indexed8);
    // The pixels hold only indexes, so the conversion has to look the colours up in this table.
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    Bitmap b = bitmap_from(indexed);
    EXPECT_EQ(b.pixel(0, 0), color::rgb(10, 20, 30));
    EXPECT_EQ(b.pixel(1, 0), color::rgb(200, 100, 50));

    // A decoder may leave anything in the spare byte; rows read it as opaque.
    QImage argb(1, 2, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(1, 2, 3, 0));
    argb.setPixel(0, 1, qRgba(4, 5, 6, 255));
    b = bitmap_from(argb);
    ASSERT_EQ(b.width(), 1);
    ASSERT_EQ(b.height(), 2);
    // Alpha 0 went in and 0xFF comes out, with the colour 1, 2, 3 kept and not multiplied down to
    // black.
    EXPECT_EQ(b.row(0)[0], 0xFF010203u);
    EXPECT_EQ(b.row(1)[0], 0xFF040506u);
    b.canvas().set_pixel(0, 0, color::Red);  // the canvas draws on the new picture
    EXPECT_EQ(b.pixel(0, 0), color::Red);

    EXPECT_TRUE(bitmap_from(QImage()).empty());
}

TEST(QtImage, CopyAndViewSeeTheSamePixels) {
    Bitmap b(3, 2, color::White);
    b.set_pixel(2, 1, color::rgb(7, 8, 9));
    const QImage copy = qt_image(b);
    const QImage view = qt_image_view(b);
    for (const QImage* img : {&copy, &view}) {
        ASSERT_EQ(img->format(), QImage::Format_RGB32);
        ASSERT_EQ(img->size(), QSize(3, 2));
        EXPECT_EQ(img->pixel(2, 1), qRgb(7, 8, 9));
        EXPECT_EQ(img->pixel(0, 0), qRgb(255, 255, 255));
    }
    // The copy keeps the pixels of its moment; the view follows the bitmap.
    b.set_pixel(0, 0, color::Black);
    EXPECT_EQ(copy.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(view.pixel(0, 0), qRgb(0, 0, 0));
    // A round trip through QImage keeps the colour.
    EXPECT_EQ(bitmap_from(copy).pixel(2, 1), color::rgb(7, 8, 9));

    EXPECT_TRUE(qt_image(Bitmap()).isNull());
    EXPECT_TRUE(qt_image_view(Bitmap()).isNull());
}

TEST(QtImage, PaintingOnTheTargetChangesTheBitmap) {
    Bitmap b(4, 4, color::White);
    {
        QImage target = qt_paint_target(b);
        // The inner block ends the painter before its target image, and both before the bitmap is
        // read.
        QPainter p(&target);
        // Starting at 1 with size 2, the fill covers columns and rows 1 and 2, so 0 and 3 stay
        // white.
        p.fillRect(1, 1, 2, 2, QColor(0, 0, 255));
    }
    EXPECT_EQ(b.pixel(1, 1), color::Blue);
    EXPECT_EQ(b.pixel(2, 2), color::Blue);
    EXPECT_EQ(b.pixel(0, 0), color::White);
    EXPECT_EQ(b.pixel(3, 3), color::White);
    // Qt's painting must leave the spare byte opaque too.
    EXPECT_EQ(b.row(2)[2] >> 24, 0xFFu);
}

}  // namespace
