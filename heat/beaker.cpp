#include "heat/beaker.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_ShaoBei(DrawContext&, int, int) {}
void fill_liquid(DrawContext&, Bitmap&, int, Color, int) {}
void blend_bitmap(DrawContext&, Bitmap&, int, int, const Bitmap&) {}
