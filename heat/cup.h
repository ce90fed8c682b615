/*
 * Draws the cups, rebuilding composites only when `only` is -1, and steps their levels.
 */
#pragma once
#include "document/records/cup.h"
#include "heat/beaker.h"

struct Assets;

void draw_JiaoBei(DrawContext& ctx, int skip, int only);
void step_cups(Scene& s, const Assets& a);
