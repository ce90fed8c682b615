/*
 * Builds BMP and PNG files in memory, runs them through picture_to_bmp and checks either the
 * pixels of the resulting BMP or the start of the refusal message. One table of BMP cases feeds
 * two tests: the first converts each case directly, the last writes the cases to disk and loads
 * them through a scene. Pixels are compared by decoding the output with decode_bmp into 0xRRGGBB
 * words, top row first. The tests between them cover refused input, files cut at successive
 * lengths, and transparency blended onto white.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "document/picture_check.h"
#include "tests/support/bmp_files.h"

// Picture files as the kit takes them: BMPs through the player's own decoder
// (run-length rows too), PNGs through Qt, written out as BMPs the player
// takes, the same bytes every time; damaged files refused with the reason.

namespace {

using namespace bmp_files;

// Serves both as the palette of indexed pictures and as the lookup for their expected pixels, so
// the two cannot drift apart. The four colours differ, so a wrong index shows up as a wrong
// colour.
const Words kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// One input picture and what its conversion must give. The file's values and the expected words
// run in the same top-first order for bottom-up pictures (positive height) and top-down ones
// (negative height).
struct PictureCase {
    const char* what;
    File file;
    Words expected;  // 0xRRGGBB, top row first, as the player shows the packed picture
    bool kept;       // stored byte for byte
};

// Uncompressed pictures without working transparency are expected back unchanged. Run-length
// pictures and those with a real alpha channel must be rewritten. An alpha mask whose bits are 0
// in every pixel counts as no transparency, so that case is kept and shows its colours instead of
// turning white.
std::vector<PictureCase> picture_cases() {
    // The three rows differ, so a flipped picture fails, and they mix repeated and single pixels
    // for the run-length encoder. Values must stay below 4, as by_index looks them up without a
    // bounds check.
    const Words indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1, 2, 2, 3};  // 5 x 3
    const auto by_index = [](const Words& ix) {
        Words w;
        for (std::uint32_t i : ix) w.push_back(kColours[i]);
        return w;
    };
    // Narrow channels widen to the full 0..255 range. In the 5-6-5 case 0x8410 holds 16 of 31, 32
    // of 63 and 16 of 31, which become 132, 130 and 132, so 0x848284. In the 4-4-4 case 8 of 15
    // becomes 0x88. The 32-bit case with red and green masks swapped reads 0x00AABBCC as 0xBBAACC.
    return {
        {"1 bit, bottom-up",
         {.width = 3, .height = 2, .bits = 1, .palette = {0x000000, 0xFFFFFF}, .values = {0, 1, 0, 1, 1, 0}},
         {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}, true},
        {"4 bits, top-down",
         {.width = 3, .height = -2, .bits = 4, .palette = kColours, .colorsUsed = 4, .values = {0, 1, 2, 3, 0, 1}},
         by_index({0, 1, 2, 3, 0, 1}), true},
        {"8 bits, bottom-up",
         {.width = 5, .height = 3, .bits = 8, .palette = kColours, .colorsUsed = 4, .values = indices},
         by_index(indices), true},
        {"16 bits 5-5-5: 31 is 255",
         {.width = 4, .height = 1, .bits = 16, .values = {0x7FFF, 0x7C00, 0x03E0, 0x001F}},
         {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF}, true},
        {"16 bits 5-6-5 bit fields",
         {.width = 4, .height = 1, .bits = 16, .compression = kBitFields, .masks = {0xF800, 0x07E0, 0x001F},
          .values = {0xFFFF, 0x07E0, 0x0000, 0x8410}},
         {0xFFFFFF, 0x00FF00, 0x000000, 0x848284}, true},
        {"16 bits 4-4-4 bit fields, top-down, 124-byte header",
         {.width = 2, .height = -2, .bits = 16, .compression = kBitFields, .infoSize = 124,
          .masks = {0x0F00, 0x00F0, 0x000F}, .values = {0x0FFF, 0x0880, 0x000F, 0x0F00}},
         {0xFFFFFF, 0x888800, 0x0000FF, 0xFF0000}, true},
        {"24 bits, bottom-up",
         {.width = 3, .height = 2, .bits = 24, .values = {0x010203, 0x040506, 0x070809, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF}},
         {0x010203, 0x040506, 0x070809, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF}, true},
        {"24 bits, top-down",
         {.width = 1, .height = -3, .bits = 24, .values = {0x112233, 0x445566, 0x778899}},
         {0x112233, 0x445566, 0x778899}, true},
        {"32 bits",
         {.width = 2, .height = 1, .bits = 32, .values = {0x00102030, 0xFF405060}}, {0x102030, 0x405060}, true},
        {"32 bits, bit fields",
         {.width = 2, .height = 1, .bits = 32, .compression = kBitFields, .masks = {0xFF00, 0xFF0000, 0xFF},
          .values = {0x00AABBCC, 0x00010203}},
         {0xBBAACC, 0x020103}, true},
        {"32 bits, bit fields with alpha 0 everywhere",
         {.width = 2, .height = 1, .bits = 32, .compression = kBitFields, .infoSize = 124,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = {0x00123456, 0x00FEDCBA}},
         {0x123456, 0xFEDCBA}, true},
        {"RLE8, written out uncompressed",
         {.width = 5, .height = 3, .bits = 8, .compression = kRle8, .palette = kColours, .colorsUsed = 4,
          .data = encode_rle(5, 3, 8, indices)},
         by_index(indices), false},
        {"RLE4, written out uncompressed",
         {.width = 5, .height = 3, .bits = 4, .compression = kRle4, .palette = kColours, .colorsUsed = 4,
          .data = encode_rle(5, 3, 4, indices)},
         by_index(indices), false},
        {"32 bits with an alpha mask: see-through parts white",
         {.width = 3, .height = -1, .bits = 32, .compression = kBitFields, .infoSize = 124,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = {0x00FF0000, 0xFF0000FF, 0x00000000}},
         {0xFFFFFF, 0x0000FF, 0xFFFFFF}, false},
    };
}

// Gives an empty list when the file does not decode, which then fails the comparison with a
// non-empty expectation instead of crashing.
Words shown(const std::vector<std::uint8_t>& file) {
    const auto b = decode_bmp(file);
    if (!b) return {};
    Words w;
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x) w.push_back(b->row(y)[x] & 0xFFFFFFu);
    return w;
}

TEST(PictureFiles, EveryKindOfBmpPacksToPixelsThePlayerShows) {
    for (const auto& c : picture_cases()) {
        const Bytes file = build(c.file);
        PictureFile first, second;
        std::string problem;
        // A failed conversion ends the whole test, because the checks below would read an unfilled
        // result; the later mismatches only get reported, and the loop goes on.
        ASSERT_TRUE(picture_to_bmp(file, first, problem)) << c.what << ": " << problem;
        ASSERT_TRUE(picture_to_bmp(file, second, problem)) << c.what;
        EXPECT_EQ(first.bmp, second.bmp) << c.what;
        EXPECT_EQ(first.width, c.file.width) << c.what;
        // Top-down pictures carry a negative height in the file, while the result reports the
        // number of rows.
        EXPECT_EQ(first.height, std::abs(c.file.height)) << c.what;
        // Checks both directions: a kept picture must match its input exactly, and a rewritten one
        // must differ from it.
        EXPECT_EQ(first.bmp == file, c.kept) << c.what;
        EXPECT_EQ(hex(shown(first.bmp)), hex(c.expected)) << c.what;
    }
}

TEST(PictureFiles, DamagedOrOversizedPicturesAreRefusedWithTheReason) {
    // A valid 3 x 2 picture: a run of three 1s, end of row, a run of three 2s, end of picture. Its
    // codes start at byte 70 (14 + 40 header bytes and four 4-byte palette entries), so the third
    // code pair, where several refusals below go wrong, is at byte 74.
    const File rle8 = {.width = 3, .height = 2, .bits = 8, .compression = kRle8, .palette = kColours,
                       .colorsUsed = 4, .data = Bytes{3, 1, 0, 0, 3, 2, 0, 1}};
    // Swaps in other codes but keeps size and palette, so a refusal can only come from the codes
    // or their depth.
    auto with_codes = [&](Bytes codes, int bits = 8) {
        File f = rle8;
        f.bits = bits;
        f.compression = bits == 8 ? kRle8 : kRle4;
        f.data = std::move(codes);
        return build(f);
    };
    Bytes cut24 = build({.width = 2, .height = 2, .bits = 24, .values = {1, 2, 3, 4}});
    // Each row is 6 pixel bytes padded to 8. Cutting 3 bytes removes the last row's padding and
    // one byte of its pixels; cutting 2 would lose only padding.
    cut24.resize(cut24.size() - 3);
    Bytes huge = build({.width = 2, .height = 2, .bits = 24, .values = {1, 2, 3, 4}});
    // Overwrites the low three bytes of the little-endian width: 0x2DC6C0 is 3,000,000. The pixel
    // data still suits 2 x 2, so the expected message also requires the size limit to be checked
    // before missing rows.
    huge[18] = 0xC0, huge[19] = 0xC6, huge[20] = 0x2D;  // 3,000,000 px wide
    auto png = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return Bytes(bytes.begin(), bytes.end());
    };
    // Half the file still includes the PNG signature, so it must be refused as a damaged PNG and
    // not as an unknown format.
    Bytes cutPng = png(8, 8);
    cutPng.resize(cutPng.size() / 2);
    struct Refusal {
        const char* what;
        Bytes file;
        std::string problem;  // the message starts so
    };
    const Refusal refusals[] = {
        {"RLE8 without its end-of-picture code", with_codes({3, 1, 0, 0, 3, 2, 0, 0}),
         "the file is cut short: the end-of-picture code is missing"},
        {"RLE4 cut inside its second row", with_codes({3, 0x12, 0, 0, 0, 3}, 4),
         "the file is cut short: its run-length data stops in row 2 of 2 (counted from the bottom)"},
        {"RLE8 ending a row early, as in a cut picture", with_codes({3, 1, 0, 0, 0, 1}),
         "bad run-length code at byte 74: the picture ends in row 2 of 2, column 0"},
        {"RLE8 with a delta", with_codes({3, 1, 0, 0, 0, 2, 1, 0, 2, 2, 0, 1}), "bad run-length code at byte 74: a delta"},
        {"RLE8 with a run past its row", with_codes({3, 1, 0, 0, 4, 2, 0, 1}),
         "bad run-length code at byte 74: a run of 4 pixels from column 0 passes the end of the row"},
        {"24 bits with a row cut", cut24, "the file is cut short: 1 of 2 pixel rows are there"},
        {"a BMP 3,000,000 px wide", huge,
         "the picture is 3000000 x 2 px, larger than the player accepts (4096 px a side)"},
        {"a PNG 4097 px wide", png(4097, 1),
         "the picture is 4097 x 1 px, larger than the player accepts (4096 px a side)"},
        {"a PNG cut short", cutPng, "the PNG file cannot be decoded ("},
        {"a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a BMP or PNG picture"},
    };
    for (const auto& r : refusals) {
        PictureFile out;
        std::string problem;
        EXPECT_FALSE(picture_to_bmp(r.file, out, problem)) << r.what;
        // With position 0, rfind can match only at the start, making this a prefix test. The text
        // after the opening bracket of the PNG message is therefore left open.
        EXPECT_EQ(problem.rfind(r.problem, 0), 0u) << r.what << ": " << problem;
    }
}

TEST(PictureFiles, NoPrefixOfAPngOrRunLengthBmpIsTaken) {
    QImage img(6, 5, QImage::Format_ARGB32);
    // The factors keep every channel within 0..255 (at most 200, 200 and 140) and alpha falls from
    // 255 to 55, so the pixels vary in colour and transparency.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) img.setPixel(x, y, qRgba(40 * x, 50 * y, 7 * x * y, 255 - 40 * x));
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    const Words indices = {0, 0, 1, 2, 3, 3, 3, 1, 2, 2, 0, 1, 2, 3, 0};
    const Bytes files[] = {
        Bytes(pngBytes.begin(), pngBytes.end()),
        build({.width = 5, .height = 3, .bits = 8, .compression = kRle8, .palette = kColours, .colorsUsed = 4,
               .data = encode_rle(5, 3, 8, indices)}),
        build({.width = 5, .height = 3, .bits = 4, .compression = kRle4, .palette = kColours, .colorsUsed = 4,
               .data = encode_rle(5, 3, 4, indices)}),
    };
    for (const Bytes& file : files) {
        PictureFile whole;
        std::string problem;
        ASSERT_TRUE(picture_to_bmp(file, whole, problem)) << problem;
        // A PNG's last chunk (IEND, 12 bytes) carries nothing; the checksum
        // before it does.
        const std::size_t needed = file[0] == 'B' ? file.size() : file.size() - 12;
        // Tries every shorter length from the empty file up; for the BMPs that includes losing
        // just the last byte.
        for (std::size_t n = 0; n < needed; ++n) {
            PictureFile out;
            EXPECT_FALSE(picture_to_bmp(std::span(file).first(n), out, problem)) << n << " of " << file.size();
        }
    }
}

TEST(PictureFiles, ABmpWithAlphaPacksLikeThePngOfTheSameDrawing) {
    // Four pixels from see-through to opaque, and the same as PNG.
    const Words argb = {0x00FF0000, 0x4000FF00, 0x800000FF, 0xC0102030, 0xFF808080};
    // The masks give the same 0xAARRGGBB layout that QImage uses for ARGB32, so one list of words
    // can fill both pictures.
    const Bytes bmpFile = build({.width = 5, .height = -1, .bits = 32, .compression = kBitFields, .infoSize = 124,
                                 .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = argb});
    QImage img(5, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 5; ++x) img.setPixel(x, 0, argb[std::size_t(x)]);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buffer, "PNG"));

    PictureFile fromBmp, fromPng;
    std::string problem;
    ASSERT_TRUE(picture_to_bmp(bmpFile, fromBmp, problem)) << problem;
    ASSERT_TRUE(picture_to_bmp(Bytes(pngBytes.begin(), pngBytes.end()), fromPng, problem)) << problem;
    EXPECT_EQ(fromBmp.bmp, fromPng.bmp);
    const Words px = shown(fromBmp.bmp);
    // Stops before the indexing below if the result did not decode, since shown would then be
    // empty.
    ASSERT_EQ(px.size(), 5u);
    EXPECT_EQ(px[0], 0xFFFFFFu);  // see-through: white
    EXPECT_EQ(px[4], 0x808080u);  // opaque: as drawn
    // Half see-through blue on white is halfway between the two.
    EXPECT_NEAR(int(px[2] >> 16), 127, 1);
    // Alpha 0x80 is 128 of 255, so white adds about 127 to each channel: red rises from 0 to 127,
    // while blue stays at 255. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(int(px[2] & 0xFF), 255, 1);
}

TEST(PictureFiles, ASceneOfEveryKindOfPicturePacksToTheSameBytesTwice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto cases = picture_cases();
    std::string json = "{\"stillPictures\": [";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "p" + std::to_string(i) + ".bmp";
        const Bytes file = build(cases[i].file);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // parse_scene reads it.
        std::ofstream(dir.path().toStdString() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // Entries keep the order of the cases, the first being {"used": 1, "x": 0, "file":
        // "p0.bmp"}, so stillFiles[i] can be checked against case i below. The names are relative
        // to the directory passed to parse_scene.
        json += std::string(i ? ", " : "") + "{\"used\": 1, \"x\": " + std::to_string(10 * i) + ", \"file\": \"" + name +
                "\"}";
    }
    json += "]}";
    std::vector<std::uint8_t> packed[2];
    // Each round parses into a fresh SceneFile, so loading and converting the pictures is repeated
    // as well as packing.
    for (auto& p : packed) {
        SceneFile sf;
        const Diagnostics d = parse_scene(json, dir.path().toStdString(), sf);
        ASSERT_TRUE(d.ok()) << d.errors.front();
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(hex(shown(sf.files.stillFiles[i])), hex(cases[i].expected)) << cases[i].what;
        // The 64 filler bytes take the place of the player program; equal filler in both rounds
        // leaves the scene as the only possible source of a difference.
        p = pack_scene(std::vector<std::uint8_t>(64, 0x90), sf);
    }
    EXPECT_EQ(packed[0], packed[1]);
}

}  // namespace
