#include "mechanics/wood_block.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_MuKuai(DrawContext&, int, int) {}
