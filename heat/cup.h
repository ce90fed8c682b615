#pragma once
#include "heat/beaker.h"

// The overflow cup has the beaker's layout; it is never tilted.
using JiaoBeiRecord = ShaoBeiRecord;

inline void reset_JiaoBei(JiaoBeiRecord& r) { reset_ShaoBei(r); }

void draw_JiaoBei(DrawContext& ctx, int skip, int only);
struct Assets;
void step_cups(Scene& s, const Assets& a);
