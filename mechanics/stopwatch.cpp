#include "mechanics/stopwatch.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_Ting_Biao(DrawContext&, int, int) {}
