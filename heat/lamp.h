#pragma once
#include <cstdint>

#include "document/records/lamp.h"
#include "render/flame_flicker.h"

struct DrawContext;
struct VisualContext;

// The frame step of draw_JiuJingDeng(skip, only): a new flicker for each
// lit flame the drawing shows.
void advance_JiuJingDeng(VisualContext& v, int skip, int only);
void draw_JiuJingDeng(DrawContext& ctx, int skip, int only);
// The flame with its wick at (x, y) as one frame's flicker shapes it;
// `flatten` is the height above the wick where a beaker bottom presses it
// flat (0: free flame).
void draw_flame(DrawContext& ctx, int x, int y, int flatten, FlameFlicker flicker);
