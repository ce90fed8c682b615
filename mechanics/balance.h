#pragma once
#include <cstdint>

#include "document/kinds.h"
#include "document/records/balance.h"

struct Assets;
struct DrawContext;
struct Scene;
class Bitmap;

void step_balance(Scene& s);
void place_pan_contents(Scene& s);
// Also places wood blocks, whose height comes from their pictures.
void place_pan_contents(Scene& s, const Assets& a);
void draw_TianPing(DrawContext& ctx);
void draw_FaMa(DrawContext& ctx, int skip, int only);
void draw_FaMaHe(DrawContext& ctx);
// Rotates `src` by `degrees` into `dest` (shared by the balance and the lever).
void rotate_bitmap(const Bitmap& src, Bitmap& dest, float degrees);
