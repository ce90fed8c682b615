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

namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint32_t>;

constexpr int kSide = 4096;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

// A BMP file described field by field; `build` lays it out byte by byte.
struct File {
    int width = 1;
    int height = 1;  // negative: rows stored top-down
    int bits = 24;
    std::uint32_t compression = kRgb;
    std::uint32_t infoSize = 40;  // 12: the old core header
    Words palette;                // 0xRRGGBB
    std::uint32_t colorsUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha, where there is room
    // One value a pixel, top row first: palette index, 16-bit word,
    // 0xRRGGBB for 24 bits, the whole word for 32 bits.
    Words values;
};

void put(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

Bytes rows(const File& f) {
    const int h = f.height < 0 ? -f.height : f.height;
    const std::size_t rowBytes = (std::size_t(f.width) * std::size_t(f.bits) + 31) / 32 * 4;
    Bytes out;
    for (int r = 0; r < h; ++r) {
        const int y = f.height < 0 ? r : h - 1 - r;
        Bytes row(rowBytes, 0);
        for (int x = 0; x < f.width; ++x) {
            const std::uint32_t v = f.values[std::size_t(y * f.width + x)];
            switch (f.bits) {
            case 1: row[std::size_t(x / 8)] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
            case 4: row[std::size_t(x / 2)] |= std::uint8_t((v & 0xF) << (x % 2 ? 0 : 4)); break;
            default:
                for (int i = 0; i < f.bits / 8; ++i)
                    row[std::size_t(x * f.bits / 8 + i)] = std::uint8_t(v >> (8 * i));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes build(const File& f) {
    Bytes info;
    if (f.infoSize == 12) {
        put(info, 12, 4);
        put(info, std::uint32_t(f.width), 2);
        put(info, std::uint32_t(f.height), 2);
        put(info, 1, 2);
        put(info, std::uint32_t(f.bits), 2);
    } else {
        put(info, f.infoSize, 4);
        put(info, std::uint32_t(f.width), 4);
        put(info, std::uint32_t(f.height), 4);
        put(info, 1, 2);
        put(info, std::uint32_t(f.bits), 2);
        put(info, f.compression, 4);
        put(info, 0, 4);  // image size: unused for uncompressed rows
        put(info, 2835, 4);
        put(info, 2835, 4);
        put(info, f.colorsUsed, 4);
        put(info, 0, 4);
        const int inHeader = f.infoSize >= 56 ? 4 : f.infoSize >= 52 ? 3 : 0;
        for (int i = 0; i < inHeader; ++i) put(info, f.masks[std::size_t(i)], 4);
        info.resize(f.infoSize, 0);
        if (f.infoSize == 40 && f.compression == kBitFields)
            for (int i = 0; i < 3; ++i) put(info, f.masks[std::size_t(i)], 4);
    }
    for (std::uint32_t c : f.palette) put(info, c, f.infoSize == 12 ? 3 : 4);
    const Bytes data = rows(f);
    Bytes b = {'B', 'M'};
    const std::uint32_t offset = std::uint32_t(14 + info.size());
    put(b, offset + std::uint32_t(data.size()), 4);
    put(b, 0, 4);
    put(b, offset, 4);
    b.insert(b.end(), info.begin(), info.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Words opaque(Words rgb) {
    for (auto& p : rgb) p |= 0xFF000000u;
    return rgb;
}

std::string hex(const Words& w) {
    std::string s;
    char buf[12];
    for (std::uint32_t v : w) {
        std::snprintf(buf, sizeof buf, "%08x ", v);
        s += buf;
    }
    return s;
}

// Qt's reader, as the player used it before it had its own decoder: only
// what the header rules accept, the size as in the header, 32-bit rows with
// an opaque spare byte.
std::optional<bmp::Picture> qt_decode(const Bytes& file) {
    const auto h = bmp::read_header(file, kSide);
    if (!h) return std::nullopt;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    const QImage read = reader.read();
    if (read.isNull() || read.width() != h->width || read.height() != h->height) return std::nullopt;
    const QImage img = read.convertToFormat(QImage::Format_RGB32);
    bmp::Picture p{img.width(), img.height(), {}};
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) p.pixels.push_back(row[x] | 0xFF000000u);
    }
    return p;
}

// Channels of 16-bit and bit-field pixels are stretched to 0..255 here; Qt
// shifts them (a 5-bit 31 is 248 there), so only the others compare pixel
// for pixel. Bit fields with 8-bit masks come out the same either way.
bool stretched(const bmp::Header& h) { return h.bits == 16 || h.bitFields; }

struct Case {
    const char* what;
    File file;
    Words expected;  // 0xRRGGBB, top row first
};

std::vector<Case> layout_cases() {
    const Words sixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<Case> cases;
    cases.push_back({"1 bit, 3 wide: one byte of bits, three of padding",
                     {.width = 3, .height = 2, .bits = 1, .palette = {0x102030, 0xF0E0D0},
                      .values = {0, 1, 1, 1, 0, 0}},
                     {0x102030, 0xF0E0D0, 0xF0E0D0, 0xF0E0D0, 0x102030, 0x102030}});
    cases.push_back({"1 bit, 9 wide: the ninth pixel in the second byte",
                     {.width = 9, .height = 1, .bits = 1, .palette = {0x000000, 0xFFFFFF},
                      .values = {1, 0, 0, 0, 0, 0, 0, 0, 1}},
                     {0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF}});
    cases.push_back({"4 bits, 3 wide, the full palette",
                     {.width = 3, .height = 2, .bits = 4, .palette = sixteen, .values = {15, 9, 0, 12, 7, 10}},
                     {0xFFFFFF, 0xFF0000, 0x000000, 0x0000FF, 0xC0C0C0, 0x00FF00}});
    cases.push_back({"8 bits, 5 wide: three bytes of padding, a short palette",
                     {.width = 5, .height = 2, .bits = 8, .palette = {0x111111, 0x222222, 0x333333},
                      .colorsUsed = 3, .values = {0, 1, 2, 1, 0, 2, 2, 2, 1, 0}},
                     {0x111111, 0x222222, 0x333333, 0x222222, 0x111111, 0x333333, 0x333333, 0x333333,
                      0x222222, 0x111111}});
    cases.push_back({"8 bits, core header: three-byte palette entries",
                     {.width = 2, .height = 2, .bits = 8, .infoSize = 12,
                      .palette = [] {
                          Words p(256, 0);
                          p[1] = 0xABCDEF;
                          p[255] = 0x010203;
                          return p;
                      }(),
                      .values = {1, 255, 0, 1}},
                     {0xABCDEF, 0x010203, 0x000000, 0xABCDEF}});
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
    cases.push_back({"index 1 beyond a one-entry 1-bit palette: white",
                     {.width = 2, .height = 1, .bits = 1, .palette = {0x123456}, .colorsUsed = 1, .values = {0, 1}},
                     {0x123456, 0xFFFFFF}});
    cases.push_back({"16 bits 5-5-5, 3 wide: two bytes of padding; 31 is 255, 16 is 132",
                     {.width = 3, .height = 2, .bits = 16, .values = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x4210, 0x0000}},
                     {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x848484, 0x000000}});
    cases.push_back({"16 bits 5-6-5 bit fields: 63 is 255, 1 of 63 is 4, 32 is 130",
                     {.width = 4, .height = 1, .bits = 16, .compression = kBitFields,
                      .masks = {0xF800, 0x07E0, 0x001F}, .values = {0xFFFF, 0xF800, 0x0020, 0x8410}},
                     {0xFFFFFF, 0xFF0000, 0x000400, 0x848284}});
    cases.push_back({"16 bits 4-4-4 bit fields, top-down, 124-byte header",
                     {.width = 2, .height = -2, .bits = 16, .compression = kBitFields, .infoSize = 124,
                      .masks = {0x0F00, 0x00F0, 0x000F}, .values = {0x0FFF, 0x0F00, 0x0880, 0xF001}},
                     {0xFFFFFF, 0xFF0000, 0x888800, 0x000011}});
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
    cases.push_back({"32 bits, bit fields in a 56-byte header: red low, alpha ignored",
                     {.width = 2, .height = -1, .bits = 32, .compression = kBitFields, .infoSize = 56,
                      .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, .values = {0x00332211, 0x000000FF}},
                     {0x112233, 0xFF0000}});
    cases.push_back({"32 bits, 10-bit bit fields: 1023 is 255, 512 is 128",
                     {.width = 2, .height = 1, .bits = 32, .compression = kBitFields,
                      .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}, .values = {0x3FFFFFFF, 0x20000000}},
                     {0xFFFFFF, 0x800000}});
    return cases;
}

TEST(BmpDecode, DecodesEveryRowLayout) {
    for (const Case& c : layout_cases()) {
        const Bytes file = build(c.file);
        const auto p = bmp::decode(file, kSide);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->width, c.file.width) << c.what;
        EXPECT_EQ(p->height, std::abs(c.file.height)) << c.what;
        EXPECT_EQ(hex(p->pixels), hex(opaque(c.expected))) << c.what;
    }
}

TEST(BmpDecode, RefusesEveryFileCutShort) {
    // Whatever the layout, no prefix of a good file decodes: no rows, palette
    // entries or masks are made up.
    for (const Case& c : layout_cases()) {
        const Bytes file = build(c.file);
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
            ASSERT_FALSE(bmp::decode(cut, kSide)) << c.what << ", " << n << " of " << file.size() << " bytes";
        }
    }
}

TEST(BmpDecode, RefusesWhatTheHeaderRulesRefuseAndFullWidthMasks) {
    const File good = {.width = 2, .height = 2, .bits = 32, .compression = kBitFields, .infoSize = 108,
                       .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .values = {1, 2, 3, 4}};
    ASSERT_TRUE(bmp::decode(build(good), kSide));
    struct Refusal {
        const char* what;
        File file;
        bool headerOk;  // refused by the decoder only
    };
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
        EXPECT_EQ(bmp::read_header(file, 4).has_value(), r.headerOk) << r.what;
        EXPECT_FALSE(bmp::decode(file, 4)) << r.what;
    }
}

// Good pictures of every layout whose pixels Qt's reader and ours must agree
// on exactly: 1, 4, 8, 24 and 32 bits, 32-bit bit fields with 8-bit masks,
// both orientations, odd widths, each header size Qt knows.
std::vector<Bytes> random_pictures() {
    std::mt19937 rng(20261224);
    std::vector<Bytes> out;
    auto random_palette = [&](std::size_t n) {
        Words p(n);
        for (auto& c : p) c = rng() & 0xFFFFFF;
        return p;
    };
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
                            f.colorsUsed = infoSize != 12 && (width & 1) ? 1 + rng() % full : 0;
                            f.palette = random_palette(f.colorsUsed ? f.colorsUsed : full);
                        }
                        for (int i = 0; i < width * height; ++i)
                            f.values.push_back(bits <= 8 ? rng() % (1u << bits) : rng() & (bits == 24 ? 0xFFFFFF : ~0u));
                        out.push_back(build(f));
                        if (bits == 32 && infoSize != 12) {
                            f.compression = kBitFields;
                            f.masks = {0x0000FF00, 0xFF000000, 0x000000FF, 0x00FF0000};
                            out.push_back(build(f));
                        }
                    }
    return out;
}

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
    if (!ours || stretched(*h)) return;
    ASSERT_EQ(ours->width, qt->width) << what;
    ASSERT_EQ(ours->height, qt->height) << what;
    ASSERT_EQ(hex(ours->pixels), hex(qt->pixels)) << what;
}

TEST(BmpDecode, GivesQtsPixelsForEveryUnstretchedLayout) {
    const auto pictures = random_pictures();
    ASSERT_GT(pictures.size(), 500u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto h = bmp::read_header(pictures[i], kSide);
        ASSERT_TRUE(h) << "picture " << i;
        ASSERT_TRUE(bmp::decode(pictures[i], kSide)) << "picture " << i;
        expect_same_as_qt(pictures[i], "picture " + std::to_string(i));
    }
}

std::vector<std::pair<std::string, Bytes>> fuzz_inputs() {
    std::vector<std::pair<std::string, Bytes>> out;
    for (const char* dir : {LAB_FUZZ_DIR "/corpus/bmp", LAB_FUZZ_DIR "/regressions/bmp"}) {
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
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
    ASSERT_FALSE(inputs.empty());
    int accepted = 0;
    for (const auto& [name, file] : inputs) {
        expect_same_as_qt(file, name);
        accepted += bmp::decode(file, kSide).has_value();
        for (std::size_t n = 0; n < file.size(); ++n)
            expect_same_as_qt(Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)), name + " cut at " + std::to_string(n));
        for (std::size_t bit = 0; bit < std::min<std::size_t>(file.size(), 128) * 8; ++bit) {
            Bytes flipped = file;
            flipped[bit / 8] ^= std::uint8_t(1u << (bit % 8));
            expect_same_as_qt(flipped, name + " bit " + std::to_string(bit));
        }
    }
    EXPECT_EQ(accepted, int(inputs.size()));  // the seeds are good pictures
}

}  // namespace
