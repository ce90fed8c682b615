/*
 * Stepping sets the mercury column's height from air pressure; drawing reads it back.
 */
#pragma once
#include <cstdint>

#include "document/records/barometer.h"

struct DrawContext;
struct Scene;

void step_barometer(Scene& s);
void draw_QiYaJi(DrawContext& ctx, int skip, int only);
