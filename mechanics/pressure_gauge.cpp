#include "mechanics/pressure_gauge.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_pressure_gauges(Scene&) {}
void draw_LianTongQi(DrawContext&, int, int) {}
