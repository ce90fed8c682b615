#pragma once
#include <cstdint>

#include "document/records/thermometer.h"

struct DrawContext;
struct Scene;

void draw_WenDuJi(DrawContext& ctx, int skip, int only);
void step_thermometers(Scene& s);
