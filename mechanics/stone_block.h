/*
 * Declares stone drawing, which leaves out blocks carried by a drag.
 */
#pragma once
#include <cstdint>

#include "document/records/stone_block.h"

struct DrawContext;

void draw_ShiKuai(DrawContext& ctx, int skip, int only);
