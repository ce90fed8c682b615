/*
 * Stored layout and reset of a cylinder slot. The reader fills it raw from the document, so the
 * asserts pin the offsets, and then zeroes the liquid's name whatever the bytes held.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "document/records/liquid.h"

struct LiangTongRecord {
    std::int32_t state;  // 0 empty, 1 upright, 2 laid down
    std::int32_t x;
    std::int32_t y;
    LiquidProps liquid;
    float liquidMass;
    float liquidVolume;
    float spare;
    float level;
    std::int32_t contentKind;
    std::int32_t contentIndex;
};
static_assert(sizeof(LiangTongRecord) == 80);
static_assert(offsetof(LiangTongRecord, liquid) == 12);
static_assert(offsetof(LiangTongRecord, liquidMass) == 56);
static_assert(offsetof(LiangTongRecord, level) == 68);
static_assert(offsetof(LiangTongRecord, contentIndex) == 76);

// A slot in use holds a cylinder, upright or laid down.
inline bool used(const LiangTongRecord& r) { return r.state != 0; }

// Frees the slot but keeps x and y; the liquid becomes water with zero mass and volume.
inline void reset_LiangTong(LiangTongRecord& r) {
    r.state = 0;
    r.liquid = water_liquid();
    r.liquidMass = 0;
    r.liquidVolume = 0;
    r.spare = 0;
    r.level = 0;
    r.contentKind = 0;
    r.contentIndex = 0;
}
