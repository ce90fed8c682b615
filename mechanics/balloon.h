#pragma once
#include <cstdint>

#include "document/records/balloon.h"

struct DrawContext;
struct VisualContext;
struct Scene;

void step_balloons(Scene& s);
// The frame step of draw_ReQiQiu(skip, only): the top and bottom of the view
// stop the balloons the drawing shows.
void advance_ReQiQiu(VisualContext& v, int skip, int only);
void draw_ReQiQiu(DrawContext& ctx, int skip, int only);
