#pragma once
#include <cstdint>

#include "document/records/thermometer.h"

struct DrawContext;
struct VisualContext;
struct Scene;
struct ShaoBeiRecord;

// A thermometer's bulb sits 177 px below its y.
inline constexpr int kBulbBelow = 177;
// The bulb is in a beaker's liquid when it lies inside the walls and between
// the bottom line and a surface taken one pixel up per gram of liquid.
bool bulb_in(const ShaoBeiRecord& b, int x, int bulbY);

// The frame step of draw_WenDuJi(skip, only): holds each reading the drawing
// shows within the scale it is drawn on.
void advance_WenDuJi(VisualContext& v, int skip, int only);
void draw_WenDuJi(DrawContext& ctx, int skip, int only);
void step_thermometers(Scene& s);
