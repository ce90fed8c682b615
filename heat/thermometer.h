#pragma once
#include <cstdint>

#include "document/records/thermometer.h"

struct DrawContext;
struct VisualContext;
struct Scene;

// The frame step of draw_WenDuJi(skip, only): holds each reading the drawing
// shows within the scale it is drawn on.
void advance_WenDuJi(VisualContext& v, int skip, int only);
void draw_WenDuJi(DrawContext& ctx, int skip, int only);
void step_thermometers(Scene& s);
