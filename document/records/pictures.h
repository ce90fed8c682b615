#pragma once
#include <cstdint>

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
