#include "heat/lamp.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_JiuJingDeng(DrawContext&, int, int) {}
void draw_flame(DrawContext&, int, int, int) {}
