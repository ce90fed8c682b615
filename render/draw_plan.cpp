/*
 * Walks a plan's calls in order and dispatches each through a table indexed by DrawItem, once for
 * the frame steps and once for the painting. Both walks pass on the same skip and only, so a step
 * and its drawing visit matching slots. Null table entries are passed over.
 */
#include "render/draw_plan.h"

#include "document/scene.h"
#include "render/draw_context.h"

const char* draw_item_name(DrawItem item) {
    // Indexed by the enum's value, so the names must keep DrawItem's order; a missing one would
    // leave a null pointer at the end.
    static constexpr const char* kNames[kDrawItems] = {
        "StillPictures", "Grid",        "Chart",      "Stopwatch", "Lamps",       "Submarine",      "WoodBlocks",
        "Stones",        "SpringScales", "Thermometers", "Gauges", "Cylinders",   "Beakers",        "Cups",
        "IronStands",    "Balloons",    "Barometer",  "Weights",   "Balance",     "WeightBox",      "Lever",
        "Pulleys",       "HookWeights", "Rulers",     "MovingPictures", "Annotations", "Flasks"};
    const int i = int(item);
    return i >= 0 && i < kDrawItems ? kNames[i] : "?";
}

const DrawPlan& full_scene_plan() {
    static const DrawPlan plan = [] {
        using enum DrawItem;
        DrawPlan p;
        // These 26 calls fit DrawPlan::kMax (32); add() silently drops whatever exceeds it.
        for (DrawItem item : {StillPictures, Grid, Chart, Stopwatch, Lamps, Submarine, WoodBlocks, Stones,
                              SpringScales, Thermometers, Gauges, Cylinders, Beakers, Cups, IronStands,
                              Balloons, Barometer, Weights, Balance, WeightBox, Lever, Pulleys, HookWeights,
                              Rulers, MovingPictures, Annotations})
            p.add(item);
        return p;
    }();
    return plan;
}

void run_draw_plan(DrawContext& ctx, const DrawPlan& plan, const DrawTable& draws,
                   const std::function<void()>& drawGrid) {
    for (const DrawCall& c : plan) {
        ctx.item = int(c.item);
        // Back to the item's own slot, or this item's first painting would count under the slot
        // the previous drawing named last.
        ctx.object(-1);
        if (c.item == DrawItem::Grid) {
            if (drawGrid) drawGrid();
            continue;
        }
        if (DrawFn draw = draws[std::size_t(c.item)]) draw(ctx, c.skip, c.only);
    }
}

void advance_visuals(VisualContext& v, const DrawPlan& plan, const AdvanceTable& advances) {
    for (const DrawCall& c : plan)
        if (AdvanceFn advance = advances[std::size_t(c.item)]) advance(v, c.skip, c.only);
}

void report_draw_faults(Scene& s, const DrawFaults& faults) {
    for (int i = 0; i < faults.count; ++i) s.report_fault(faults.items[i].key, faults.items[i].text);
}
