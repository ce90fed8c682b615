#pragma once
#include <cstdint>

#include "document/records/flask.h"

struct DrawContext;

// The flask table is not reset: it is zero until the document is read.

void draw_ShaoPing(DrawContext& ctx, int skip, int only);
