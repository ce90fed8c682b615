#include "heat/cup.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_JiaoBei(DrawContext&, int, int) {}
void step_cups(Scene&, const Assets&) {}
