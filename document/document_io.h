#pragma once
#include <array>
#include <cstddef>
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

    // How many annotations and pictures the lists hold (slots 0..n-1). The
    // reader sets them to what it stored; the writer uses them when they are
    // not negative, and otherwise writes every slot up to the last used one.
    int annotationCount = -1;
    int movingCount = -1;
    int stillCount = -1;
};

// The reader's messages, one per kind of problem.
namespace doc_msg {
inline constexpr const char* Truncated = "文件数据不完整，部分内容未能读入。";
inline constexpr const char* TooManyAnnotations = "文件中的注释数目超出范围，多余的注释未能读入。";
inline constexpr const char* TooManyMoving = "文件中的活动图片数目超出范围，多余的图片未能读入。";
inline constexpr const char* TooManyStill = "文件中的静止图片数目超出范围，多余的图片未能读入。";
inline constexpr const char* TextTooLong = "文件中的注释文字过长，超出部分未能读入。";
}  // namespace doc_msg

// A text of an annotation holds at most this many bytes.
constexpr std::size_t kMaxTextBytes = 1024;

// Reads a document over a scene that holds the reset defaults. Never reads
// or writes outside a table or the input; what it could not read is left as
// the reset put it, and each problem adds one message (Chinese, for the user).
struct ReadResult {
    bool complete = true;                // every byte expected was there
    std::vector<std::string> messages;   // UTF-8
    std::size_t consumed = 0;
};
ReadResult read_document(std::span<const std::uint8_t> bytes, Scene& s, DocumentFiles& files);

// The inverse: the bytes of a document holding the scene's tables. Texts are
// stored without a terminating NUL, clipped at an embedded NUL and at 1024
// bytes; the liquid-name slots are stored as 0. Reading what this writes and
// writing it again gives the same bytes.
std::vector<std::uint8_t> write_document(const Scene& s, const DocumentFiles& files);
