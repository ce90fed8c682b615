/*
 * Holds the player's own BMP decoder to expected pixels written by hand, to Qt's reader, and to
 * itself under two sets of options. Pictures are described as File values, turned into bytes by
 * build, and passed to bmp::decode either with default options (the player) or with kKit (the
 * authoring kit). The case tables feed several tests: each picture is decoded whole, and most are
 * then cut at each length. Random pictures and the fuzz inputs go through expect_same_as_qt, which
 * compares acceptance first and pixels second. The later tests cover run-length rows, alpha and
 * the exact refusal messages, and end by checking that kit and player agree wherever neither extra
 * applies.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/bmp_decode.h"
#include "tests/support/bmp_files.h"

namespace {

using namespace bmp_files;

// Side limit in pixels for tests that are not about the limit; the pictures built here are at most
// a few dozen pixels wide. The refusal tests pass 4 instead, so that a width of 5 is already too
// much.
constexpr int kSide = 4096;
// What the authoring kit reads beyond the picture blocks' rules.
constexpr bmp::Options kKit{.runLength = true, .alpha = true};

// Looks at the raw compression field, four little-endian bytes at offset 30, because read_header
// refuses run-length files and so can't be asked. The size check comes first in the condition: a
// file of 33 bytes or fewer doesn't hold the whole field and counts as not run-length.
bool run_length(const Bytes& file) {
    return file.size() >= 34 && (file[30] == kRle8 || file[30] == kRle4) && file[31] == 0 && file[32] == 0 &&
           file[33] == 0;
}

// Qt's reader, as the player used it before it had its own decoder: only
// what the header rules accept, the size as in the header, 32-bit rows with
// an opaque spare byte.
std::optional<bmp::Picture> qt_decode(const Bytes& file) {
    // The header rules act as a gate before Qt sees the file. A file they refuse counts as refused
    // on the Qt side too, so the comparison is about rows and palettes, not about which headers Qt
    // is willing to take.
    const auto h = bmp::read_header(file, kSide);
    if (!h) return std::nullopt;
    // fromRawData wraps the caller's memory without copying it, so file must stay alive and
    // unchanged until the reader is done.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // With this off, the reader goes by the format named in its constructor rather than choosing
    // one from the bytes, so damaged input is still judged as a BMP.
    reader.setDecideFormatFromContent(false);
    const QImage read = reader.read();
    // A null image is Qt's refusal. The height in the header is compared as a positive number,
    // also for pictures stored top-down.
    if (read.isNull() || read.width() != h->width || read.height() != h->height) return std::nullopt;
    // One pixel format for every source depth, so the loop below can read whole 32-bit words
    // whatever the file held.
    const QImage img = read.convertToFormat(QImage::Format_RGB32);
    bmp::Picture p{img.width(), img.height(), {}};
    for (int y = 0; y < img.height(); ++y) {
        // Rows are fetched one at a time because QImage decides their spacing; scan lines are
        // aligned to 32 bits, which the cast relies on.
        const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) p.pixels.push_back(row[x] | 0xFF000000u);
    }
    return p;
}

// Channels of 16-bit and bit-field pixels are stretched to 0..255 here; Qt
// shifts them (a 5-bit 31 is 248 there), so only the others compare pixel
// for pixel. Bit fields with 8-bit masks come out the same either way.
bool stretched(const bmp::Header& h) { return h.bits == 16 || h.bitFields; }

// One picture with the pixels it must decode to. The values in file are listed top row first
// whichever way the picture is stored, so they line up with expected index by index.
struct Case {
    const char* what;
    File file;
    Words expected;  // 0xRRGGBB, top row first
};

// Each case pins one rule of the row or palette layout. Three tests share the table: the pixel
// check, the cut-short check and the comparison of kit and player. A case added here must
// therefore decode when whole, fail at each shorter length, and give both the same colours.
std::vector<Case> layout_cases() {
    // A full table for 4-bit pixels, one colour for each index 0 to 15. The case that uses it
    // expects index 9 to give 0xFF0000 and index 15 to give 0xFFFFFF.
    const Words sixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<Case> cases;
    // The leftmost pixel sits in the highest bit, so the top row 0, 1, 1 is the byte 0x60. Rows
    // are padded to a multiple of four bytes.
    cases.push_back({"1 bit, 3 wide: one byte of bits, three of padding",
                     {.width = 3, .height = 2, .bits = 1, .palette = {0x102030, 0xF0E0D0},
                      .values = {0, 1, 1, 1, 0, 0}},
                     {0x102030, 0xF0E0D0, 0xF0E0D0, 0xF0E0D0, 0x102030, 0x102030}});
    cases.push_back({"1 bit, 9 wide: the ninth pixel in the second byte",
                     {.width = 9, .height = 1, .bits = 1, .palette = {0x000000, 0xFFFFFF},
                      .values = {1, 0, 0, 0, 0, 0, 0, 0, 1}},
                     {0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF}});
    // Two pixels share a byte, the left one in the high half: 15, 9, 0 is stored as 0xF9 0x00,
    // followed by two bytes of padding.
    cases.push_back({"4 bits, 3 wide, the full palette",
                     {.width = 3, .height = 2, .bits = 4, .palette = sixteen, .values = {15, 9, 0, 12, 7, 10}},
                     {0xFFFFFF, 0xFF0000, 0x000000, 0x0000FF, 0xC0C0C0, 0x00FF00}});
    // With colorsUsed at 3 the pixel rows follow directly after three palette entries. Five bytes
    // of pixels round up to a row of eight.
    cases.push_back({"8 bits, 5 wide: three bytes of padding, a short palette",
                     {.width = 5, .height = 2, .bits = 8, .palette = {0x111111, 0x222222, 0x333333},
                      .colorsUsed = 3, .values = {0, 1, 2, 1, 0, 2, 2, 2, 1, 0}},
                     {0x111111, 0x222222, 0x333333, 0x222222, 0x111111, 0x333333, 0x333333, 0x333333,
                      0x222222, 0x111111}});
    cases.push_back({"8 bits, core header: three-byte palette entries",
                     {.width = 2, .height = 2, .bits = 8, .infoSize = 12,
                      .palette = [] {
                          // The core header has no field for the number of colours, so an 8-bit
                          // picture must bring the full 256 entries.
                          Words p(256, 0);
                          p[1] = 0xABCDEF;
                          // The last entry checks the three-byte step across the whole table:
                          // entry 255 starts 765 bytes into the palette, where a four-byte step
                          // would look at byte 1020.
                          p[255] = 0x010203;
                          return p;
                      }(),
                      .values = {1, 255, 0, 1}},
                     {0xABCDEF, 0x010203, 0x000000, 0xABCDEF}});
    // A negative height marks rows stored top row first. The decoded picture reports the height as
    // 2.
    cases.push_back({"8 bits, top-down, 108-byte header",
                     {.width = 2, .height = -2, .bits = 8, .infoSize = 108, .palette = {0xFF0000, 0x0000FF},
                      .colorsUsed = 2, .values = {0, 1, 1, 0}},
                     {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000}});
    cases.push_back({"palette index beyond an 8-bit palette: black",
                     {.width = 3, .height = 1, .bits = 8, .palette = {0x00FF00, 0xFF0000}, .colorsUsed = 2,
                      .values = {1, 2, 200}},
                     {0xFF0000, 0x000000, 0x000000}});
    cases.push_back({"palette index beyond a 4-bit palette: black",
                     {.width = 2, .height = 1, .bits = 4, .palette = {0x123456}, .colorsUsed = 1, .values = {0, 9}},
                     {0x123456, 0x000000}});
    // One-bit pictures differ from the two cases above: the missing second colour is white, not
    // black. The random pictures can have one-entry palettes too, which holds this rule against
    // Qt.
    cases.push_back({"index 1 beyond a one-entry 1-bit palette: white",
                     {.width = 2, .height = 1, .bits = 1, .palette = {0x123456}, .colorsUsed = 1, .values = {0, 1}},
                     {0x123456, 0xFFFFFF}});
    // Channels are scaled by 255/31 and rounded to nearest. 0x4210 has 16 in each channel, and 16
    // * 255 / 31 = 131.6 gives 132, or 0x84; cutting off the fraction would give 131.
    cases.push_back({"16 bits 5-5-5, 3 wide: two bytes of padding; 31 is 255, 16 is 132",
                     {.width = 3, .height = 2, .bits = 16, .values = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x4210, 0x0000}},
                     {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x848484, 0x000000}});
    // Green has six bits here and scales by 255/63, red and blue by 255/31. In 0x8410 red and blue
    // are 16, giving 132 (0x84), while green is 32, giving 129.5 and so 130 (0x82).
    cases.push_back({"16 bits 5-6-5 bit fields: 63 is 255, 1 of 63 is 4, 32 is 130",
                     {.width = 4, .height = 1, .bits = 16, .compression = kBitFields,
                      .masks = {0xF800, 0x07E0, 0x001F}, .values = {0xFFFF, 0xF800, 0x0020, 0x8410}},
                     {0xFFFFFF, 0xFF0000, 0x000400, 0x848284}});
    // A 4-bit channel scales by 17, so 8 becomes 136 (0x88). The top four bits of 0xF001 belong to
    // no mask and must not show in the result, which is blue 1 * 17 = 0x11.
    cases.push_back({"16 bits 4-4-4 bit fields, top-down, 124-byte header",
                     {.width = 2, .height = -2, .bits = 16, .compression = kBitFields, .infoSize = 124,
                      .masks = {0x0F00, 0x00F0, 0x000F}, .values = {0x0FFF, 0x0F00, 0x0880, 0xF001}},
                     {0xFFFFFF, 0xFF0000, 0x888800, 0x000011}});
    // The file stores blue, green, red, so 0x010203 is written as 03 02 01. Nine bytes of pixels
    // are padded to twelve.
    cases.push_back({"24 bits, 3 wide: three bytes of padding, bottom-up",
                     {.width = 3, .height = 2, .bits = 24,
                      .values = {0x010203, 0x040506, 0x070809, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF}},
                     {0x010203, 0x040506, 0x070809, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF}});
    cases.push_back({"24 bits, top-down, 52-byte header",
                     {.width = 1, .height = -3, .bits = 24, .infoSize = 52, .values = {0x112233, 0x445566, 0x778899}},
                     {0x112233, 0x445566, 0x778899}});
    cases.push_back({"24 bits, core header",
                     {.width = 2, .height = 1, .bits = 24, .infoSize = 12, .values = {0xFEDCBA, 0x000001}},
                     {0xFEDCBA, 0x000001}});
    cases.push_back({"32 bits: the spare byte is not alpha",
                     {.width = 3, .height = 1, .bits = 32, .values = {0x00102030, 0x80405060, 0xFF708090}},
                     {0x102030, 0x405060, 0x708090}});
    cases.push_back({"32 bits, bit fields after a 40-byte header",
                     {.width = 2, .height = 2, .bits = 32, .compression = kBitFields,
                      .masks = {0x00FF0000, 0x0000FF00, 0x000000FF}, .values = {0x00ABCDEF, 0xFF000001, 7, 8}},
                     {0xABCDEF, 0x000001, 0x000007, 0x000008}});
    // The masks decide which byte is which channel. With red in the low byte, 0x00332211 reads as
    // red 0x11, green 0x22, blue 0x33.
    cases.push_back({"32 bits, bit fields in a 56-byte header: red low, alpha ignored",
                     {.width = 2, .height = -1, .bits = 32, .compression = kBitFields, .infoSize = 56,
                      .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, .values = {0x00332211, 0x000000FF}},
                     {0x112233, 0xFF0000}});
    // Ten bits have to be narrowed rather than widened: 512 * 255 / 1023 = 127.6, which rounds to
    // 128 (0x80).
    cases.push_back({"32 bits, 10-bit bit fields: 1023 is 255, 512 is 128",
                     {.width = 2, .height = 1, .bits = 32, .compression = kBitFields,
                      .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}, .values = {0x3FFFFFFF, 0x20000000}},
                     {0xFFFFFF, 0x800000}});
    return cases;
}

// Decodes with the default options, as the player does. The existence check is an ASSERT because
// the lines after it dereference the result.
TEST(BmpDecode, DecodesEveryRowLayout) {
    for (const Case& c : layout_cases()) {
        const Bytes file = build(c.file);
        const auto p = bmp::decode(file, kSide);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->width, c.file.width) << c.what;
        EXPECT_EQ(p->height, std::abs(c.file.height)) << c.what;
        // The table gives plain 0xRRGGBB, while decoded pixels carry 255 in the top byte, so the
        // expected words are made opaque before the comparison.
        EXPECT_EQ(hex(p->pixels), hex(opaque(c.expected))) << c.what;
    }
}

TEST(BmpDecode, RefusesEveryFileCutShort) {
    // Whatever the layout, no prefix of a good file decodes: no rows, palette
    // entries or masks are made up.
    for (const Case& c : layout_cases()) {
        const Bytes file = build(c.file);
        // Starts with the empty file and stops one byte before the full length, the only length
        // that may decode.
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
            // ASSERT ends the test at the first wrong acceptance; otherwise one broken layout
            // could report a failure for each of its lengths.
            ASSERT_FALSE(bmp::decode(cut, kSide)) << c.what << ", " << n << " of " << file.size() << " bytes";
        }
    }
}

TEST(BmpDecode, RefusesWhatTheHeaderRulesRefuseAndFullWidthMasks) {
    // A 108-byte header has room for four masks, so the refusals below can spoil any one of them
    // by changing a single entry.
    const File good = {.width = 2, .height = 2, .bits = 32, .compression = kBitFields, .infoSize = 108,
                       .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = {1, 2, 3, 4}};
    // The unchanged picture must decode under the same options. Without this check a mistake in
    // the base file would make every refusal below pass for the wrong reason.
    ASSERT_TRUE(bmp::decode(build(good), kSide));
    struct Refusal {
        const char* what;
        File file;
        bool headerOk;  // refused by the decoder only
    };
    // Changes a copy, so each refusal differs from the good picture only by its own edit.
    auto with = [&](auto change) {
        File f = good;
        change(f);
        return f;
    };
    const Refusal refusals[] = {
        {"wider than the limit", with([](File& f) { f.width = 5; f.values.resize(10); }), false},
        {"run-length rows", with([](File& f) { f.compression = 1; }), false},
        {"bit fields on 8 bits",
         with([](File& f) {
             // The palette, its count and the pixel values are changed along with the depth,
             // leaving bit-field compression as the one thing wrong with an 8-bit picture.
             f.bits = 8;
             f.palette = {0, 0};
             f.colorsUsed = 2;
             f.values = {0, 1, 1, 0};
         }),
         false},
        {"red mask of all 32 bits", with([](File& f) { f.masks[0] = 0xFFFFFFFFu; }), true},
        {"blue mask of all 32 bits", with([](File& f) { f.masks[2] = 0xFFFFFFFFu; }), true},
        {"alpha mask of all 32 bits", with([](File& f) { f.masks[3] = 0xFFFFFFFFu; }), true},
        {"16-bit green mask of all 32 bits",
         with([](File& f) {
             f.bits = 16;
             f.masks[1] = 0xFFFFFFFFu;
         }),
         true},
    };
    for (const auto& r : refusals) {
        const Bytes file = build(r.file);
        // Tells the two stages apart. read_header accepts a full-width mask and decode then
        // refuses it, while the first three entries are already stopped at the header. The limit
        // of 4 is what makes the width of 5 too large.
        EXPECT_EQ(bmp::read_header(file, 4).has_value(), r.headerOk) << r.what;
        EXPECT_FALSE(bmp::decode(file, 4)) << r.what;
    }
}

// Good pictures of every layout whose pixels Qt's reader and ours must agree
// on exactly: 1, 4, 8, 24 and 32 bits, 32-bit bit fields with 8-bit masks,
// both orientations, odd widths, each header size Qt knows.
std::vector<Bytes> random_pictures() {
    // A fixed seed with a generator whose output the C++ standard specifies gives the same
    // pictures on each run, so a picture number in a failure message can be found again.
    std::mt19937 rng(20261224);
    std::vector<Bytes> out;
    auto random_palette = [&](std::size_t n) {
        Words p(n);
        for (auto& c : p) c = rng() & 0xFFFFFF;
        return p;
    };
    // The widths sit around the packing steps: 7, 8 and 9 cross a byte at one bit per pixel, and
    // 31 and 33 lie on either side of a 32-bit row unit.
    for (int width : {1, 2, 3, 5, 7, 8, 9, 31, 33})
        for (int height : {1, 2, 5})
            for (int bits : {1, 4, 8, 24, 32})
                for (std::uint32_t infoSize : {12u, 40u, 108u, 124u})
                    for (bool topDown : {false, true}) {
                        if (infoSize == 12 && topDown) continue;  // the core header has no sign
                        File f{.width = width, .height = topDown ? -height : height, .bits = bits,
                               .infoSize = infoSize};
                        if (bits <= 8) {
                            // Short palettes (some indices beyond them) in every other picture.
                            const std::uint32_t full = 1u << bits;
                            // Odd widths get between 1 and full colours, for example 1 to 16 at
                            // four bits. Zero stands for the full table, which is also the only
                            // choice with the core header.
                            f.colorsUsed = infoSize != 12 && (width & 1) ? 1 + rng() % full : 0;
                            f.palette = random_palette(f.colorsUsed ? f.colorsUsed : full);
                        }
                        // Indices are drawn from the full range of the depth, not from the palette
                        // size, so short palettes are also asked for colours they lack. At 32 bits
                        // the spare byte is random as well.
                        for (int i = 0; i < width * height; ++i)
                            f.values.push_back(bits <= 8 ? rng() % (1u << bits) : rng() & (bits == 24 ? 0xFFFFFF : ~0u));
                        out.push_back(build(f));
                        // The same values are written a second time as bit fields. The core header
                        // is left out because it has no compression field.
                        if (bits == 32 && infoSize != 12) {
                            f.compression = kBitFields;
                            // Whole-byte masks in an unusual order: a value of 0x11223344 has red
                            // 0x33, green 0x11 and blue 0x44.
                            f.masks = {0x0000FF00, 0xFF000000, 0x000000FF, 0x00FF0000};
                            out.push_back(build(f));
                        }
                    }
    return out;
}

// Compares in stages: whether both accept the file, then the size, then the pixels. A failed
// ASSERT leaves only this helper, so the caller's loop goes on to its next file.
void expect_same_as_qt(const Bytes& file, const std::string& what) {
    const auto h = bmp::read_header(file, kSide);
    const auto ours = bmp::decode(file, kSide);
    const auto qt = qt_decode(file);
    if (h && (h->infoSize == 52 || h->infoSize == 56)) {
        // Qt does not know these headers; the header rules take them.
        EXPECT_FALSE(qt) << what;
        return;
    }
    ASSERT_EQ(ours.has_value(), qt.has_value()) << what;
    // The header may be dereferenced here: without one qt_decode returns nothing, and the check
    // above then requires ours to be empty too. For stretched layouts the comparison ends with
    // acceptance.
    if (!ours || stretched(*h)) return;
    ASSERT_EQ(ours->width, qt->width) << what;
    ASSERT_EQ(ours->height, qt->height) << what;
    ASSERT_EQ(hex(ours->pixels), hex(qt->pixels)) << what;
}

TEST(BmpDecode, GivesQtsPixelsForEveryUnstretchedLayout) {
    const auto pictures = random_pictures();
    // A floor against loops that quietly shrink. The present lists give 945 plain pictures and 162
    // bit-field ones, 1107 together.
    ASSERT_GT(pictures.size(), 500u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto h = bmp::read_header(pictures[i], kSide);
        ASSERT_TRUE(h) << "picture " << i;
        // Both sides refusing would count as agreement in the helper, so acceptance is demanded
        // here first.
        ASSERT_TRUE(bmp::decode(pictures[i], kSide)) << "picture " << i;
        expect_same_as_qt(pictures[i], "picture " + std::to_string(i));
    }
}

// Reads each input whole and pairs it with its file name, which serves only as a label in failure
// messages. Directory order is not specified, so nothing may depend on which input comes first.
std::vector<std::pair<std::string, Bytes>> fuzz_inputs() {
    std::vector<std::pair<std::string, Bytes>> out;
    for (const char* dir : {LAB_FUZZ_DIR "/corpus/bmp", LAB_FUZZ_DIR "/regressions/bmp"}) {
        // Either directory may be missing; a caller that needs at least one input has to check for
        // that itself.
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            // Binary mode keeps newline translation and end-of-file characters from altering the
            // bytes on platforms that have them.
            std::ifstream in(e.path(), std::ios::binary);
            out.emplace_back(e.path().filename().string(),
                             Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
    }
    return out;
}

TEST(BmpDecode, AcceptsWhatQtAcceptedOverTheFuzzInputsAndTheirDamage) {
    // The committed inputs of the picture target, each cut at every length
    // and with every single bit of its first 128 bytes flipped.
    const auto inputs = fuzz_inputs();
    // An empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(inputs.empty());
    for (const auto& [name, file] : inputs) {
        expect_same_as_qt(file, name);
        // The seeds are good pictures: the kit reads them all, the player
        // all but the run-length ones.
        EXPECT_TRUE(bmp::decode(file, kSide, kKit)) << name;
        // run_length reads only the raw field, so this also checks that the player's refusal
        // follows from the compression and not from something else in the seed.
        EXPECT_EQ(bmp::decode(file, kSide).has_value(), !run_length(file)) << name;
        for (std::size_t n = 0; n < file.size(); ++n)
            expect_same_as_qt(Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)), name + " cut at " + std::to_string(n));
        // At most 1024 flips per file. A shorter file has its whole length covered instead.
        for (std::size_t bit = 0; bit < std::min<std::size_t>(file.size(), 128) * 8; ++bit) {
            Bytes flipped = file;
            // Bits count from the lowest of each byte: bit 11 is byte 1 with mask 0x08.
            flipped[bit / 8] ^= std::uint8_t(1u << (bit % 8));
            expect_same_as_qt(flipped, name + " bit " + std::to_string(bit));
        }
    }
}

}  // namespace

namespace {

// Four colours for the run-length pictures: index 0..3.
const Words kFour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Wraps hand-written codes in a file with the four-colour palette. The codes become the stored
// data as they are, so they run bottom row first, unlike the top-first values of other pictures.
// Depths other than 8 get RLE4.
File run_length_file(int width, int height, int bits, Bytes codes) {
    return {.width = width, .height = height, .bits = bits, .compression = bits == 8 ? kRle8 : kRle4,
            .palette = kFour, .colorsUsed = 4, .data = std::move(codes)};
}

// The codes come in pairs. A non-zero first byte is a run length; 0, 0 ends a row; 0, 1 ends the
// picture; and 0 followed by 3 or more starts an absolute group of that many pixels, padded to an
// even number of bytes. Expected colours are listed top row first, so they read in the opposite
// row order to the codes.
std::vector<Case> run_length_cases() {
    const auto P = [](std::initializer_list<int> indices) {
        Words w;
        // An index of 4 or more stands for a colour outside the palette and is expected as black,
        // which is how the 9 below can match a stored index of 200.
        for (int i : indices) w.push_back(i < 4 ? kFour[std::size_t(i)] : 0x000000);
        return w;
    };
    // In RLE4 each data byte holds two indices. The run 5, 0x12 gives 1, 2, 1, 2, 1. The group 0,
    // 5, 0x33, 0x22, 0x10 gives 3, 3, 2, 2, 1 and takes a pad byte after its three data bytes,
    // whereas a group of 3 fills two bytes and takes none.
    return {
        {"RLE8: a run, an odd absolute group with its pad byte, rows closed by end of line",
         run_length_file(3, 2, 8, {3, 1, 0, 0, /* top */ 0, 3, 0, 2, 3, 0, 0, 0, 0, 1}), P({0, 2, 3, 1, 1, 1})},
        {"RLE8: an even absolute group, the last row closed by the end of the picture",
         run_length_file(4, 2, 8, {2, 3, 2, 0, 0, 0, /* top */ 0, 4, 1, 2, 1, 2, 0, 1}),
         P({1, 2, 1, 2, 3, 3, 0, 0})},
        {"RLE8: an index beyond the palette is black", run_length_file(2, 1, 8, {1, 200, 1, 3, 0, 1}), P({9, 3})},
        {"RLE4: a run alternates its two indices", run_length_file(5, 1, 4, {5, 0x12, 0, 1}), P({1, 2, 1, 2, 1})},
        {"RLE4: absolute groups of odd and even length",
         run_length_file(7, 2, 4,
                         {0, 3, 0x01, 0x20, 0, 4, 0x32, 0x10, 0, 0, /* top */ 0, 5, 0x33, 0x22, 0x10, 0, 2, 0x00,
                          0, 1}),
         P({3, 3, 2, 2, 1, 0, 0, 0, 1, 2, 3, 2, 1, 0})},
        {"RLE8 from the encoder: 13 x 3, runs and groups",
         run_length_file(13, 3, 8,
                         encode_rle(13, 3, 8, {0, 0, 0, 1, 2, 3, 1, 1, 2, 3, 0, 0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                               1, 1, 1, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3})),
         P({0, 0, 0, 1, 2, 3, 1, 1, 2, 3, 0, 0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 0, 3, 2, 1, 0, 3,
            2, 1, 0, 3})},
        {"RLE4 from the encoder: 9 x 2",
         run_length_file(9, 2, 4, encode_rle(9, 2, 4, {3, 2, 1, 0, 0, 0, 0, 1, 2, 2, 2, 3, 1, 3, 1, 3, 1, 0})),
         P({3, 2, 1, 0, 0, 0, 0, 1, 2, 2, 2, 3, 1, 3, 1, 3, 1, 0})},
    };
}

// The same file goes to both readers: the kit must return the pixels, with no alpha, and the
// player must refuse it at the header already.
TEST(BmpDecode, TheKitDecodesRunLengthRowsThePlayerRefuses) {
    for (const Case& c : run_length_cases()) {
        const Bytes file = build(c.file);
        std::string why;
        const auto p = bmp::decode(file, kSide, kKit, &why);
        ASSERT_TRUE(p) << c.what << ": " << why;
        EXPECT_EQ(p->width, c.file.width) << c.what;
        EXPECT_EQ(p->height, c.file.height) << c.what;
        EXPECT_FALSE(p->alpha) << c.what;
        EXPECT_EQ(hex(p->pixels), hex(opaque(c.expected))) << c.what;
        // Picture blocks never hold run-length rows.
        EXPECT_FALSE(bmp::read_header(file, kSide)) << c.what;
        EXPECT_FALSE(bmp::decode(file, kSide)) << c.what;
    }
}

TEST(BmpDecode, RefusesEveryRunLengthFileCutShort) {
    for (const Case& c : run_length_cases()) {
        const Bytes file = build(c.file);
        // The codes are the last thing in the file, so this is where they begin. For these
        // pictures it is 14 bytes of file header, 40 of info header and four palette entries of 4
        // bytes, which makes 70.
        const std::size_t dataAt = file.size() - c.file.data->size();
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
            std::string why;
            ASSERT_FALSE(bmp::decode(cut, kSide, kKit, &why)) << c.what << ", " << n << " of " << file.size();
            EXPECT_FALSE(why.empty()) << c.what << ", " << n;
            // A cut inside the header or palette may be reported in other words. Once both are
            // complete, the message has to begin with the cut; rfind with position 0 matches only
            // at the start.
            if (n >= dataAt) {
                EXPECT_EQ(why.rfind("the file is cut short", 0), 0u) << c.what << ", " << n << ": " << why;
            }
        }
    }
}

TEST(BmpDecode, RefusesEveryBadRunLengthCodeWithItsReason) {
    struct Bad {
        const char* what;
        File file;
        const char* reason;  // found in the message
    };
    // Offsets in the messages count from the start of the file, where the codes begin at byte 70;
    // a group after one two-byte code is thus at 72. Rows are numbered from 1 in stored order,
    // bottom row first, and columns from 0. In the second case the run 1, 0 has filled column 0,
    // so the group of 3 starts at column 1 and would end past column 2.
    const Bad bad[] = {
        {"a run past the end of its row", run_length_file(3, 2, 8, {4, 1, 0, 0, 3, 1, 0, 1}),
         "at byte 70: a run of 4 pixels from column 0 passes the end of the row (3 pixels)"},
        {"an absolute group past the end of its row",
         run_length_file(3, 2, 8, {1, 0, 0, 3, 1, 2, 3, 0, 0, 0, 3, 1, 0, 1}),
         "at byte 72: a group of 3 pixels from column 1 passes the end of the row (3 pixels)"},
        {"a full row without its end of line", run_length_file(3, 2, 8, {3, 1, 3, 2, 0, 1}),
         "a run of 3 pixels from column 3 passes the end of the row"},
        {"an end of line before the row is full", run_length_file(3, 2, 8, {2, 1, 0, 0, 3, 1, 0, 1}),
         "row 1 ends after 2 of 3 pixels"},
        {"the end of the picture before the last row", run_length_file(3, 2, 8, {3, 1, 0, 0, 0, 1}),
         "the picture ends in row 2 of 2, column 0"},
        {"the end of the picture inside the last row", run_length_file(3, 2, 8, {3, 1, 0, 0, 2, 1, 0, 1}),
         "the picture ends in row 2 of 2, column 2"},
        {"a delta", run_length_file(3, 2, 8, {3, 1, 0, 0, 0, 2, 1, 0, 2, 1, 0, 1}), "a delta"},
        {"more rows than the header gives", run_length_file(3, 2, 8, {3, 1, 0, 0, 3, 1, 0, 0, 3, 1, 0, 1}),
         "pixels after the last row"},
        {"an absolute group after the last row",
         run_length_file(3, 1, 8, {3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), "pixels after the last row"},
        {"an end of line after the last row", run_length_file(3, 2, 8, {3, 1, 0, 0, 3, 1, 0, 0, 0, 0, 0, 1}),
         "an end of line after the last row"},
        {"no end of the picture", run_length_file(3, 2, 8, {3, 1, 0, 0, 3, 1, 0, 0}),
         "the end-of-picture code is missing"},
        {"an absolute group cut short", run_length_file(3, 2, 8, {3, 1, 0, 0, 0, 3, 1, 2}),
         "its run-length data stops in row 2 of 2"},
        {"RLE4: a run past the end of its row", run_length_file(3, 1, 4, {4, 0x12, 0, 1}),
         "a run of 4 pixels from column 0 passes the end of the row (3 pixels)"},
        {"RLE4: an absolute group cut short", run_length_file(5, 1, 4, {0, 5, 0x12, 0x12}),
         "its run-length data stops in row 1 of 1"},
        {"RLE8 rows in a 4-bit picture",
         [] {
             // The helper picks the compression from the depth, so the mismatch has to be set
             // afterwards.
             File f = run_length_file(3, 1, 4, {3, 1, 0, 1});
             f.compression = kRle8;
             return f;
         }(),
         "RLE8 compression needs 8 bits per pixel, not 4"},
        {"RLE4 rows in an 8-bit picture",
         [] {
             File f = run_length_file(3, 1, 8, {3, 1, 0, 1});
             f.compression = kRle4;
             return f;
         }(),
         "RLE4 compression needs 4 bits per pixel, not 8"},
        {"run-length rows stored top-down", run_length_file(3, -1, 8, {3, 1, 0, 1}),
         "a run-length picture must be stored bottom-up"},
    };
    for (const auto& b : bad) {
        std::string why;
        EXPECT_FALSE(bmp::decode(build(b.file), kSide, kKit, &why)) << b.what;
        // Only part of the message is required, which lets the table leave out the byte offset
        // where it is not the point.
        EXPECT_NE(why.find(b.reason), std::string::npos) << b.what << ": " << why;
    }
}

TEST(BmpDecode, KeepsAlphaForTheKitOnlyAndOnlyWhereTheFileHasSome) {
    struct AlphaCase {
        const char* what;
        File file;
        // Colours are not multiplied by alpha: the fully transparent first pixel keeps its red,
        // and green 0x80 stays 0x80 beside an alpha of 0x80.
        Words kit;  // what the kit gets, alpha in the top byte; the player gets the colours opaque
        bool alpha;
    };
    // The flag is expected only when alpha really varies or is partial. A mask whose alpha is 0 in
    // each pixel, or 255 in each, gives an opaque picture with the flag off. In the 4-4-4-4 case
    // 0x8FFF has alpha 8, and 8 * 17 = 136 is the 0x88 in the result.
    const AlphaCase cases[] = {
        {"32 bits, 124-byte header, alpha mask on the top byte",
         {.width = 3, .height = -1, .bits = 32, .compression = kBitFields, .infoSize = 124,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = {0x00FF0000, 0x80008000, 0xFF0000FF}},
         {0x00FF0000, 0x80008000, 0xFF0000FF}, true},
        {"32 bits, 56-byte header, alpha in the low byte, bottom-up",
         {.width = 1, .height = 2, .bits = 32, .compression = kBitFields, .infoSize = 56,
          .masks = {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, .values = {0x11223340, 0xAABBCCFF}},
         {0x40112233, 0xFFAABBCC}, true},
        {"16 bits 4-4-4-4, 108-byte header: 15 is 255, 8 is 136",
         {.width = 3, .height = 1, .bits = 16, .compression = kBitFields, .infoSize = 108,
          .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}, .values = {0x0F00, 0x8FFF, 0xF00F}},
         {0x00FF0000, 0x88FFFFFF, 0xFF0000FF}, true},
        {"alpha 0 in every pixel: never filled in, opaque",
         {.width = 2, .height = 1, .bits = 32, .compression = kBitFields, .infoSize = 124,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = {0x00FF0000, 0x00000010}},
         {0xFFFF0000, 0xFF000010}, false},
        {"alpha 255 in every pixel: opaque",
         {.width = 2, .height = 1, .bits = 32, .compression = kBitFields, .infoSize = 108,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = {0xFFFF0000, 0xFF000010}},
         {0xFFFF0000, 0xFF000010}, false},
        {"bit fields after a 40-byte header: no alpha mask, the spare byte ignored",
         {.width = 1, .height = 1, .bits = 32, .compression = kBitFields,
          .masks = {0xFF0000, 0xFF00, 0xFF}, .values = {0x80FF0000}},
         {0xFFFF0000}, false},
        {"uncompressed 32 bits in a 124-byte header: its masks are not used",
         {.width = 1, .height = 1, .bits = 32, .infoSize = 124, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
          .values = {0x10203040}},
         {0xFF203040}, false},
    };
    for (const auto& c : cases) {
        const Bytes file = build(c.file);
        const auto kit = bmp::decode(file, kSide, kKit);
        const auto player = bmp::decode(file, kSide);
        ASSERT_TRUE(kit) << c.what;
        ASSERT_TRUE(player) << c.what;
        EXPECT_EQ(kit->alpha, c.alpha) << c.what;
        EXPECT_EQ(hex(kit->pixels), hex(c.kit)) << c.what;
        // The player's expected pixels come from the kit's, so the two columns can't drift apart:
        // same colours, top byte set to 255.
        Words colours = c.kit;
        for (auto& w : colours) w |= 0xFF000000u;
        EXPECT_FALSE(player->alpha) << c.what;
        EXPECT_EQ(hex(player->pixels), hex(colours)) << c.what;
    }
}

TEST(BmpDecode, SaysWhyItRefusesAFile) {
    const File good = {.width = 2, .height = 2, .bits = 24, .values = {1, 2, 3, 4}};
    auto with = [&](auto change) {
        File f = good;
        change(f);
        return build(f);
    };
    struct Refusal {
        const char* what;
        Bytes file;
        std::string why;
    };
    // Rows are 2 * 3 = 6 bytes padded to 8, so the byte dropped is only padding. The row still
    // counts as missing, which gives 1 of 2 rows in the message.
    Bytes cut = build(good);
    cut.resize(cut.size() - 1);
    Bytes huge = build(good);
    // The width is a little-endian number at offset 18: C0 C6 2D 00 is 0x2DC6C0. It is patched
    // into the finished bytes so that no pixels have to be made for it.
    huge[18] = 0xC0, huge[19] = 0xC6, huge[20] = 0x2D;  // 3,000,000 px wide
    const Refusal refusals[] = {
        {"not a BMP", Bytes{'G', 'I', 'F', '8', '9', 'a'}, "not a BMP file (no \"BM\" signature)"},
        {"larger than the player takes", with([](File& f) { f.width = 5, f.values.resize(10); }),
         "the picture is 5 x 2 px, larger than the player accepts (4 px a side)"},
        {"3,000,000 px wide", huge, "the picture is 3000000 x 2 px, larger than the player accepts (4 px a side)"},
        {"a row missing", cut, "the file is cut short: 1 of 2 pixel rows are there"},
        {"embedded JPEG", with([](File& f) { f.compression = 4; }),
         "BMP compression 4 is not supported (uncompressed, bit-field, RLE8 and RLE4 files are)"},
        {"2 bits per pixel", with([](File& f) { f.bits = 2; }), "2 bits per pixel is not a BMP pixel format"},
        {"an OS/2 2.x header", with([](File& f) { f.infoSize = 64; }), "unknown BMP header of 64 bytes"},
        {"a mask of all 32 bits",
         with([](File& f) {
             f.bits = 32;
             f.compression = kBitFields;
             f.masks = {0xFFFFFFFFu, 0xFF00, 0xFF};
         }),
         "a colour mask covers all 32 bits"},
    };
    for (const auto& r : refusals) {
        std::string why;
        // The kit's options are used so that none of these files is refused merely for lacking
        // them. The limit of 4 appears in the expected messages and has to change together with
        // them.
        EXPECT_FALSE(bmp::decode(r.file, 4, kKit, &why)) << r.what;
        // The whole message is compared here, unlike the run-length test, so any change of wording
        // has to be made in this table too.
        EXPECT_EQ(why, r.why) << r.what;
    }
}

// Beyond run-length rows and alpha, the kit's decoding is the player's: the
// same files accepted, the same colours.
void expect_one_verdict(const Bytes& file, const std::string& what) {
    const auto player = bmp::decode(file, kSide);
    const auto kit = bmp::decode(file, kSide, kKit);
    // The kit may accept such a file or find a fault in its codes, so only the player's refusal
    // can be required.
    if (run_length(file)) {
        EXPECT_FALSE(player) << what;
        return;
    }
    ASSERT_EQ(player.has_value(), kit.has_value()) << what;
    if (!player) return;
    Words colours = kit->pixels;
    // The kit may have kept alpha in the top byte where the player has 255; setting both to 255
    // leaves just the colours to compare.
    for (auto& w : colours) w |= 0xFF000000u;
    EXPECT_EQ(hex(colours), hex(player->pixels)) << what;
}

TEST(BmpDecode, GivesOneVerdictForTheKitAndThePlayer) {
    for (const Case& c : layout_cases()) {
        const Bytes file = build(c.file);
        expect_one_verdict(file, c.what);
        for (std::size_t n = 0; n < file.size(); ++n)
            expect_one_verdict(Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)), c.what);
    }
    // Flipping a bit can turn a plain picture into a run-length one, for example compression 0
    // into 1. The helper decides from the damaged bytes, not from the seed they came from.
    for (const auto& [name, file] : fuzz_inputs())
        for (std::size_t bit = 0; bit < std::min<std::size_t>(file.size(), 128) * 8; ++bit) {
            Bytes flipped = file;
            flipped[bit / 8] ^= std::uint8_t(1u << (bit % 8));
            expect_one_verdict(flipped, name + " bit " + std::to_string(bit));
        }
}

}  // namespace
