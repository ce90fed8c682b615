#include "heat/cylinder.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_LiangTong(DrawContext&, int, int) {}
void step_cylinders(Scene&, const Assets&) {}
