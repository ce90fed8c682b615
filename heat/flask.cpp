#include "heat/flask.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"

void draw_ShaoPing(DrawContext&, int, int) {}
