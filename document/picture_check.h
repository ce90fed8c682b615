#pragma once
#include <cstdint>
#include <optional>
#include <span>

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

// Decodes a BMP from memory (header check first, then Qt's reader with an
// allocation limit); nullopt when either refuses it, and always in a build
// without Qt.
std::optional<Bitmap> decode_bmp(std::span<const std::uint8_t> file);

// A plain PCM RIFF/WAVE file whose chunk sizes agree with each other and
// with the block: a "fmt " chunk of integer PCM and a "data" chunk.
bool wav_ok(std::span<const std::uint8_t> file);
