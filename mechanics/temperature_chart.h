#pragma once
#include <cstdint>

#include "document/records/temperature_chart.h"

struct DrawContext;
struct VisualContext;

// The frame step of draw_wen_du_card(skip, only): notes the clock and, while
// recording, leaves this frame's dots on the card.
void advance_wen_du_card(VisualContext& v, int skip, int only);
void draw_wen_du_card(DrawContext& ctx, int skip, int only);
