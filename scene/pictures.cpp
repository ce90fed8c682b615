#include "scene/pictures.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_pic_obj(DrawContext&, int, int) {}
void draw_moving_obj(DrawContext&, int, int) {}
void step_moving_pictures(Scene&) {}
