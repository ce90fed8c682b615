#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

// An annotation in memory: the stored fixed fields (byte-sized ones widened),
// the face name and the lines, both kept as the stored GBK bytes so that a
// document reads and writes back unchanged.
struct ZhuShiRecord {
    std::int32_t used = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t charset = 0;
    std::int32_t color = 0;
    std::int32_t fontHeight = 0;
    std::int32_t pitch = 0;
    std::int32_t fontSize = 0;
    std::int32_t fontStyle = 0;
    std::string fontName;
    std::vector<std::string> lines;
};

// The box the author gave the text: framed and grasped.
inline Rect bounds(const ZhuShiRecord& z) { return Rect{z.x, z.y, z.x + z.width, z.y + z.height}; }
