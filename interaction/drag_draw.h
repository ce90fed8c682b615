#pragma once
#include "render/draw_plan.h"

struct Scene;

// The still scene behind a selection: the full redraw's order, with the
// selected slot skipped and the parts that move with it left out.
DrawPlan still_scene_plan(const Scene& s);
// What moves with the selection, drawn over the snapshot at the start of a
// drag and after every drag step. Empty when nothing (valid) is selected.
DrawPlan selection_plan(const Scene& s);

// Every kind's drawing method, for run_draw_plan.
const DrawTable& kind_draws();
// The frame steps of the kinds whose drawing shows what changes from frame
// to frame, for advance_visuals.
const AdvanceTable& kind_advances();
