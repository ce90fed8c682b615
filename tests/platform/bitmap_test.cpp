/*
 * Checks that a bitmap owns its pixels and that its canvas keeps drawing into that same bitmap
 * after copies, moves and vector growth. with_state builds a bitmap with distinctive settings,
 * expect_state_copied looks for them in the result, and expect_canvas_bound then draws to see
 * where the pixels land. The remaining tests cover resizing, assign, bounds and the layout of a
 * row in memory. In the expected pictures a dot is white, # is black and o is red.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "tests/platform/pixels.h"

namespace {

using Rows = std::vector<std::string>;

// The settings cover both the canvas and the bitmap's own fields, so a copy that forgets either
// group is noticed.
Bitmap with_state(int w, int h) {
    Bitmap b(w, h, color::White);
    b.canvas().penColor = color::Red;
    b.canvas().penWidth = 2;
    b.canvas().brushStyle = BrushStyle::Clear;
    b.canvas().font.name = "Arial";
    b.canvas().move_to(1, 2);
    b.transparent = true;
    b.transparentColor = color::Blue;
    b.pixelFormatBits = 24;
    return b;
}

// The canvas of `b` draws into `b` and only there.
void expect_canvas_bound(Bitmap& b, const Bitmap& other, const char* what) {
    // Taken before drawing, so a canvas still tied to the other bitmap shows up as a change there.
    const Rows before = art(other);
    b.canvas().set_pixel(0, 0, color::Black);
    b.canvas().penWidth = 1;
    b.canvas().move_to(0, 2);
    // Relies on the red pen from with_state, and on a bitmap of at least 3 x 3 pixels, as (2, 2)
    // is read back.
    b.canvas().line_to(3, 2);
    EXPECT_EQ(b.pixel(0, 0), color::Black) << what;
    EXPECT_EQ(b.pixel(2, 2), color::Red) << what;
    EXPECT_EQ(art(other), before) << what;
}

// Must run before expect_canvas_bound on the same bitmap, because that one changes the pen width
// and moves the pen.
void expect_state_copied(Bitmap& b, const char* what) {
    EXPECT_EQ(b.canvas().penColor, color::Red) << what;
    EXPECT_EQ(b.canvas().penWidth, 2) << what;
    EXPECT_EQ(b.canvas().brushStyle, BrushStyle::Clear) << what;
    EXPECT_EQ(b.canvas().font.name, "Arial") << what;
    EXPECT_EQ(b.canvas().pen_pos().x, 1) << what;
    EXPECT_TRUE(b.transparent) << what;
    EXPECT_EQ(b.transparentColor, color::Blue) << what;
    EXPECT_EQ(b.pixelFormatBits, 24) << what;
}

TEST(Bitmap, CopyConstructionRebindsTheCanvas) {
    Bitmap a = with_state(4, 3);
    Bitmap b(a);
    expect_state_copied(b, "copy");
    expect_canvas_bound(b, a, "copy");
    // The reverse direction: the source must not have been tied to its copy either.
    expect_canvas_bound(a, b, "original");
}

TEST(Bitmap, CopyAssignmentRebindsTheCanvas) {
    Bitmap a = with_state(4, 3);
    // Starts with another size, so the assignment has to replace the pixel storage as well as the
    // settings.
    Bitmap b(2, 2);
    b = a;
    EXPECT_EQ(b.width(), 4);
    expect_state_copied(b, "assigned");
    expect_canvas_bound(b, a, "assigned");
}

TEST(Bitmap, MovesRebindTheCanvas) {
    Bitmap a = with_state(4, 3);
    Bitmap b(std::move(a));
    EXPECT_EQ(b.width(), 4);
    EXPECT_TRUE(a.empty());
    expect_state_copied(b, "moved");
    // The source is empty after the move, so an unrelated bitmap serves for the comparison.
    Bitmap other(4, 3);
    expect_canvas_bound(b, other, "moved");

    Bitmap c(1, 1);
    c = std::move(b);
    EXPECT_EQ(c.width(), 4);
    EXPECT_TRUE(b.empty());
    // The far corner of a 4 x 3 picture lies outside the 1 x 1 that c started with, so the canvas
    // must see the new storage.
    c.canvas().set_pixel(3, 2, color::Blue);
    EXPECT_EQ(c.pixel(3, 2), color::Blue);
}

TEST(Bitmap, CanvasesStayBoundWhenAVectorGrows) {
    std::vector<Bitmap> v;
    // Nothing is reserved, so the vector relocates its elements as it grows. A canvas that kept
    // the old address would then draw into a bitmap that is gone.
    for (int i = 0; i < 20; ++i) v.emplace_back(2, 2);
    for (int i = 0; i < 20; ++i) v[std::size_t(i)].canvas().set_pixel(i % 2, 0, color::Red);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(pixels_of(v[std::size_t(i)], color::Red).size(), 1u) << i;
        EXPECT_EQ(v[std::size_t(i)].pixel(i % 2, 0), color::Red) << i;
    }
}

TEST(Bitmap, CopiesDoNotShareWrites) {
    Bitmap a(3, 1, color::White);
    Bitmap b(a);
    // Writes through the raw row, past the canvas, so shared pixel storage would show in a.
    b.row(0)[1] = color::to_pixel(color::Red);
    EXPECT_EQ(a.pixel(1, 0), color::White);
    EXPECT_EQ(b.pixel(1, 0), color::Red);
}

TEST(Bitmap, SetSizeKeepsTheOverlapAndWhitensTheRest) {
    Bitmap b(3, 2, color::Red);
    b.set_pixel(2, 1, color::Black);
    b.set_size(5, 3);
    // The overlap is anchored at the top left, so the black pixel stays at (2, 1); shrinking to
    // two columns then cuts it off.
    EXPECT_EQ(art(b), (Rows{"ooo..", "oo#..", "....."}));
    b.set_size(2, 2);
    EXPECT_EQ(art(b), (Rows{"oo", "oo"}));
    b.set_size(0, 4);
    EXPECT_TRUE(b.empty());
    // Growing again from empty gives white: the red pixels do not come back.
    b.set_size(2, 1);
    EXPECT_EQ(art(b), (Rows{".."}));
}

TEST(Bitmap, AssignCopiesPictureAndTransparencyNotCanvasState) {
    Bitmap src = with_state(3, 2);
    src.set_pixel(1, 1, color::Black);
    Bitmap dst(1, 1);
    dst.canvas().penColor = color::Blue;
    dst.assign(src);
    EXPECT_EQ(art(dst), (Rows{"...", ".#."}));
    EXPECT_TRUE(dst.transparent);
    EXPECT_EQ(dst.transparentColor, color::Blue);
    EXPECT_EQ(dst.pixelFormatBits, 24);
    // Unlike the = operator, assign leaves the target's pen alone: it stays blue although the
    // source's pen is red.
    EXPECT_EQ(dst.canvas().penColor, color::Blue);
    dst.canvas().set_pixel(0, 0, color::Red);
    EXPECT_EQ(src.pixel(0, 0), color::White);
}

TEST(Bitmap, PixelAccessIsBoundsChecked) {
    Bitmap b(2, 2, color::Black);
    EXPECT_EQ(b.pixel(-1, 0), color::White);
    EXPECT_EQ(b.pixel(0, 2), color::White);
    b.set_pixel(2, 0, color::Red);
    b.set_pixel(0, -1, color::Red);
    // Both writes fell outside the 2 x 2 area and were dropped, so all four pixels are still
    // black.
    EXPECT_EQ(pixels_of(b, color::Black).size(), 4u);
    Bitmap empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.pixel(0, 0), color::White);
    // On an empty bitmap these calls only have to return without touching memory.
    empty.set_pixel(0, 0, color::Red);
    empty.fill(color::Red);
}

TEST(Bitmap, RowsHoldBlueGreenRedSpare) {
    Bitmap b(2, 1);
    b.set_pixel(1, 0, color::rgb(0x11, 0x22, 0x33));
    // The spare byte is the highest and holds 0xFF, followed by red, green and blue. On a
    // little-endian machine blue therefore comes first in memory.
    EXPECT_EQ(b.row(0)[1], 0xFF112233u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(b.row(0) + 1);
    EXPECT_EQ(bytes[0], 0x33);  // blue first in memory
    EXPECT_EQ(bytes[2], 0x11);
}

TEST(Bitmap, FillPaintsEveryPixel) {
    Bitmap b(3, 2);
    b.fill(color::Silver);
    EXPECT_EQ(pixels_of(b, color::Silver).size(), 6u);
}

}  // namespace
