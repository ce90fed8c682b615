#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

struct TieJiaTaiRecord {
    std::int32_t state;
    std::int32_t x;
    std::int32_t y;  // the base picture's top is at y + 181
    std::int32_t reserved;
    std::int32_t ringShown;
    std::int32_t ringHeight;
    std::int32_t clampShown;
    std::int32_t clampHeight;
    std::uint8_t reserved2[16];
};
static_assert(sizeof(TieJiaTaiRecord) == 48);
static_assert(offsetof(TieJiaTaiRecord, clampHeight) == 28);

inline bool used(const TieJiaTaiRecord& r) { return r.state != 0; }

inline void reset_TieJiaTai(TieJiaTaiRecord& r) {
    r.state = 0;
    r.reserved = 0;
    r.ringShown = 1;
    r.ringHeight = 130;
    r.clampShown = 1;
    r.clampHeight = 300;
}

// The frame around the stand, from the ring's left edge over the rod's top
// down to the base. It is grasped in a box ten pixels narrower on the left
// and one pixel lower (x - 87 .. x + 87, y - 191 .. y + 192); the pieces are
// drawn at their own offsets.
inline Rect bounds(const TieJiaTaiRecord& st) { return Rect{st.x - 97, st.y - 192, st.x + 87, st.y + 191}; }
