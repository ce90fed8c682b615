/*
 * Draws the cylinders and steps their levels, which also holds the block inside each.
 */
#pragma once
#include <cstdint>

#include "document/records/cylinder.h"
#include "document/records/liquid.h"

struct DrawContext;
struct Scene;

void draw_LiangTong(DrawContext& ctx, int skip, int only);
struct Assets;
void step_cylinders(Scene& s, const Assets& a);
