#pragma once
#include <cstdint>

#include "document/records/pictures.h"

struct DrawContext;
struct VisualContext;
struct Scene;

// The frame steps of draw_pic_obj and draw_moving_obj(skip, only): each
// picture the drawing shows takes its record's transparency, and the edges
// of the view hold a carried still picture and every moving one.
void advance_pic_obj(VisualContext& v, int skip, int only);
void advance_moving_obj(VisualContext& v, int skip, int only);
void draw_pic_obj(DrawContext& ctx, int skip, int only);
void draw_moving_obj(DrawContext& ctx, int skip, int only);
void step_moving_pictures(Scene& s);
