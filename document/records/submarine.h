#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct QianShuiTingRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t subDx;
    std::int32_t subDy;
    float ballast;
    float reserved24;
    float reserved28;
    std::int32_t reserved32;
};
static_assert(sizeof(QianShuiTingRecord) == 36);

inline void reset_QianShuiTing(QianShuiTingRecord& r) {
    r.used = 0;
    r.subDx = 70;
    r.subDy = 8;
    r.ballast = 14.0f;
    r.reserved24 = 3000.0f;
    r.reserved28 = 1.03f;
    r.reserved32 = 0;
}

// The tank's picture: drawn, framed and grasped. The submarine inside sits
// at (subDx, subDy) from the tank's corner and is grasped on its own.
inline Rect bounds(const QianShuiTingRecord& q) { return Rect{q.x - 171, q.y - 113, q.x + 172, q.y + 113}; }
