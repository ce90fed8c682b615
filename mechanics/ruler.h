/*
 * Declares the ZhiChi drawing call, which takes its context by reference.
 */
#pragma once
#include <cstdint>

#include "document/records/ruler.h"

struct DrawContext;

void draw_ZhiChi(DrawContext& ctx, int skip, int only);
