#include "mechanics/pulley_block.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_pulley_blocks(Scene&) {}
void step_pulley_block(Scene&, int) {}
void draw_HuaLunZu(DrawContext&, int, int) {}
void draw_smooth_line(Canvas&, float, float, float, float) {}
