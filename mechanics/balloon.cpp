#include "mechanics/balloon.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_balloons(Scene&) {}
void draw_ReQiQiu(DrawContext&, int, int) {}
