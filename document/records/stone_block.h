#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

struct ShiKuaiRecord {
    std::int32_t used;
    float x;
    float y;
    std::int32_t reserved12;
    std::int32_t reserved16;
    std::int32_t containerKind;
    std::int32_t containerIndex;
    std::int32_t reserved28;
    float mass;
    float density;
    float volume;
    std::int32_t reserved44;
    std::int32_t reserved48;
};
static_assert(sizeof(ShiKuaiRecord) == 52);
static_assert(offsetof(ShiKuaiRecord, volume) == 40);

inline void reset_ShiKuai(ShiKuaiRecord& r) {
    r.used = 0;
    r.containerKind = 0;
    r.containerIndex = 0;
    r.reserved28 = 0;
    r.mass = 50.0f;
    r.density = 5.0f;
    r.volume = 10.0f;
}

namespace stone_size {
// The stone's picture is 54 x 54; its centre is its position.
constexpr int kSize = 54;
constexpr int kHalf = 27;
}  // namespace stone_size

// Where the stone is drawn and framed, the frame one pixel wider to the
// right. It is grasped in x - 27 .. x + 28 summed at once, which float
// rounding can set apart from this right edge, so the grasp keeps its own.
inline RectF bounds(const ShiKuaiRecord& b) {
    using stone_size::kHalf;
    return RectF{b.x - kHalf, b.y - kHalf, b.x + kHalf + 1, b.y + kHalf};
}
