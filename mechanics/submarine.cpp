#include "mechanics/submarine.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_submarine(Scene&) {}
void draw_QianShuiTing(DrawContext&, int, int) {}
