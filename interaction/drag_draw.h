#pragma once
#include <array>
#include <functional>

struct Scene;
struct DrawContext;

// One call of a kind's drawing method with its skip/only arguments (the
// methods without arguments ignore them).
enum class DrawItem {
    StillPictures,
    Grid,
    Chart,
    Stopwatch,
    Lamps,
    Submarine,  // only = -1: blended into the tank; otherwise the fast form
    WoodBlocks,
    Stones,
    SpringScales,
    Thermometers,
    Gauges,
    Cylinders,
    Beakers,
    Cups,
    IronStands,
    Balloons,
    Barometer,
    Weights,
    Balance,
    WeightBox,
    Lever,
    Pulleys,
    HookWeights,
    Rulers,
    MovingPictures,
    Annotations,
    Flasks,
};

struct DrawCall {
    DrawItem item;
    int skip = -1;
    int only = -1;
    bool operator==(const DrawCall&) const = default;
};

// A fixed-size list of draw calls: no allocation per drag step.
struct DrawPlan {
    static constexpr int kMax = 32;
    std::array<DrawCall, kMax> calls{};
    int count = 0;
    void add(DrawItem item, int skip = -1, int only = -1) {
        if (count < kMax) calls[count++] = DrawCall{item, skip, only};
    }
    const DrawCall* begin() const { return calls.data(); }
    const DrawCall* end() const { return calls.data() + count; }
};

// The still scene behind a selection: the full redraw's order, with the
// selected slot skipped and the parts that move with it left out.
DrawPlan still_scene_plan(const Scene& s);
// What moves with the selection, drawn over the snapshot at the start of a
// drag and after every drag step. Empty when nothing (valid) is selected.
DrawPlan selection_plan(const Scene& s);

// Runs the calls in order; the grid belongs to the window and is drawn by it.
void run_draw_plan(DrawContext& ctx, const DrawPlan& plan, const std::function<void()>& drawGrid);
