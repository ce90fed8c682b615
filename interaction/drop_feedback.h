#pragma once
#include <cstdint>

#include "platform/color.h"
#include "platform/geometry.h"

struct Scene;
struct Assets;
class Canvas;

// What the drop rules would do with the carried selection if it were
// released now: the apparatus that would take it and the box outlined over
// the drag frame.
struct DropTarget {
    // kind::Beaker, Cup or Cylinder for a container; kind::Balance for a
    // pan; kind::PulleyBlock, SpringScale, HookWeight or Lever for a hook;
    // kind::None when nothing would take it.
    int kind = 0;
    // The container's or holder's slot, the lever's hook point, or the
    // pan's side (-1 left, +1 right).
    int index = 0;
    // The container's or the pan's drop window for the carried kind, or
    // the box around the ring of a weight hung on the hook.
    Rect box{};
    bool operator==(const DropTarget& o) const {
        return kind == o.kind && index == o.index && box.left == o.box.left && box.top == o.box.top &&
               box.right == o.box.right && box.bottom == o.box.bottom;
    }
};

// Runs the selection's own drop rule (drop_selection, or hang_hook_weight
// for a hook weight) on `trial`, which the caller provides as room for a
// copy of `s`, and reads the receiver off what the rule did there. `s`
// stays as it was; `trial` holds the dropped scene afterwards.
DropTarget drop_target(const Scene& s, const Assets& a, Scene& trial);

// Drawn over the drag frame of a left drag: while a hook weight is carried a
// small ring at every hook of the apparatus that can take it
// (apparatus_hooks), and the target's box outlined. The canvas's pen, brush
// and pen position are left as they were.
void draw_drop_feedback(Canvas& c, const Scene& s, const DropTarget& t);

// The paint log's key of the feedback: no draw plan item has it.
inline constexpr std::uint32_t kDropFeedbackKey = 0xFFFFFF00u;
inline constexpr Color kDropOutlineColor = 0x0000B000;  // green
inline constexpr Color kHookMarkColor = 0x000080FF;     // orange
