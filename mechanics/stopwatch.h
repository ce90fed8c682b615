#pragma once
#include <cstdint>

#include "document/records/stopwatch.h"

struct DrawContext;

void draw_Ting_Biao(DrawContext& ctx, int skip, int only);
