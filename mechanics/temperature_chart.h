#pragma once
#include <cstdint>

#include "document/records/temperature_chart.h"

struct DrawContext;

void draw_wen_du_card(DrawContext& ctx, int skip, int only);
