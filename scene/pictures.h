#pragma once
#include <cstdint>

#include "document/records/pictures.h"

struct DrawContext;
struct Scene;

void draw_pic_obj(DrawContext& ctx, int skip, int only);
void draw_moving_obj(DrawContext& ctx, int skip, int only);
void step_moving_pictures(Scene& s);
