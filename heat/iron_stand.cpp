#include "heat/iron_stand.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_TieJiaTai(DrawContext&, int, int) {}
