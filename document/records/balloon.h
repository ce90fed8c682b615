#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct ReQiQiuRecord {
    std::int32_t used;
    float x;
    float y;
    std::int32_t reserved12;
    float mass;
    float volume;
    float innerDensity;
    float rise;
};
static_assert(sizeof(ReQiQiuRecord) == 32);

inline void reset_ReQiQiu(ReQiQiuRecord& r) {
    r.used = 0;
    r.reserved12 = 0;
    r.mass = 200.0f;
    r.volume = 500.0f;
    r.innerDensity = 0.6f;
    r.rise = 0;
}

// The balloon's 82 x 110 picture: drawn and framed. It is grasped one
// pixel further to the right (x + 42).
inline RectF bounds(const ReQiQiuRecord& b) { return RectF{b.x - 41, b.y - 55, b.x + 41, b.y + 55}; }
