#include "heat/thermometer.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_WenDuJi(DrawContext&, int, int) {}
void step_thermometers(Scene&) {}
