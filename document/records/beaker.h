#pragma once
#include <cstddef>
#include <cstdint>

#include "document/records/liquid.h"

struct ShaoBeiRecord {
    std::int32_t state;  // 0 empty, 1 upright, 2 tilted
    std::int32_t x;
    std::int32_t y;
    std::int32_t containerMass;
    LiquidProps liquid;
    float liquidMass;
    float liquidVolume;
    float temperature;
    float level;
    std::int32_t bubbleStage;
    std::int32_t bubblesOn;
    std::int32_t smallBubbles;
    float heatInput;
    std::int32_t contentKind;
    std::int32_t contentIndex;
};
static_assert(sizeof(ShaoBeiRecord) == 100);
static_assert(offsetof(ShaoBeiRecord, liquid) == 16);
static_assert(offsetof(ShaoBeiRecord, liquidMass) == 60);
static_assert(offsetof(ShaoBeiRecord, temperature) == 68);
static_assert(offsetof(ShaoBeiRecord, level) == 72);
static_assert(offsetof(ShaoBeiRecord, heatInput) == 88);
static_assert(offsetof(ShaoBeiRecord, contentIndex) == 96);

// A slot in use holds a beaker (or, for the cup table, a cup) in any state.
inline bool used(const ShaoBeiRecord& r) { return r.state != 0; }

// Reset leaves x and y alone.
inline void reset_ShaoBei(ShaoBeiRecord& r) {
    r.state = 0;
    r.containerMass = 10;
    r.liquid = water_liquid();
    r.liquidMass = 0;
    r.liquidVolume = 0;
    r.temperature = 20.0f;
    r.level = 0;
    r.bubbleStage = 0;
    r.bubblesOn = 0;
    r.smallBubbles = 0;
    r.heatInput = 0;
    r.contentKind = 0;
    r.contentIndex = 0;
}
