#pragma once
#include <cstdint>

#include "document/records/lamp.h"

struct DrawContext;

void draw_JiuJingDeng(DrawContext& ctx, int skip, int only);
// The flickering flame with its wick at (x, y); `flatten` is the height above
// the wick where a beaker bottom presses it flat (0: free flame).
void draw_flame(DrawContext& ctx, int x, int y, int flatten);
