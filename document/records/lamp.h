#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

struct JiuJingDengRecord {
    std::int32_t state;
    std::int32_t x;
    std::int32_t y;  // the wick is at y - 24
    std::uint8_t reserved1[16];
    std::int32_t lit;
    std::uint8_t reserved2[12];
    std::uint8_t reserved3[4];
    std::uint8_t reserved4[8];
};
static_assert(sizeof(JiuJingDengRecord) == 56);
static_assert(offsetof(JiuJingDengRecord, lit) == 28);
static_assert(offsetof(JiuJingDengRecord, reserved3) == 44);

inline bool used(const JiuJingDengRecord& r) { return r.state != 0; }

// The wick lies this far above the lamp's y; the body's left edge this far
// left of its x.
constexpr int kWickAbove = 24;
constexpr int kLampBodyLeft = 51;

inline void reset_JiuJingDeng(JiuJingDengRecord& r) {
    r.state = 0;
    r.lit = 0;
    for (auto& b : r.reserved2) b = 0;
    for (auto& b : r.reserved4) b = 0;
}

// The lamp with its cap, framed and grasped; the body's picture starts 31
// pixels lower, and the flame grows out of the box.
inline Rect bounds(const JiuJingDengRecord& l) { return Rect{l.x - 51, l.y - 57, l.x + 51, l.y + 58}; }
