#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/text.h"
#include "tests/platform/pixels.h"

namespace {

struct SizeCase {
    int points;
    int height;
};

class FontSize : public ::testing::TestWithParam<SizeCase> {};

// Points at 96 dpi: height = -MulDiv(points, 96, 72), rounded to nearest.
TEST_P(FontSize, PointsAndHeightAt96Dpi) {
    FontState f;
    f.set_size(GetParam().points);
    EXPECT_EQ(f.height, GetParam().height);
    EXPECT_EQ(f.size(), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSize,
                         ::testing::Values(SizeCase{8, -11}, SizeCase{9, -12}, SizeCase{10, -13},
                                           SizeCase{12, -16}, SizeCase{14, -19}, SizeCase{24, -32}));

TEST(FontSizeFromHeight, RoundsToNearestPoint) {
    FontState f;
    f.set_height(-15);  // 11.25 pt
    EXPECT_EQ(f.size(), 11);
    f.set_height(-14);  // 10.5 pt: half away from zero
    EXPECT_EQ(f.size(), 11);
}

// An engine with made-up metrics (3 px a byte, a 7 px cell, ascent 5) that
// records what it is asked to draw and marks the cell's top-left pixel, so
// that the canvas's own part of text_out can be seen apart from the glyphs.
class FakeEngine final : public TextEngine {
public:
    struct Call {
        int x, y;
        std::string text;
        Color color;
    };
    std::vector<Call> calls;

    TextExtent measure(const FontState&, std::string_view utf8) override {
        return TextExtent{3 * int(utf8.size()), 7, 5};
    }
    void draw(Bitmap& target, const FontState& font, int x, int y, std::string_view utf8) override {
        calls.push_back(Call{x, y, std::string(utf8), font.color});
        target.set_pixel(x, y, font.color);
    }
};

// Puts an engine in place for one test and gives back the one installed before.
class TextSeam : public ::testing::Test {
protected:
    void SetUp() override { before_ = text_engine(); }
    void TearDown() override { install_text_engine(before_); }
    FakeEngine fake;

private:
    TextEngine* before_ = nullptr;
};

TEST_F(TextSeam, WithoutAnEngineTextMeasuresZeroAndDrawsNothing) {
    install_text_engine(nullptr);
    Bitmap b(12, 12, color::White);
    Canvas& c = b.canvas();
    c.brushStyle = BrushStyle::Solid;
    c.brushColor = color::Red;
    c.text_out(1, 1, "abc");
    EXPECT_EQ(c.text_width("abc"), 0);
    EXPECT_EQ(c.text_height("abc"), 0);
    EXPECT_EQ(pixels_of(b, color::White).size(), 144u);
}

TEST_F(TextSeam, SizesComeFromTheEngine) {
    install_text_engine(&fake);
    Bitmap b(4, 4);
    EXPECT_EQ(b.canvas().text_width("abcd"), 12);
    EXPECT_EQ(b.canvas().text_width(""), 0);
    // The cell height, whatever the text.
    EXPECT_EQ(b.canvas().text_height(""), 7);
    EXPECT_EQ(b.canvas().text_height("abcd"), 7);
}

struct BoxCase {
    const char* what;
    int x, y;
    BrushStyle brush;
    std::vector<std::string> rows;  // '.' white, 'o' the brush, '#' the engine's mark
};

class TextBox : public TextSeam, public ::testing::WithParamInterface<BoxCase> {};

// The canvas paints the box (width x cell height) in a solid brush, then
// hands the glyphs to the engine at the same top-left; a box wholly off the
// bitmap reaches neither.
TEST_P(TextBox, BackgroundBoxAndGlyphs) {
    install_text_engine(&fake);
    const BoxCase& t = GetParam();
    Bitmap b(8, 9, color::White);
    Canvas& c = b.canvas();
    c.brushStyle = t.brush;
    c.brushColor = color::Red;
    c.font.color = color::Black;
    c.text_out(t.x, t.y, "ab");
    EXPECT_EQ(art(b), t.rows) << t.what;
    const bool onBitmap = t.rows != std::vector<std::string>(9, "........");
    ASSERT_EQ(fake.calls.size(), onBitmap ? 1u : 0u) << t.what;
    if (onBitmap) {
        EXPECT_EQ(fake.calls[0].x, t.x);
        EXPECT_EQ(fake.calls[0].y, t.y);
        EXPECT_EQ(fake.calls[0].text, "ab");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBox,
    ::testing::Values(
        BoxCase{"solid", 1, 1, BrushStyle::Solid,
                {"........", ".#ooooo.", ".oooooo.", ".oooooo.", ".oooooo.", ".oooooo.", ".oooooo.",
                 ".oooooo.", "........"}},
        BoxCase{"clear", 1, 1, BrushStyle::Clear,
                {"........", ".#......", "........", "........", "........", "........", "........",
                 "........", "........"}},
        BoxCase{"clipped at the right and bottom", 4, 5, BrushStyle::Solid,
                {"........", "........", "........", "........", "........", "....#ooo", "....oooo",
                 "....oooo", "....oooo"}},
        BoxCase{"partly above and left", -3, -4, BrushStyle::Solid,
                {"ooo.....", "ooo.....", "ooo.....", "........", "........", "........", "........",
                 "........", "........"}},
        BoxCase{"just past the right edge", 8, 0, BrushStyle::Solid, std::vector<std::string>(9, "........")},
        BoxCase{"just above", 0, -7, BrushStyle::Solid, std::vector<std::string>(9, "........")},
        BoxCase{"far left, the box would wrap", INT_MIN, 0, BrushStyle::Solid,
                std::vector<std::string>(9, "........")}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(TextSeam, NothingReachesTheEngineForEmptyTextOrAnEmptyBitmap) {
    install_text_engine(&fake);
    Bitmap b(8, 8);
    b.canvas().text_out(0, 0, "");
    Bitmap empty;
    empty.canvas().text_out(0, 0, "ab");
    EXPECT_TRUE(fake.calls.empty());
    // Sizes need no bitmap.
    EXPECT_EQ(empty.canvas().text_width("ab"), 6);
}

}  // namespace
