#include "mechanics/temperature_chart.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_wen_du_card(DrawContext&, int, int) {}
