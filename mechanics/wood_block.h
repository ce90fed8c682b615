/*
 * Declares wood block drawing, where each slot has its own picture.
 */
#pragma once
#include <cstdint>

#include "document/records/wood_block.h"

struct DrawContext;

void draw_MuKuai(DrawContext& ctx, int skip, int only);
