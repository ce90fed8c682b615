#include "scene/annotations.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void Draw_zhu_shi_s(DrawContext&) {}
