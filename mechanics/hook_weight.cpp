#include "mechanics/hook_weight.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void place_hook_weights(Scene&) {}
void draw_GouMa(DrawContext&, int, int) {}
