#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "tests/platform/pixels.h"

namespace {

// The QPainter engine that every Qt-side program installs at start-up (the
// test main too): faces, sizes and glyphs as the drawings see them.

Bitmap page(int w, int h) {
    Bitmap b(w, h, color::White);
    b.canvas().brushStyle = BrushStyle::Clear;
    b.canvas().font.name = "Arial";
    b.canvas().font.height = -16;
    return b;
}

int ink(const Bitmap& b) {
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
    EXPECT_GT(c.text_width("温度计"), c.text_width("温度"));
}

TEST(Text, HeightFollowsTheGdiHeight) {
    Bitmap b = page(10, 10);
    Canvas& c = b.canvas();
    c.font.height = -16;  // em height: the cell is taller
    EXPECT_GE(c.text_height("Ag"), 16);
    EXPECT_LE(c.text_height("Ag"), 24);
    c.font.height = 20;  // cell height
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
                EXPECT_TRUE(x >= 3 && x < 3 + w && y >= 4 && y < 4 + h) << x << "," << y;
            }

    // Missing glyphs would all be the same box.
    Bitmap one = page(30, 30), other = page(30, 30);
    one.canvas().font.name = other.canvas().font.name = "宋体";
    one.canvas().text_out(0, 0, "烧");
    other.canvas().text_out(0, 0, "杯");
    EXPECT_NE(art(one), art(other));
}

class FaceCoverage : public ::testing::TestWithParam<const char*> {};

// Whatever face a drawing asks for, Chinese characters and the degree sign
// come out as distinct, visible glyphs.
TEST_P(FaceCoverage, ChineseAndSymbolsHaveGlyphs) {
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
    EXPECT_GT(int(b.width() * b.height() - pixels_of(b, color::Blue).size()), 10);
}

TEST(Text, ColourAndStyleBits) {
    Bitmap plain = page(80, 30), red = page(80, 30), bold = page(80, 30), under = page(80, 30);
    plain.canvas().text_out(2, 2, "Hello");
    red.canvas().font.color = color::Red;
    red.canvas().text_out(2, 2, "Hello");
    EXPECT_FALSE(pixels_of(red, color::Red).empty());
    EXPECT_TRUE(pixels_of(red, color::Black).empty());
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
    b.canvas().brushStyle = BrushStyle::Solid;
    b.canvas().text_out(INT_MAX - 1, 0, "温度");
    b.canvas().text_out(0, INT_MIN, "温度");
    EXPECT_EQ(ink(b), 0);
    Bitmap empty;
    empty.canvas().text_out(0, 0, "x");
    EXPECT_GT(empty.canvas().text_width("x"), 0);
}

}  // namespace
