#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct WenDuJiRecord {
    std::int32_t state;
    std::int32_t x;  // the column; picture spans x-4..x+5
    std::int32_t y;  // centre; bulb at y + 177
    std::int32_t reserved;
    float reading;
};
static_assert(sizeof(WenDuJiRecord) == 20);

inline bool used(const WenDuJiRecord& r) { return r.state != 0; }

inline void reset_WenDuJi(WenDuJiRecord& r) {
    r.state = 0;
    r.reserved = 0;
    r.reading = 20.0f;
}

// The 9 x 360 picture around the column: drawn, framed and grasped.
inline Rect bounds(const WenDuJiRecord& t) { return Rect{t.x - 4, t.y - 180, t.x + 5, t.y + 180}; }
