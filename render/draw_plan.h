#pragma once
#include <array>
#include <functional>

struct DrawContext;
struct VisualContext;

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
inline constexpr int kDrawItems = int(DrawItem::Flasks) + 1;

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

// The whole scene in painting order: later drawings paint over earlier ones.
// Flasks are drawn only while one is dragged, so they are not in it.
const DrawPlan& full_scene_plan();

// The kinds' drawing methods by item. The kinds live above this floor, so
// the floor that sees them all fills the table; the grid belongs to the
// window and has no entry.
using DrawFn = void (*)(DrawContext& ctx, int skip, int only);
using DrawTable = std::array<DrawFn, kDrawItems>;

// Runs the calls in order; the grid is drawn by `drawGrid`.
void run_draw_plan(DrawContext& ctx, const DrawPlan& plan, const DrawTable& draws,
                   const std::function<void()>& drawGrid);

// The kinds' frame steps by item: what a drawing method with these skip/only
// arguments once changed while it drew (steam and bubbles, the flames'
// flicker, the clocks' readings, the holds within the view). Most kinds
// change nothing and have no entry.
using AdvanceFn = void (*)(VisualContext& v, int skip, int only);
using AdvanceTable = std::array<AdvanceFn, kDrawItems>;

// Runs the frame steps of a plan's calls in the plan's order; run right
// before run_draw_plan with the same plan, it draws random numbers and reads
// the clock exactly as the pass once did while drawing.
void advance_visuals(VisualContext& v, const DrawPlan& plan, const AdvanceTable& advances);
