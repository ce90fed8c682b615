#include "mechanics/barometer.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_barometer(Scene&) {}
void draw_QiYaJi(DrawContext&, int, int) {}
