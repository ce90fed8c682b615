#pragma once
#include <cstddef>
#include <cstdint>

// The liquid description held by beakers, cups and cylinders; pouring copies
// it whole. As stored it is 44 bytes: the name slot at 40 carries no text in a
// document, and since nothing displays the name it stays an empty (0) slot.
struct LiquidProps {
    std::int32_t liquidId;
    std::int32_t color;  // 0x00BBGGRR
    float density;       // g/cm3
    float reserved1;
    float specificHeat;  // J/(g*degC)
    float fusionHeat;    // J/g, not used
    float vaporHeat;     // J/g
    float reserved2;
    float boilingPoint;  // degC at 76 cmHg
    std::int32_t reserved3;
    std::uint32_t name;  // empty-string slot
};
static_assert(sizeof(LiquidProps) == 44);
static_assert(offsetof(LiquidProps, boilingPoint) == 32);
static_assert(offsetof(LiquidProps, name) == 40);

inline LiquidProps water_liquid() {
    return LiquidProps{0, 0x826464, 1.0f, 0.0f, 4.2f, 335.0f, 2260.0f, 0.0f, 100.0f, 0, 0};
}
