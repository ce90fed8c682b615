/*
 * The step moves the submarine's depth; drawing then shows that depth.
 */
#pragma once
#include <cstdint>

#include "document/records/submarine.h"

struct DrawContext;
struct Scene;

void step_submarine(Scene& s);
void draw_QianShuiTing(DrawContext& ctx, int skip, int only);
