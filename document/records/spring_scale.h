#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct TanHuangChengRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t reserved12;
    float reading;
    float startReading;
    float oscTime;
    std::int32_t loadKind;
    std::int32_t loadIndex;
};
static_assert(sizeof(TanHuangChengRecord) == 36);

inline void reset_TanHuangCheng(TanHuangChengRecord& r) { r = TanHuangChengRecord{}; }

// The scale's body picture, drawn and framed; it is grasped in the same box
// one row shorter (to y + 76).
inline Rect bounds(const TanHuangChengRecord& sc) { return Rect{sc.x - 24, sc.y - 75, sc.x + 24, sc.y + 77}; }
