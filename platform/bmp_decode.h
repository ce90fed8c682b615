#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Windows bitmap files held in memory, read without any toolkit: the header
// rules that every picture block must meet, and the decoder that turns an
// accepted file into 32-bit pixels. The player and the authoring kit read
// pictures with this one decoder, so that what the kit accepts and what the
// player shows are the same.
namespace bmp {

// What the decoder takes beyond the picture blocks' rules. The player reads
// only uncompressed rows; the kit also reads run-length files (and writes
// them out uncompressed) and flattens alpha onto white.
struct Options {
    bool runLength = false;  // RLE8 and RLE4 rows
    bool alpha = false;      // keep the channel of an alpha mask in the top byte
};

// What the header says, once it agrees with the bytes that are there.
struct Header {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // first stored row is the top one
    int bits = 0;          // 1, 4, 8, 16, 24 or 32
    bool bitFields = false;
    bool runLength = false;       // RLE8 (8 bits) or RLE4 (4 bits) rows
    bool core = false;            // 12-byte header: 3-byte palette entries
    std::uint32_t infoSize = 0;   // 12, 40, 52, 56, 108 or 124
    std::uint32_t paletteAt = 0;  // file offset of the palette (indexed pictures)
    std::uint32_t colors = 0;     // palette entries (indexed pictures)
    std::uint32_t dataOffset = 0;
    std::uint32_t rowBytes = 0;  // stored row, padded to 4 bytes (uncompressed rows)
};

// Signature "BM", a known info header, sides of 1..maxSide, one plane, a
// known bit count, uncompressed or bit-field rows (or, with
// options.runLength, bottom-up RLE8 and RLE4 rows), the palette and the
// masks before the pixel data, and every uncompressed row inside the file.
// `why`, when given, receives the reason for a refusal in words.
std::optional<Header> read_header(std::span<const std::uint8_t> file, int maxSide, const Options& options = {},
                                  std::string* why = nullptr);

// Pixels as stored in a bitmap row: B,G,R,X bytes in memory (the word
// 0xFFRRGGBB), top row first, `width` words a row. With `alpha` the top byte
// is the pixel's alpha instead (0 see-through, 255 opaque).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool alpha = false;
};

// Decodes a file that read_header accepts. Bit-field and 16-bit channels are
// stretched to the full 0..255 range (a 5-bit 31 is 255), so that white stays
// white. Palette entries missing from a short palette are black, except that
// a two-colour picture with a one-entry palette has white for its index 1.
// Refused besides what read_header refuses: a colour mask that covers all 32
// bits (it leaves no room for the others); run-length data that does not
// give every pixel of every row with valid codes, up to its end-of-picture
// code (a delta or an early end of line or of picture would leave pixels
// undefined). An alpha mask whose channel is 0 in every pixel is taken as
// opaque: writers fill in the mask and leave the channel empty.
std::optional<Picture> decode(std::span<const std::uint8_t> file, int maxSide, const Options& options = {},
                              std::string* why = nullptr);

}  // namespace bmp
