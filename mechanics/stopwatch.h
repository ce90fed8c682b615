#pragma once
#include <cstdint>

#include "document/records/stopwatch.h"

struct DrawContext;
struct VisualContext;

// The frame step of draw_Ting_Biao(skip, only): a running watch takes its
// time from the clock.
void advance_Ting_Biao(VisualContext& v, int skip, int only);
void draw_Ting_Biao(DrawContext& ctx, int skip, int only);
