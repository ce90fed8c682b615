/*
 * Draws annotation records with Draw_zhu_shi_s and checks the canvas pixel by pixel. A test fills
 * slots of scene.zhu_shi with note(), calls draw(), then compares the rig's canvas with a second
 * bitmap that expected() paints straight through Canvas. Records carry GBK bytes while expected()
 * takes UTF-8, so a match covers the decoding too. The rows are written out by hand, which keeps
 * the line pitch independent of the code under test. Other tests count pixels in a region to show
 * that something was left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/scene.h"
#include "scene/annotations.h"
#include "tests/instruments/instrument_rig.h"

namespace {

// GBK bytes, as documents store them.
const std::string kFuLiGbk = "\xB8\xA1\xC1\xA6";  // 浮力
const std::string kSongTiGbk = "\xCB\xCE\xCC\xE5";  // 宋体
const std::string kGuoGbk = "\xB9\xFA";  // 国

// fontHeight and fontSize are separate arguments because they act separately: the first sets the
// line pitch, the second the glyph size.
ZhuShiRecord note(int x, int y, int fontHeight, int fontSize, std::vector<std::string> lines,
                  std::string fontName = kSongTiGbk) {
    ZhuShiRecord z;
    place(z, x, y);
    z.width = 120;
    z.height = 60;
    z.charset = 134;
    // Red sits in the lowest byte, so 0x80 is dark red here and 0x00FF0000 further down is blue.
    z.color = 0x00000080;  // dark red
    z.fontHeight = fontHeight;
    z.pitch = 0;
    z.fontSize = fontSize;
    z.fontStyle = 0;
    z.fontName = std::move(fontName);
    z.lines = std::move(lines);
    return z;
}

void draw(SceneRig& r) { r.draw(Draw_zhu_shi_s); }

// What the annotation should look like, drawn directly: UTF-8 lines at the
// given rows, glyphs of `points` points.
Bitmap expected(int w, int h, int x, std::vector<std::pair<int, std::string>> rows, int points,
                const char* face = "宋体", Color colour = 0x00000080, int style = 0) {
    Bitmap b(w, h, color::White);
    Canvas& c = b.canvas();
    // With a clear brush text_out paints strokes only, as the annotations do; a solid one would
    // add boxes behind the text.
    c.brushStyle = BrushStyle::Clear;
    c.font.name = face;
    c.font.set_size(points);
    c.font.color = colour;
    c.font.style = style;
    for (const auto& [y, text] : rows) c.text_out(x, y, text);
    return b;
}

TEST(Annotations, NegativeHeightThreeLinesAtPitch17_6) {
    SceneRig r(300, 200);
    r.scene.zhu_shi[0] = note(20, 30, -16, 12, {kFuLiGbk, kGuoGbk, kFuLiGbk});
    draw(r);
    keep_shot(r.canvas, "annotation_minus16");
    // Rows y, y + trunc(17.6), y + trunc(35.2).
    const Bitmap want = expected(300, 200, 20, {{30, "浮力"}, {47, "国"}, {65, "浮力"}}, 12);
    EXPECT_TRUE(same_pixels(r.canvas, want));
    // If no glyphs came out at all, both bitmaps would be blank and still match; this count rules
    // that out.
    EXPECT_GT(count_of(r.canvas, Color(0x00000080)), 10);  // legible strokes in the font colour
}

TEST(Annotations, SizeDecidesTheGlyphsHeightOnlyThePitch) {
    SceneRig r(300, 200);
    r.scene.zhu_shi[0] = note(20, 30, 20, 9, {kGuoGbk, kGuoGbk});
    draw(r);
    keep_shot(r.canvas, "annotation_20_9pt");
    // The pitch is 20 x 1.1 = 22, so the second line starts at 30 + 22 = 52.
    const Bitmap want = expected(300, 200, 20, {{30, "国"}, {52, "国"}}, 9);
    EXPECT_TRUE(same_pixels(r.canvas, want));
    // 9 points are 12 pixels: each glyph's ink stays within its 22-pixel line.
    int top = -1, bottom = -1;
    // Stops short of row 52, where the second line starts, so only the first glyph is measured.
    for (int y = 0; y < 52; ++y)
        if (non_white_in(r.canvas, 0, y, 300, y + 1) > 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    // With nothing drawn top would still be -1 and the height below would mean nothing, so the
    // test ends here.
    ASSERT_GE(top, 30);
    EXPECT_LE(bottom - top + 1, 13);
    EXPECT_GE(bottom - top + 1, 8);
}

TEST(Annotations, LinePitchTable) {
    // trunc(|fontHeight x 1.1 x j| + y)
    const struct {
        int fontHeight, y;
        // The fraction is cut after y is added: for -16 at 30, 30 + 17.6 = 47.6 gives row 47,
        // where rounding would give 48.
        std::vector<int> rows;
    } cases[] = {
        {-16, 30, {30, 47, 65}},
        {20, 30, {30, 52, 74}},
        {-10, 0, {0, 11, 22}},
        {15, 5, {5, 21, 38}},  // 16.5 and 33.0 (+ rounding) past 5
    };
    for (const auto& c : cases) {
        SceneRig r(200, 160);
        // The font size stays at 8 while fontHeight changes, so a failure points to the row
        // spacing.
        r.scene.zhu_shi[0] = note(10, c.y, c.fontHeight, 8, {"I", "I", "I"}, "Arial");
        draw(r);
        std::vector<std::pair<int, std::string>> rows;
        for (int y : c.rows) rows.push_back({y, "I"});
        EXPECT_TRUE(same_pixels(r.canvas, expected(200, 160, 10, rows, 8, "Arial"))) << c.fontHeight;
    }
}

TEST(Annotations, EveryFontFieldIsApplied) {
    SceneRig r(300, 100);
    ZhuShiRecord z = note(10, 10, -24, 18, {"Ab1 浮力"}, "Times New Roman");
    // Replaces the UTF-8 text passed to note() with GBK bytes, the form the drawing decodes.
    z.lines = {"Ab1 " + kFuLiGbk};
    z.fontStyle = 1 | 2;  // bold italic
    z.color = 0x00FF0000;  // blue
    z.pitch = 2;
    z.charset = 134;
    r.scene.zhu_shi[0] = z;
    draw(r);
    keep_shot(r.canvas, "annotation_fields");
    EXPECT_TRUE(same_pixels(r.canvas, expected(300, 100, 10, {{10, "Ab1 浮力"}}, 18, "Times New Roman", 0x00FF0000, 3)));
    // These two mismatches show that style and face really change the pixels; otherwise the match
    // above could pass with either one ignored.
    EXPECT_FALSE(same_pixels(r.canvas, expected(300, 100, 10, {{10, "Ab1 浮力"}}, 18, "Times New Roman", 0x00FF0000, 0)));
    EXPECT_FALSE(same_pixels(r.canvas, expected(300, 100, 10, {{10, "Ab1 浮力"}}, 18, "Arial", 0x00FF0000, 3)));
    // The drawing leaves its font set on the canvas, which lets charset and pitch be checked
    // although expected() never sets them.
    const FontState& f = r.canvas.canvas().font;
    EXPECT_EQ(f.charset, 134);
    EXPECT_EQ(f.pitch, 2);
    EXPECT_EQ(f.size(), 18);
    EXPECT_EQ(f.style, 3);
    EXPECT_EQ(f.name, "Times New Roman");
}

TEST(Annotations, FaceNameIsDecodedFromGbk) {
    SceneRig r(200, 60);
    r.scene.zhu_shi[0] = note(5, 5, -16, 12, {"Ab1"}, kSongTiGbk);
    draw(r);
    EXPECT_EQ(r.canvas.canvas().font.name, "宋体");
    EXPECT_TRUE(same_pixels(r.canvas, expected(200, 60, 5, {{5, "Ab1"}}, 12, "宋体")));
}

TEST(Annotations, BytesThatAreNotGbkCostOneCharacter) {
    SceneRig r(300, 60);
    // 0xFF is no GBK byte; a lead byte with nothing after it is cut short.
    r.scene.zhu_shi[0] = note(5, 5, -16, 12, {"A\xFF" + kFuLiGbk + "\x81"});
    draw(r);
    // EF BF BD is U+FFFD in UTF-8. Each bad byte becomes one such character and decoding resumes
    // at the next byte, so the two characters after 0xFF stay whole.
    EXPECT_TRUE(same_pixels(r.canvas, expected(300, 60, 5, {{5, "A\xEF\xBF\xBD浮力\xEF\xBF\xBD"}}, 12)));
}

TEST(Annotations, ScanStopsAtTheFirstFreeSlot) {
    SceneRig r(300, 300);
    // Slot 3 stays free. Slot 2 lands at y 110 and slot 4 at 210, inside the two bands counted
    // below.
    for (int i : {0, 1, 2, 4}) r.scene.zhu_shi[i] = note(10, 10 + 50 * i, -16, 12, {kGuoGbk});
    draw(r);
    EXPECT_GT(non_white_in(r.canvas, 0, 110, 300, 140), 0);   // slot 2
    EXPECT_EQ(non_white_in(r.canvas, 0, 200, 300, 300), 0);  // slot 4 left out
}

TEST(Annotations, SlotsBeyond99AreNeverDrawn) {
    SceneRig r(300, 300);
    // Filling every slot keeps a free one from ending the scan early, and empty lines leave no
    // ink, so a mark could only come from slot 100 or 101.
    for (int i = 0; i < kAnnotationSlots; ++i) r.scene.zhu_shi[i] = note(10, 10, -16, 12, {});
    r.scene.zhu_shi[100].lines = {kGuoGbk};
    r.scene.zhu_shi[101].lines = {kGuoGbk};
    draw(r);
    EXPECT_EQ(non_white_in(r.canvas, 0, 0, 300, 300), 0);
}

TEST(Annotations, FrameOfTheSelectedOneAsStored) {
    SceneRig r(300, 300);
    r.scene.zhu_shi[0] = note(10, 10, -16, 12, {});
    r.scene.zhu_shi[1] = note(50, 100, -16, 12, {});
    r.scene.zhu_shi[1].width = 80;
    r.scene.zhu_shi[1].height = 30;
    r.scene.selKind = kind::Annotation;
    r.scene.selIndex = 1;
    draw(r);
    EXPECT_EQ(r.canvas.pixel(50, 100), color::Red);
    EXPECT_EQ(r.canvas.pixel(129, 129), color::Red);
    EXPECT_EQ(r.canvas.pixel(130, 129), color::White);
    EXPECT_EQ(r.canvas.pixel(90, 115), color::White);  // clear inside
    // Two rows of 80 and two columns of 28, since the 30-pixel sides share their corners with the
    // rows: 216 pixels.
    EXPECT_EQ(count_of(r.canvas, color::Red), 2 * 80 + 2 * 28);
    // Another kind's selection with the same index draws no frame.
    SceneRig other(300, 300);
    other.scene.zhu_shi = r.scene.zhu_shi;
    other.scene.selKind = kind::StillPicture;
    other.scene.selIndex = 1;
    draw(other);
    EXPECT_EQ(count_of(other.canvas, color::Red), 0);
}

TEST(Annotations, TextLeavesTheBackground) {
    SceneRig r(200, 60);
    r.canvas.fill(color::rgb(200, 230, 200));
    // The canvas starts with a solid brush, so the drawing has to switch to a clear one itself for
    // the background to survive.
    r.canvas.canvas().brushStyle = BrushStyle::Solid;
    r.scene.zhu_shi[0] = note(5, 5, -16, 12, {kFuLiGbk});
    draw(r);
    EXPECT_EQ(r.canvas.pixel(1, 1), color::rgb(200, 230, 200));
    EXPECT_EQ(count_of(r.canvas, color::White), 0);
}

}  // namespace
