#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct QiYaJiRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;  // foot of the mercury column
    std::int32_t reserved12;
    float columnCm;
};
static_assert(sizeof(QiYaJiRecord) == 20);

inline void reset_QiYaJi(QiYaJiRecord& r) {
    r.used = 0;
    r.reserved12 = 0;
    r.columnCm = 76.0f;
}

// The tube's picture: drawn, framed and grasped; the mercury column is
// drawn up from the foot at y.
inline Rect bounds(const QiYaJiRecord& b) { return Rect{b.x - 33, b.y - 112, b.x + 34, b.y + 112}; }
