#include "mechanics/lever.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_lever(Scene&) {}
void draw_GangGan(DrawContext&) {}
