#include "mechanics/spring_scale.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_spring_scales(Scene&) {}
void draw_TanHuangCheng(DrawContext&, int, int) {}
