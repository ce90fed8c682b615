/*
 * A hook weight's stored 44-byte layout, copied raw from the document by the reader, with its
 * reset and bounding box.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

struct GouMaRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t reserved12;
    std::int32_t reserved16;
    std::int32_t reserved20;
    float mass;
    std::int32_t parentKind;
    std::int32_t parentIndex;
    std::int32_t childKind;
    std::int32_t childIndex;
};
static_assert(sizeof(GouMaRecord) == 44);
static_assert(offsetof(GouMaRecord, mass) == 24);

// Clears the whole record, position and parent and child links included; only mass ends non-zero.
inline void reset_GouMa(GouMaRecord& r) {
    r = GouMaRecord{};
    r.mass = 50.0f;
}

// The weight's picture with its hook: drawn, framed and grasped.
inline Rect bounds(const GouMaRecord& w) { return Rect{w.x - 20, w.y - 20, w.x + 20, w.y + 21}; }
