#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct LianTongQiRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t probeX;
    std::int32_t probeY;
    std::int32_t reserved20;
    float levelDiff;
};
static_assert(sizeof(LianTongQiRecord) == 28);

inline void reset_LianTongQi(LianTongQiRecord& r) { r = LianTongQiRecord{}; }

// The U-tube's picture: drawn, framed and grasped. The probe at the hose's
// end has a window of its own.
inline Rect bounds(const LianTongQiRecord& g) { return Rect{g.x - 19, g.y - 114, g.x + 20, g.y + 115}; }
