#include "render/draw_plan.h"

const DrawPlan& full_scene_plan() {
    static const DrawPlan plan = [] {
        using enum DrawItem;
        DrawPlan p;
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
        if (c.item == DrawItem::Grid) {
            if (drawGrid) drawGrid();
            continue;
        }
        if (DrawFn draw = draws[std::size_t(c.item)]) draw(ctx, c.skip, c.only);
    }
}
