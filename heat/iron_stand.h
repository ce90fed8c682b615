#pragma once
#include <cstdint>

#include "document/records/iron_stand.h"

struct DrawContext;

void draw_TieJiaTai(DrawContext& ctx, int skip, int only);
