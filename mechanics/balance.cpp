#include "mechanics/balance.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void step_balance(Scene&) {}
void place_pan_contents(Scene&) {}
void draw_TianPing(DrawContext&) {}
void draw_FaMa(DrawContext&, int, int) {}
void draw_FaMaHe(DrawContext&) {}
void rotate_bitmap(const Bitmap&, Bitmap&, float) {}
