/*
 * Declares one drawing entry point that needs DrawContext only by reference.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/records/annotations.h"

struct DrawContext;

void Draw_zhu_shi_s(DrawContext& ctx);
