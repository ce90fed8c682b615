#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct TingBiaoRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t running;
    std::int32_t reserved16;
    std::int32_t reserved20;
    float elapsedMs;
    std::int32_t startClock;
    std::int32_t reserved32;
};
static_assert(sizeof(TingBiaoRecord) == 36);

inline void reset_TingBiao(TingBiaoRecord& r) { r = TingBiaoRecord{}; }

// The watch's picture, drawn and framed. It is grasped in a wider box
// (x - 136 .. x + 136, y - 155 .. y + 155) that reaches past the picture.
inline Rect bounds(const TingBiaoRecord& w) { return Rect{w.x - 107, w.y - 121, w.x + 107, w.y + 122}; }
