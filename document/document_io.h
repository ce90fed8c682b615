#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/kinds.h"

struct Scene;

// What a document carries besides the tables: the 100-byte header and the
// BMP files of the two picture lists (slot k's file at index k).
struct DocumentFiles {
    std::array<std::uint8_t, 100> header{};
    std::array<std::vector<std::uint8_t>, kMovingSlots> movingFiles;
    std::array<std::vector<std::uint8_t>, kStillSlots> stillFiles;
};

// Reads a document over a scene that holds the reset defaults. Never reads
// or writes outside a table or the input; what it could not read is left as
// the reset put it, and each problem adds one message (Chinese, for the user).
struct ReadResult {
    bool complete = true;                // every byte expected was there
    std::vector<std::string> messages;   // UTF-8
    std::size_t consumed = 0;
};
ReadResult read_document(std::span<const std::uint8_t> bytes, Scene& s, DocumentFiles& files);

// The inverse: the bytes of a document holding the scene's tables.
std::vector<std::uint8_t> write_document(const Scene& s, const DocumentFiles& files);
