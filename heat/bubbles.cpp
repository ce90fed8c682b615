/*
 * Keeps the caller's bitmap pointer without owning it; the counters start at zero.
 */
#include "heat/bubbles.h"

#include "platform/bitmap.h"
#include "platform/platform.h"

TBuble::TBuble(Bitmap* t, Rect a, Color c, float f) : area(a), target(t), color(c), factor(f) {}

void TBuble::draw_bubbles(Platform&, int, int, int, bool) {}
