#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

struct ShaoPingRecord {
    std::int32_t state;
    std::int32_t x;
    std::int32_t y;
    std::uint8_t reserved12[40];
    std::uint32_t name;  // empty-string slot
    std::uint8_t reserved56[12];
};
static_assert(sizeof(ShaoPingRecord) == 68);
static_assert(offsetof(ShaoPingRecord, name) == 52);

inline bool used(const ShaoPingRecord& r) { return r.state != 0; }

// Framed and grasped; no picture is drawn in it.
inline Rect bounds(const ShaoPingRecord& f) { return Rect{f.x - 60, f.y - 111, f.x + 61, f.y + 111}; }
