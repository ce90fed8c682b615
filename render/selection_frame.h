#pragma once
#include "document/kinds.h"
#include "platform/geometry.h"

struct Scene;
struct DrawContext;

// The red frame around the selected apparatus. A drawing method that leaves
// out `skip` (the slot the drag draws elsewhere) frames the selection only
// when it is of the method's kind and is not that slot; the box is the
// kind's own.

// A kind of one record: framed while it is selected and not left out.
bool is_framed(const Scene& s, int kind, int skip);

// A kind with a table of `slots` records: the slot to frame, or -1 (also
// for a selected index outside the table).
int framed_slot(const Scene& s, int kind, int skip, int slots = kSlots);

// The frame's pen: one pixel wide, or as wide as the kind's drawing left it
// (some kinds never set the width before their frame; the pixels follow).
enum class FramePen { Thin, AsLeft };

// Red outline, no fill, over x1..x2-1, y1..y2-1 of `box`. The canvas keeps
// the frame's pen and clear brush afterwards, as later drawings expect.
void draw_selection_frame(DrawContext& ctx, const Rect& box, FramePen pen);
