/*
 * Places hook weights from their holders' current state, so holders step first, then draws them.
 */
#pragma once
#include <cstdint>

#include "document/records/hook_weight.h"

struct DrawContext;
struct Scene;

void place_hook_weights(Scene& s);
void draw_GouMa(DrawContext& ctx, int skip, int only);
