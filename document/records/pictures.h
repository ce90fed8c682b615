#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct MovingObjRecord {
    std::int32_t used;
    std::int32_t transparent;
    std::int32_t transparentColor;
    float x;
    float y;
    std::int32_t reserved20;
    float dx;
    std::int32_t reserved28;
};
static_assert(sizeof(MovingObjRecord) == 32);

struct PicObjRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t transparent;
    std::int32_t transparentColor;
};
static_assert(sizeof(PicObjRecord) == 20);

inline void reset_PicObj(PicObjRecord& r) { r = PicObjRecord{0, 0, 0, 0, 0x00FFFFFF}; }
inline void reset_MovingObj(MovingObjRecord& r) {
    r = MovingObjRecord{0, 1, 0x00FFFFFF, 0, 0, 0, 0, 0};
}

// A picture of w x h centred on the record's position, by whole halves:
// where it is drawn and framed. Both are grasped in the same halves taken
// in double (interaction's centred_box), from the size of a loaded picture.
inline Rect bounds(const PicObjRecord& p, int w, int h) {
    const int hw = w / 2, hh = h / 2;
    return Rect{p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}
inline RectF bounds(const MovingObjRecord& m, int w, int h) {
    const int hw = w / 2, hh = h / 2;
    return RectF{m.x - hw, m.y - hh, m.x + hw, m.y + hh};
}
