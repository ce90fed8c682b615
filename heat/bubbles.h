#pragma once
#include <cstdint>

#include "platform/color.h"
#include "platform/geometry.h"

class Bitmap;
class Platform;

// Rising bubbles of a beaker, drawn on the beaker's composite bitmap.
// Fixed storage: no allocation per frame.
class TBuble {
public:
    TBuble(Bitmap* target, Rect area, Color color, float factor);

    // One frame of bubbles in the liquid below `surfaceTop` (composite pixels).
    void draw_bubbles(Platform& p, int surfaceTop, int perRow, int rise, bool small);

    struct Row {
        Point pts[5];
        std::int32_t jitter[5];
        std::int32_t radius;
    };
    Rect area;
    std::int32_t tickCount = 0;
    std::int32_t rowCount = 0;
    bool wobbleRight = true;
    Row rows[100]{};
    Bitmap* target;
    Color color;
    float factor;
};
