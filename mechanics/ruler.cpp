#include "mechanics/ruler.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_ZhiChi(DrawContext&, int, int) {}
