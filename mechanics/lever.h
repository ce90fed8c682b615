/*
 * Stepping turns the beam according to hung weights; drawing shows its angle in whole degrees.
 */
#pragma once
#include <cstdint>

#include "document/records/lever.h"

struct DrawContext;
struct Scene;

void step_lever(Scene& s);
void draw_GangGan(DrawContext& ctx);
