#pragma once
#include <cstdint>

#include "document/records/beaker.h"
#include "document/records/liquid.h"
#include "platform/color.h"
#include "platform/geometry.h"

struct DrawContext;
struct Scene;
class Bitmap;

void draw_ShaoBei(DrawContext& ctx, int skip, int only);
