#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Windows bitmap files held in memory, read without any toolkit: the header
// rules that every picture block must meet, and the decoder that turns an
// accepted file into 32-bit pixels.
namespace bmp {

// What the header says, once it agrees with the bytes that are there.
struct Header {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // first stored row is the top one
    int bits = 0;          // 1, 4, 8, 16, 24 or 32
    bool bitFields = false;
    bool core = false;            // 12-byte header: 3-byte palette entries
    std::uint32_t infoSize = 0;   // 12, 40, 52, 56, 108 or 124
    std::uint32_t paletteAt = 0;  // file offset of the palette (indexed pictures)
    std::uint32_t colors = 0;     // palette entries (indexed pictures)
    std::uint32_t dataOffset = 0;
    std::uint32_t rowBytes = 0;  // stored row, padded to 4 bytes
};

// Signature "BM", a known info header, sides of 1..maxSide, one plane, a
// known bit count, uncompressed or bit-field rows, the palette and the masks
// before the pixel data, and every stored row inside the file.
std::optional<Header> read_header(std::span<const std::uint8_t> file, int maxSide);

// Pixels as stored in a bitmap row: B,G,R,X bytes in memory (the word
// 0xFFRRGGBB), top row first, `width` words a row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes a file that read_header accepts. Bit-field and 16-bit channels are
// stretched to the full 0..255 range (a 5-bit 31 is 255), so that white stays
// white. Palette entries missing from a short palette are black, except that
// a two-colour picture with a one-entry palette has white for its index 1.
// Refused besides what read_header refuses: a colour mask that covers all 32
// bits (it leaves no room for the others).
std::optional<Picture> decode(std::span<const std::uint8_t> file, int maxSide);

}  // namespace bmp
