/*
 * Previews a left-button drop by performing it on a copy of the scene and drawing what came of it.
 * drop_target fills the caller's trial scene, runs the drop rule there and reads which vessel, pan
 * or hook now holds the object, so preview and real drop follow the same rules. draw_drop_feedback
 * takes the finished target together with the scene, and puts the canvas state back when it is
 * done.
 */
#include "interaction/drop_feedback.h"

#include <cmath>

#include "document/scene.h"
#include "document/vessels.h"
#include "interaction/drop.h"
#include "interaction/hook_rules.h"
#include "interaction/selection.h"
#include "interaction/windows.h"
#include "platform/canvas.h"

namespace {

// The outline of an open window: its edges are the first pixels outside.
Rect outline_of(const OpenWindow& w) {
    // With whole edges 10 and 20 the window holds pixels 11 to 19, and the box runs from 10 to 21:
    // its far side is one past the edge pixel 20.
    return Rect{to_px(std::floor(w.x1)), to_px(std::floor(w.y1)), to_px(std::floor(w.x2)) + 1,
                to_px(std::floor(w.y2)) + 1};
}

// The pan whose list holds an entry for this object: -1 left, +1 right, 0 none.
int pan_holding(const Scene& s, int kindCode, int slot) {
    // Removal leaves holes in the lists, so an unused entry is skipped and does not end the
    // search.
    for (int e = 0; e < kPanEntries; ++e) {
        const PanEntry& l = s.TianPing.leftPan[e];
        const PanEntry& r = s.TianPing.rightPan[e];
        if (l.used && l.kind == kindCode && l.index == slot) return -1;
        if (r.used && r.kind == kindCode && r.index == slot) return +1;
    }
    return 0;
}

int pan_dy(const Scene& s, int side) { return side < 0 ? s.TianPing.leftPanDy : s.TianPing.rightPanDy; }

using PanWindow = OpenWindow (*)(int, int, int, int);

// Side 0 has to be turned away before pan_dy is asked, because pan_dy would read it as the right
// pan.
DropTarget on_pan(const Scene& s, int side, PanWindow window) {
    if (side == 0) return {};
    return DropTarget{kind::Balance, side, outline_of(window(s.TianPing.x, s.TianPing.y, pan_dy(s, side), side))};
}

// A block's holder after the trial drop: a container or a pan.
DropTarget block_holder(const Scene& trial, int blockKind, int slot, int holderKind, int holderIndex) {
    const bool stone = blockKind == kind::StoneBlock;
    const auto container = [&](int x, int y, const VesselShape& v) {
        return DropTarget{holderKind, holderIndex, outline_of(vessel_window(x, y, stone ? v.stoneDrop : v.woodDrop))};
    };
    // The index is checked before the switch uses it on a table. A pan is exempt, since its side
    // is looked up in the pan lists and holderIndex is not used.
    if (!in_table(holderIndex) && holderKind != kind::OnPan) return {};
    switch (holderKind) {
        case kind::Beaker: return container(trial.ShaoBei[holderIndex].x, trial.ShaoBei[holderIndex].y, vessel::beaker);
        case kind::Cup: return container(trial.JiaoBei[holderIndex].x, trial.JiaoBei[holderIndex].y, vessel::cup);
        case kind::Cylinder:
            return container(trial.LiangTong[holderIndex].x, trial.LiangTong[holderIndex].y, vessel::cylinder);
        case kind::OnPan:
            return on_pan(trial, pan_holding(trial, blockKind, slot), stone ? pan_stone_window : pan_wood_window);
        default: return {};
    }
}

// The box around the ring of a weight at (x, y): its picture's rows 0..9.
Rect ring_box(int x, int y) { return Rect{x - 8, y - 24, x + 9, y - 7}; }

}  // namespace

// Without a selected slot this returns before the copy, leaving trial as the caller had it.
DropTarget drop_target(const Scene& s, const Assets& a, Scene& trial) {
    const int i = selected_slot(s);
    if (i < 0) return {};
    trial = s;
    switch (s.selKind) {
        case kind::StoneBlock:
            drop_selection(trial, a);
            return block_holder(trial, kind::StoneBlock, i, trial.ShiKuai[i].containerKind,
                                trial.ShiKuai[i].containerIndex);
        case kind::WoodBlock:
            drop_selection(trial, a);
            return block_holder(trial, kind::WoodBlock, i, trial.MuKuai[i].containerKind,
                                trial.MuKuai[i].containerIndex);
        case kind::Beaker:
            drop_selection(trial, a);
            return on_pan(trial, pan_holding(trial, kind::Beaker, i), pan_beaker_window);
        case kind::Cup:
            drop_selection(trial, a);
            return on_pan(trial, pan_holding(trial, kind::Cup, i), pan_cup_window);
        case kind::Weight: {
            drop_selection(trial, a);
            // The record's code 1 is the right pan and 2 the left, so they become +1 and -1; other
            // values give an empty target.
            const int pan = trial.FaMa[i].pan;
            return on_pan(trial, pan == 1 ? +1 : pan == 2 ? -1 : 0, pan_weight_window);
        }
        case kind::HookWeight: {
            // Hanging moves the weight to its hook, so g.x and g.y are already the hooked position
            // when the ring box is built.
            hang_hook_weight(trial, i);
            const GouMaRecord& g = trial.GouMa[i];
            if (g.parentKind == kind::None) return {};
            return DropTarget{g.parentKind, g.parentIndex, ring_box(g.x, g.y)};
        }
        default: return {};
    }
}

void draw_drop_feedback(Canvas& c, const Scene& s, const DropTarget& t) {
    const Color pen = c.penColor, brush = c.brushColor;
    const int width = c.penWidth;
    const BrushStyle style = c.brushStyle;
    const Point at = c.pen_pos();
    c.brushStyle = BrushStyle::Clear;
    if (s.selKind == kind::HookWeight && selected_slot(s) >= 0) {
        c.penColor = kHookMarkColor;
        c.penWidth = 2;
        const ApparatusHooks hooks = apparatus_hooks(s);
        for (int k = 0; k < hooks.count; ++k) {
            const Point p = hooks.at[k];
            // The list holds the positions a hung weight would take, so the ring is drawn higher.
            // A lever point at y 100 is listed as 116, and its ring spans 96 to 105.
            c.ellipse(p.x - 4, p.y - 20, p.x + 5, p.y - 11);
        }
    }
    if (t.kind != kind::None) {
        c.penColor = kDropOutlineColor;
        c.penWidth = 2;
        c.rectangle(t.box.left, t.box.top, t.box.right, t.box.bottom);
    }
    c.penColor = pen;
    c.brushColor = brush;
    c.penWidth = width;
    c.brushStyle = style;
    c.move_to(at.x, at.y);
}
