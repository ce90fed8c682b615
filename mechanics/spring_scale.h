/*
 * Pairs a step that updates readings with drawing that shows them.
 */
#pragma once
#include <cstdint>

#include "document/records/spring_scale.h"

struct DrawContext;
struct Scene;

void step_spring_scales(Scene& s);
void draw_TanHuangCheng(DrawContext& ctx, int skip, int only);
