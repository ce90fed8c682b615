/*
 * Checks text drawing and measuring through Canvas by rendering small bitmaps and counting,
 * comparing or locating the changed pixels. It covers sizes, faces, styles, background fill,
 * clipping and far-off positions. Measured widths, ink boxes and logged boxes are held against the
 * pixels really drawn, since a redraw relies on such boxes to know what to repaint. Limits are
 * loose where the result depends on the installed fonts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/paint_log.h"
#include "platform/region.h"
#include "platform/text.h"
#include "tests/platform/pixels.h"

namespace {

// The QPainter engine that every Qt-side program installs at start-up (the
// test main too): faces, sizes and glyphs as the drawings see them.

Bitmap page(int w, int h) {
    // A white page with a clear brush, so that only glyph pixels differ from white. The negative
    // font height asks for a 16-pixel em, not a 16-pixel cell.
    Bitmap b(w, h, color::White);
    b.canvas().brushStyle = BrushStyle::Clear;
    b.canvas().font.name = "Arial";
    b.canvas().font.height = -16;
    return b;
}

int ink(const Bitmap& b) {
    // Counts the pixels that are not white, partly covered glyph edges included. It only makes
    // sense on a page whose background is still white.
    return int(b.width() * b.height() - pixels_of(b, color::White).size());
}

TEST(Text, WidthGrowsWithTheText) {
    Bitmap b = page(10, 10);
    Canvas& c = b.canvas();
    EXPECT_EQ(c.text_width(""), 0);
    const int w1 = c.text_width("1"), w2 = c.text_width("12"), w3 = c.text_width("123");
    EXPECT_GT(w1, 0);
    EXPECT_GT(w2, w1);
    EXPECT_GT(w3, w2);
    // The texts are multi-byte, so this also shows that width follows characters outside ASCII.
    EXPECT_GT(c.text_width("温度计"), c.text_width("温度"));
}

TEST(Text, HeightFollowsTheGdiHeight) {
    Bitmap b = page(10, 10);
    Canvas& c = b.canvas();
    c.font.height = -16;  // em height: the cell is taller
    EXPECT_GE(c.text_height("Ag"), 16);
    EXPECT_LE(c.text_height("Ag"), 24);
    c.font.height = 20;  // cell height
    // A positive height names the whole cell, so the measured height should match it within a
    // pixel of rounding.
    EXPECT_NEAR(c.text_height("Ag"), 20, 1);
    c.font.set_size(9);
    EXPECT_LT(c.text_height("Ag"), 20);
}

TEST(Text, ChineseTextDrawsRealGlyphsInsideItsBox) {
    Bitmap b = page(80, 30);
    Canvas& c = b.canvas();
    c.font.name = "宋体";
    c.font.color = color::Black;
    c.text_out(3, 4, "烧杯");
    const int w = c.text_width("烧杯"), h = c.text_height("烧杯");
    EXPECT_GE(w, 24);  // two full-width characters of a 16 px face
    EXPECT_LE(w, 40);
    EXPECT_GT(ink(b), 30);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != color::White) {
                // The box is half open: column 3 + w and row 4 + h already lie outside it.
                EXPECT_TRUE(x >= 3 && x < 3 + w && y >= 4 && y < 4 + h) << x << "," << y;
            }

    // Missing glyphs would all be the same box.
    Bitmap one = page(30, 30), other = page(30, 30);
    one.canvas().font.name = other.canvas().font.name = "宋体";
    one.canvas().text_out(0, 0, "烧");
    other.canvas().text_out(0, 0, "杯");
    // Two missing characters would draw the same placeholder, so different pictures show that real
    // glyphs were found.
    EXPECT_NE(art(one), art(other));
}

class FaceCoverage : public ::testing::TestWithParam<const char*> {};

// Whatever face a drawing asks for, Chinese characters and the degree sign
// come out as distinct, visible glyphs.
TEST_P(FaceCoverage, ChineseAndSymbolsHaveGlyphs) {
    // Each call draws on a fresh page at the same place, so two results differ only through the
    // face or the text.
    auto render = [](const char* face, const char* text) {
        Bitmap b = page(40, 30);
        b.canvas().font.name = face;
        b.canvas().text_out(2, 2, text);
        return b;
    };
    const Bitmap water = render(GetParam(), "水"), fire = render(GetParam(), "火");
    EXPECT_GT(ink(water), 10);
    EXPECT_GT(ink(fire), 10);
    EXPECT_NE(art(water), art(fire));
    // The lower limits only prove that something visible was drawn; a blank glyph would give 0.
    EXPECT_GT(ink(render(GetParam(), "℃")), 10);
    EXPECT_GT(ink(render(GetParam(), "g")), 5);
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceCoverage,
                         ::testing::Values("宋体", "SimSun", "MS Sans Serif", "Arial", "Times New Roman",
                                           "Courier New", "No Such Face", ""));

TEST(Text, SolidBrushPaintsTheBackgroundBox) {
    Bitmap b = page(60, 30);
    Canvas& c = b.canvas();
    c.brushStyle = BrushStyle::Solid;
    c.brushColor = color::Red;
    c.text_out(2, 3, "ab");
    const int w = c.text_width("ab"), h = c.text_height("ab");
    EXPECT_EQ(b.pixel(2, 3), color::Red);
    // The last painted pixel is at 2 + w - 1, 3 + h - 1. The checks after it look one pixel beyond
    // the right, left and bottom edges, so the fill must match the measured size exactly.
    EXPECT_EQ(b.pixel(2 + w - 1, 3 + h - 1), color::Red);
    EXPECT_EQ(b.pixel(2 + w, 3), color::White);
    EXPECT_EQ(b.pixel(1, 3), color::White);
    EXPECT_EQ(b.pixel(2, 3 + h), color::White);
}

TEST(Text, ClearBrushKeepsTheBackground) {
    Bitmap b = page(60, 30);
    b.fill(color::Blue);
    Canvas& c = b.canvas();
    c.text_out(2, 3, "ab");
    EXPECT_EQ(b.pixel(2, 3), color::Blue);
    // Counted against blue, because ink() would take the whole blue page for drawn pixels.
    EXPECT_GT(int(b.width() * b.height() - pixels_of(b, color::Blue).size()), 10);
}

TEST(Text, ColourAndStyleBits) {
    Bitmap plain = page(80, 30), red = page(80, 30), bold = page(80, 30), under = page(80, 30);
    plain.canvas().text_out(2, 2, "Hello");
    red.canvas().font.color = color::Red;
    red.canvas().text_out(2, 2, "Hello");
    EXPECT_FALSE(pixels_of(red, color::Red).empty());
    // No pure black may remain, which would mean the font colour was partly ignored.
    EXPECT_TRUE(pixels_of(red, color::Black).empty());
    // Style is a set of bits: 1 is bold and 4 is underline. Both must add ink to the plain text.
    bold.canvas().font.style = 1;
    bold.canvas().text_out(2, 2, "Hello");
    EXPECT_GT(ink(bold), ink(plain));
    under.canvas().font.style = 4;
    under.canvas().text_out(2, 2, "Hello");
    EXPECT_GT(ink(under), ink(plain));
    EXPECT_GE(bold.canvas().text_width("Hello"), plain.canvas().text_width("Hello"));
}

TEST(Text, OffTheBitmapIsHarmless) {
    Bitmap b = page(10, 10);
    b.canvas().text_out(-500, -500, "温度");
    b.canvas().text_out(5000, 5000, "温度");
    // With a solid brush the background box is clipped as well as the glyphs.
    b.canvas().brushStyle = BrushStyle::Solid;
    // Adding the text width to this x would overflow an int, so the position has to be rejected or
    // clipped without a plain sum.
    b.canvas().text_out(INT_MAX - 1, 0, "温度");
    b.canvas().text_out(0, INT_MIN, "温度");
    EXPECT_EQ(ink(b), 0);
    Bitmap empty;
    empty.canvas().text_out(0, 0, "x");
    // Measuring needs no pixels, so it works on a bitmap of no size.
    EXPECT_GT(empty.canvas().text_width("x"), 0);
}

// The texts the drawings show, in their fonts and styles: a redraw repaints
// a text by its ink box and may cut through it with the clip.
struct TextCase {
    // Used as the test's name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    const char* face;
    int height;
    // Bits that can be combined: 1 bold, 2 italic, 4 underlined, 8 struck out. 2 | 4 gives italic
    // and underlined together.
    int style;
    const char* text;
};

class TextInk : public ::testing::TestWithParam<TextCase> {};

// A pattern of 3 x 2 blocks in varying colours. Text that wiped or shifted its background would
// change these pixels, which a plain white page would not show.
Bitmap scene_like(int w, int h) {
    Bitmap b(w, h, color::White);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 3 + y / 2) % 4 == 0) b.set_pixel(x, y, color::rgb(120 + x % 90, 200, 40 + y % 70));
    return b;
}

// The whole and the clipped drawing both go through here, so the clip is the only difference
// between them.
void set_font(Canvas& c, const TextCase& t) {
    c.font.name = t.face;
    c.font.set_height(t.height);
    c.font.style = t.style;
    c.font.color = 0x00800000;
    c.brushStyle = BrushStyle::Clear;
}

TEST_P(TextInk, GlyphsStayInTheInkBoxAndClippedTextIsTheSameText) {
    const TextCase& t = GetParam();
    const Bitmap before = scene_like(160, 50);
    Bitmap whole = before;
    Canvas& c = whole.canvas();
    set_font(c, t);
    c.text_out(21, 13, t.text);
    // The box is asked for with the same font, text and position as the drawing, since it is given
    // in canvas coordinates.
    const Rect ink = text_engine()->ink_box(c.font, t.text, 21, 13);
    int drawn = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 160; ++x) {
            // The background is not uniform, so a glyph pixel is one that differs from the picture
            // before the text.
            if (whole.pixel(x, y) == before.pixel(x, y)) continue;
            ++drawn;
            ASSERT_TRUE(x >= ink.left && x < ink.right && y >= ink.top && y < ink.bottom)
                << t.name << ": glyph pixel " << x << "," << y << " outside the ink box";
        }
    // Without this, a text that drew nothing would pass the box check.
    EXPECT_GT(drawn, 20) << t.name;

    // Clips that cut the text across, down and at a corner.
    for (const Rect& cut : {Rect{0, 0, 160, 20}, Rect{40, 0, 56, 50}, Rect{0, 16, 30, 50}}) {
        TileRegion region;
        region.reset(160, 50);
        region.add(cut);
        // The region is sized first, then filled, then sealed before a canvas uses it.
        region.seal();
        Bitmap clipped = before;
        Canvas& k = clipped.canvas();
        set_font(k, t);
        // The canvas is given a pointer to a region local to this loop pass, so the clip is taken
        // off again once the text is drawn.
        k.set_clip(&region);
        k.text_out(21, 13, t.text);
        k.set_clip(nullptr);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(clipped.pixel(x, y), region.contains(x, y) ? whole.pixel(x, y) : before.pixel(x, y))
                    << t.name << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, TextInk,
    ::testing::Values(TextCase{"thermometer", "Arial", -12, 0, "100℃"},
                      TextCase{"barometer", "Arial", -12, 0, "76cm"},
                      TextCase{"gauge_over_range", "Arial", -12, 0, "超出测量范围"},
                      TextCase{"pulley_force", "MS Sans Serif", -13, 0, "大约0.49牛顿"},
                      TextCase{"annotation_title", "宋体", -21, 1, "综合实验台"},
                      TextCase{"annotation_italic_underlined", "宋体", -16, 2 | 4, "气压计、液体压强计jfy"},
                      TextCase{"annotation_struck", "Times New Roman", -19, 8, "fj Wq"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Text, ALoggedTextHoldsItsBackgroundAndGlyphs) {
    Bitmap b = page(120, 40);
    Canvas& c = b.canvas();
    c.brushStyle = BrushStyle::Solid;
    c.brushColor = color::rgb(250, 250, 100);
    PaintLog log;
    // Logging starts before the log is attached, and the log is detached before its entries are
    // read.
    log.start(false);
    c.set_log(&log);
    c.text_out(30, 10, "12.5℃");
    c.set_log(nullptr);
    ASSERT_EQ(log.entries().size(), 1u);  // one call, the background with it
    // The background fill is not white, so the scan below holds both it and the glyphs to this one
    // box. A pixel outside would be missed by a redraw that trusts the log.
    const Rect box = log.entries()[0].box;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (b.pixel(x, y) == color::White) continue;
            ASSERT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom) << x << "," << y;
        }
    }
}

}  // namespace
