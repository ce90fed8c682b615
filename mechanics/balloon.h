#pragma once
#include <cstdint>

#include "document/records/balloon.h"

struct DrawContext;
struct Scene;

void step_balloons(Scene& s);
void draw_ReQiQiu(DrawContext& ctx, int skip, int only);
