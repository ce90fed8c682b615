#pragma once
#include <array>
#include <functional>

#include "document/kinds.h"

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

// The item's name as written above ("Beakers"), for messages.
const char* draw_item_name(DrawItem item);

struct DrawCall {
    DrawItem item;
    int skip = -1;
    int only = -1;
    bool operator==(const DrawCall&) const = default;
};

// The slots a kind's drawing method (and its frame step) visits for these
// skip/only arguments: `only` alone when it is not -1 (nothing when it lies
// outside the table, and whether it is in use is the kind's to ask),
// otherwise the table's leading slots in use, up to `scan`, but `skip`.
// fn(slot) runs in slot order.
template <class Table, class Used, class Fn>
void for_drawn_slots(const Table& table, Used used, int skip, int only, Fn fn, int scan = kScanSlots) {
    const int size = int(table.size());
    if (only != -1) {
        if (only >= 0 && only < size) fn(only);
        return;
    }
    for (int i = 0; i < scan && i < size && used(table[i]); ++i)
        if (i != skip) fn(i);
}

// The same with the kind's own used() beside its record.
template <class Table, class Fn>
void for_drawn_slots(const Table& table, int skip, int only, Fn fn, int scan = kScanSlots) {
    for_drawn_slots(table, [](const auto& r) { return used(r); }, skip, only, fn, scan);
}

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
