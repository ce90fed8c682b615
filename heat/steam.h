/*
 * Holds the state of a steam effect: where it shows, its colours, bitmaps and puffs.
 */
#pragma once
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"

class Platform;

// Steam puffs above a hot beaker. Fixed storage for up to 4000 puffs.
class TParticle {
public:
    TParticle(Rect area, Color backgroundColor, Color steamColor);

    struct Puff {
        float x, y, heading, speed, wobble, life, fade;
        Color color;
        float startLife;
    };
    static constexpr int kMaxPuffs = 4000;

    Rect area;
    Bitmap puffLayer;
    Bitmap blurLayer;
    Bitmap backdrop;
    Color backgroundColor;
    Color steamColor;
    Color colorRamp[256];
    bool emitting = true;
    std::int32_t puffCount = 0;
    // Stored inline: 4000 puffs of eight floats plus a colour make each instance larger than
    // 128,000 bytes.
    Puff puffs[kMaxPuffs];
};
