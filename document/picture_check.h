#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/bitmap.h"

// Checks of the payload's picture and sound blocks, which come from outside
// the program: nothing is handed to a decoder or written out unless its
// header agrees with the bytes that are there.

// Largest picture side accepted; a scene is a screen, and a limit keeps a
// forged header from asking for a huge allocation.
constexpr int kMaxPictureSide = 4096;

// Shown once at start-up when any picture did not decode.
inline constexpr const char* kBadPictureMessage = "部分图片数据有错，未能显示。";

// A Windows bitmap file: signature "BM", a known info header, sane
// dimensions, uncompressed (or bit-field) rows, and the pixel rows
// (row size x height from the data offset) inside the block.
bool bmp_header_ok(std::span<const std::uint8_t> file);

// Decodes a BMP from memory with our own decoder (platform/bmp_decode.h):
// what the header check accepts, less colour masks that fill all 32 bits.
// 16-bit and bit-field channels are stretched to the full range.
std::optional<Bitmap> decode_bmp(std::span<const std::uint8_t> file);

// What a WAVE file holds once its header agrees with its bytes.
struct WavInfo {
    int format = 0;         // 1 integer PCM, 3 IEEE float (an extensible header's subformat)
    bool extensible = false;
    bool streamed = false;  // RIFF size 0xFFFFFFFF: the sizes were never filled in
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;           // bits a sample takes in the file
    std::span<const std::uint8_t> data;  // the samples, whole frames
};

// Reads a RIFF/WAVE file. Strict is the player's rule for a sound block: a
// plain "fmt " chunk of integer PCM (8, 16, 24 or 32 bits, 1 to 8 channels)
// and a "data" chunk, with chunk sizes that agree with each other and with
// the block. Open is what the authoring kit converts: also an extensible
// header with a PCM or float subformat, 32- and 64-bit float samples, a
// byte rate that does not match, and a streamed file whose RIFF size is
// 0xFFFFFFFF and whose data runs to the end. Returns what is wrong, in
// words, or nothing with `info` filled.
std::string read_wav(std::span<const std::uint8_t> file, bool strict, WavInfo& info);

// The player's verdict on a sound block: empty when it plays, else why not.
std::string wav_problem(std::span<const std::uint8_t> file);
bool wav_ok(std::span<const std::uint8_t> file);
