#pragma once
#include <cstdint>

#include "document/records/beaker.h"
#include "document/records/liquid.h"
#include "platform/color.h"
#include "platform/geometry.h"

struct DrawContext;
struct VisualContext;
struct Scene;
class Bitmap;

// The frame step of draw_ShaoBei(skip, only): moves the bubbles and the
// steam of every upright beaker that the drawing shows with them.
void advance_ShaoBei(VisualContext& v, int skip, int only);
void draw_ShaoBei(DrawContext& ctx, int skip, int only);

// The part of a beaker's work bitmap its bubbles rise in: inside the glass
// of the picture the work bitmap holds. Start-up and every tilt or righting
// fit the bubble set to it, so that a beaker that starts tilted and is
// righted bubbles in its upright glass.
Rect beaker_bubble_area(const Bitmap& work);
