#pragma once
#include <cstdint>

#include "document/records/pulley_block.h"
#include "platform/color.h"

struct DrawContext;
struct Scene;
class Canvas;

void step_pulley_blocks(Scene& s);
// Recomputes the forces of one pulley block (also run by the hook rule).
void step_pulley_block(Scene& s, int slot);
void draw_HuaLunZu(DrawContext& ctx, int skip, int only);
