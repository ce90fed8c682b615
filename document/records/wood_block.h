#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

struct MuKuaiRecord {
    std::int32_t used;
    float x;
    float y;
    std::int32_t reserved12;
    std::int32_t reserved16;
    std::int32_t containerKind;  // 4, 12, 33, 2 on a pan, 0 none
    std::int32_t containerIndex;
    std::int32_t reserved28;
    float mass;
    float width;
    float reserved40;
    float reserved44;
    float volume;
    std::int32_t reserved52;
    std::int32_t reserved56;
    std::int32_t reserved60;
    std::int32_t reserved64;
};
static_assert(sizeof(MuKuaiRecord) == 68);
static_assert(offsetof(MuKuaiRecord, volume) == 48);

inline void reset_MuKuai(MuKuaiRecord& r) {
    r.used = 0;
    r.containerKind = 0;
    r.containerIndex = 0;
    r.reserved28 = 0;
    r.mass = 0;
    r.width = 0;
    r.reserved40 = 0;
    r.reserved44 = 0;
    r.volume = 0;
    r.reserved60 = 0;
    r.reserved64 = 0;
}

// A block's own picture of w x h centred on its position: drawn from the
// corner the truncated halves give, framed to the halves rounded up (an odd
// picture's last column inside). It is grasped by the truncated halves on
// both sides, in double (interaction's centred_box).
inline RectF bounds(const MuKuaiRecord& b, int w, int h) {
    return RectF{b.x - w / 2, b.y - h / 2, b.x + (w + 1) / 2, b.y + (h + 1) / 2};
}
