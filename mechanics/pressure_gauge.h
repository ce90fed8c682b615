/*
 * Stepping stores each used gauge's reading in levelDiff; drawing turns that into column heights.
 */
#pragma once
#include <cstdint>

#include "document/records/pressure_gauge.h"

struct DrawContext;
struct Scene;

void step_pressure_gauges(Scene& s);
void draw_LianTongQi(DrawContext& ctx, int skip, int only);
