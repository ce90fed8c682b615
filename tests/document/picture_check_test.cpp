/*
 * Holds the BMP and WAV checks to files that must pass and to copies with a spoiled field or
 * length that must be refused. For pictures, bmp_header_ok and decode_bmp have to agree, and
 * pixels are read back to fix the row order, the colour order and the use of the palette. For
 * sounds, wav_ok is paired with the exact text from wav_problem. The good files mostly come from
 * block_files, and the patches write at fixed byte offsets, so they depend on the header layout
 * staying as it is.
 */
#include <gtest/gtest.h>

#include <functional>

#include "document/picture_check.h"
#include "tests/document/block_files.h"

using block_files::set32;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Stores the low 16 bits of v, low byte first, so 0xFFFE becomes FE FF. It overwrites in place, so
// at + 1 must already lie inside b.
void set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

}  // namespace

TEST(DecodeBmp, DecodesRowsBottomUpAndTopDown) {
    const Bytes file = block_files::bmp(3, 2, color::rgb(1, 2, 3), color::rgb(250, 0, 5));
    ASSERT_TRUE(bmp_header_ok(file));
    auto b = decode_bmp(file);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 3);
    EXPECT_EQ(b->height(), 2);
    // Row 0 is the top of the picture, while a positive height stores the bottom row first. A
    // decoder that kept the stored order would swap these two colours.
    EXPECT_EQ(b->pixel(0, 0), color::rgb(250, 0, 5));
    EXPECT_EQ(b->pixel(2, 1), color::rgb(1, 2, 3));
    EXPECT_FALSE(b->transparent);

    // The same rows stored top-down (negative height): first stored row on top.
    Bytes top = block_files::bmp(3, 2, color::rgb(1, 2, 3), color::rgb(1, 2, 3));
    set32(top, 22, std::uint32_t(-2));
    top[54] = 5;  // first stored pixel, blue byte
    top[56] = 250;
    auto t = decode_bmp(top);
    ASSERT_TRUE(t);
    // Bytes 54 to 56 are the first pixel as blue, green, red, right after 14 + 40 header bytes.
    // Green was not patched, so it keeps its 2.
    EXPECT_EQ(t->pixel(0, 0), color::rgb(250, 2, 5));
}

TEST(DecodeBmp, RefusesHeadersThatDisagreeWithTheBytes) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // An info size of 124 needs 14 + 124 = 138 bytes where 100 are left. 0x80000000 has no
    // positive counterpart in 32 bits, so plain negation cannot give a row count. In the last
    // entry, 8-bit rows take 4 bytes instead of 12 and still fit, so it is the missing room for a
    // palette that must be noticed.
    const Case cases[] = {
        {"signature", [](Bytes& b) { b[1] = 'A'; }},
        {"too short", [](Bytes& b) { b.resize(17); }},
        {"info size", [](Bytes& b) { set32(b, 14, 99); }},
        {"info past the end", [](Bytes& b) { set32(b, 14, 124); b.resize(100); }},
        {"width 0", [](Bytes& b) { set32(b, 18, 0); }},
        {"negative width", [](Bytes& b) { set32(b, 18, std::uint32_t(-4)); }},
        {"width too large", [](Bytes& b) { set32(b, 18, kMaxPictureSide + 1); }},
        {"height 0", [](Bytes& b) { set32(b, 22, 0); }},
        {"height too large", [](Bytes& b) { set32(b, 22, 0x7FFFFFFF); }},
        {"most negative height", [](Bytes& b) { set32(b, 22, 0x80000000u); }},
        {"planes", [](Bytes& b) { set16(b, 26, 2); }},
        {"bit count", [](Bytes& b) { set16(b, 28, 7); }},
        {"run-length rows", [](Bytes& b) { set32(b, 30, 1); }},
        {"bit fields on 24 bits", [](Bytes& b) { set32(b, 30, 3); }},
        {"data offset inside the header", [](Bytes& b) { set32(b, 10, 20); }},
        {"data offset past the end", [](Bytes& b) { set32(b, 10, 0xFFFFFFF0u); }},
        {"rows past the end", [](Bytes& b) { b.pop_back(); }},
        {"more rows than stored", [](Bytes& b) { set32(b, 22, 5); }},
        {"palette larger than the bit count allows",
         [](Bytes& b) { set16(b, 28, 8); set32(b, 46, 257); }},
        {"palette not before the data", [](Bytes& b) { set16(b, 28, 8); }},
    };
    // Each case spoils a fresh file, so no damage carries over to the next one.
    for (const auto& c : cases) {
        Bytes b = block_files::bmp(4, 4);
        c.spoil(b);
        EXPECT_FALSE(bmp_header_ok(b)) << c.what;
        EXPECT_FALSE(decode_bmp(b)) << c.what;
    }
    EXPECT_FALSE(decode_bmp(Bytes{}));
}

TEST(DecodeBmp, AcceptsAnIndexedPictureWithItsPalette) {
    // 2 x 2, 8 bits, two palette entries: red and green.
    Bytes b = {'B', 'M'};
    block_files::put32(b, 0);
    block_files::put32(b, 0);
    // The pixels start at byte 62, after the file header, the info header and two palette entries
    // of 4 bytes.
    block_files::put32(b, 14 + 40 + 8);
    block_files::put32(b, 40);
    block_files::put32(b, 2);
    block_files::put32(b, 2);
    block_files::put16(b, 1);
    block_files::put16(b, 8);
    // Compression, image size and the two resolutions; zero compression means plain rows.
    for (int i = 0; i < 4; ++i) block_files::put32(b, 0);
    block_files::put32(b, 2);  // colours used
    block_files::put32(b, 0);
    for (std::uint8_t c : {0, 0, 255, 0, 0, 255, 0, 0}) b.push_back(c);  // B,G,R,X
    // Rows are padded to a multiple of 4 bytes, so two one-byte indices are followed by two filler
    // bytes. Index 1 picks the green entry.
    for (std::uint8_t c : {1, 1, 0, 0, 0, 0, 0, 0}) b.push_back(c);      // bottom row green
    ASSERT_TRUE(bmp_header_ok(b));
    auto pic = decode_bmp(b);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->pixel(0, 1), color::rgb(0, 255, 0));
    EXPECT_EQ(pic->pixel(1, 0), color::rgb(255, 0, 0));
}

TEST(WavCheck, AcceptsPlainPcmOnly) {
    EXPECT_TRUE(wav_ok(block_files::wav()));
    EXPECT_EQ(wav_problem(block_files::wav()), "");
    // Other chunks, an odd-sized one with its pad byte, are fine.
    {
        Bytes w = block_files::wav();
        // The chunk declares 3 bytes but occupies 4. A reader that skipped only the declared size
        // would look for the fmt chunk one byte too early.
        Bytes extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
        w.insert(w.begin() + 12, extra.begin(), extra.end());
        // The insertion grows the file from 76 to 88 bytes, so the RIFF size has to become 80.
        set32(w, 4, std::uint32_t(w.size() - 8));
        EXPECT_TRUE(wav_ok(w));
    }
    // The verdict says why, in the words labkit shows.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        const char* verdict;
    };
    const Case cases[] = {
        {"not RIFF", [](Bytes& b) { b[0] = 'X'; }, "not a RIFF/WAVE file"},
        {"not WAVE", [](Bytes& b) { b[8] = 'X'; }, "not a RIFF/WAVE file"},
        {"RIFF size past the end", [](Bytes& b) { set32(b, 4, std::uint32_t(b.size())); },
         "the RIFF size (76 bytes) does not fit the file (76 bytes)"},
        {"RIFF size huge", [](Bytes& b) { set32(b, 4, 0xFFFFFFFFu); },
         "the RIFF size is 0xFFFFFFFF (a streamed file)"},
        {"float samples", [](Bytes& b) { set16(b, 20, 3); },
         "the samples are IEEE float, not plain integer PCM"},
        {"extensible format", [](Bytes& b) { set16(b, 20, 0xFFFE); },
         "an extensible header, not plain integer PCM"},
        {"mu-law", [](Bytes& b) { set16(b, 20, 7); }, "the samples are mu-law, not plain integer PCM"},
        {"no channels", [](Bytes& b) { set16(b, 22, 0); }, "0 channels (1 to 8 play)"},
        {"rate 0", [](Bytes& b) { set32(b, 24, 0); }, "a sample rate of 0 Hz (1 to 384000 play)"},
        {"byte rate", [](Bytes& b) { set32(b, 28, 8000); }, "a byte rate of 8000 for 8000 Hz frames of 2 bytes"},
        {"block align", [](Bytes& b) { set16(b, 32, 4); }, "a block alignment of 4 bytes for 1 channel of 16 bits"},
        {"bits", [](Bytes& b) { set16(b, 34, 12); }, "12-bit integer PCM samples (8, 16, 24 or 32 bits play)"},
        {"short fmt chunk", [](Bytes& b) { set32(b, 16, 14); }, "the fmt chunk is 14 bytes, shorter than 16"},
        {"fmt chunk past the end", [](Bytes& b) { set32(b, 16, 0x7FFFFFFF); }, "a chunk runs past the end of the file"},
        {"data chunk past the end", [](Bytes& b) { set32(b, 40, 1000); }, "a chunk runs past the end of the file"},
        {"no data chunk", [](Bytes& b) { b[36] = 'X'; }, "no data chunk"},
        {"truncated", [](Bytes& b) { b.resize(b.size() - 2); },
         "the RIFF size (68 bytes) does not fit the file (74 bytes)"},
        {"no fmt before data",
         [](Bytes& b) {
             // Rename fmt so data comes without a format.
             b[12] = 'j';
         },
         "the data chunk comes before the fmt chunk"},
        {"too short", [](Bytes& b) { b.resize(11); }, "not a RIFF/WAVE file"},
    };
    for (const auto& c : cases) {
        Bytes w = block_files::wav();
        c.spoil(w);
        EXPECT_FALSE(wav_ok(w)) << c.what;
        // Some cases break two rules, so the text also fixes which check speaks first. Cutting 2
        // bytes leaves the data chunk too long as well, yet the RIFF size is reported; a block
        // alignment of 4 also contradicts the byte rate, yet the alignment is reported.
        EXPECT_EQ(wav_problem(w), c.verdict) << c.what;
    }
}
