#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct ZhiChiRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t reserved12;
};
static_assert(sizeof(ZhiChiRecord) == 16);

inline void reset_ZhiChi(ZhiChiRecord& r) {
    r.used = 0;
    r.reserved12 = 0;
}

// The ruler's 480 x 60 picture centred on (x, y): where it is drawn,
// framed and grasped.
inline Rect bounds(const ZhiChiRecord& r) { return Rect{r.x - 240, r.y - 30, r.x + 240, r.y + 30}; }
