#include "mechanics/hook_weight.h"
#include "platform/geometry.h"

#include <cmath>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "mechanics/hook_chain.h"
#include "platform/bitmap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Fault slot used when a link names a slot outside its table.
constexpr int kBadIndexSlot = 0xFE;

}  // namespace

// Weight of a chain: every member adds mass x 0.001 x gravity newtons
// (mass in grams). A link that disagrees is reported and still counted.
double chain_force(Scene& s, int top, int holderKind, int holderIndex, int faultSource) {
    if (!in_table(top)) {
        s.report_fault(fault_key(faultSource, kBadIndexSlot), kChainFaultText);
        return 0;
    }
    double f = 0;
    int j = top;
    const GouMaRecord& first = s.GouMa[j];
    if (first.parentKind != holderKind || first.parentIndex != holderIndex)
        s.report_fault(fault_key(faultSource, j), kChainFaultText);
    for (int n = 0; n < kMaxChain; ++n) {
        const GouMaRecord& w = s.GouMa[j];
        f += double(w.mass) * 0.001 * double(s.gravity);
        if (w.childKind != kind::HookWeight) break;
        const int k = w.childIndex;
        if (!in_table(k)) {
            s.report_fault(fault_key(faultSource, kBadIndexSlot), kChainFaultText);
            break;
        }
        const GouMaRecord& below = s.GouMa[k];
        if (below.parentKind != kind::HookWeight || below.parentIndex != j)
            s.report_fault(fault_key(faultSource, k), kChainFaultText);
        j = k;
    }
    return f;
}

Point lever_hook_offset(const GangGanRecord& lever, int k) {
    const double t = double(lever.beamAngle) * kPi / 180.0;
    const double sn = std::sin(t), cs = std::cos(t);
    if (k < 5) {
        const double d = 40.0 * (k + 1);
        return Point{to_px(-d * cs + 15 * sn), to_px(d * sn - 117 + 15 * cs)};
    }
    const double d = 40.0 * (k - 4);
    return Point{to_px(d * cs + 15 * sn), to_px(-117 - d * sn + 15 * cs)};
}

// The load hook sits below the moving part, whose top is at y - 90 + loadDrop.
bool pulley_load_hook(const HuaLunZuRecord& b, Point& at) {
    const double l = double(b.y) - 90 + double(b.loadDrop);
    switch (b.type) {
    case 1: at = Point{b.x - 20, to_px(l + 20 + 5)}; return true;
    case 2: at = Point{b.x + 8, to_px(l + 11 + 5)}; return true;
    case 3:
        if (b.subType == 1) {
            at = Point{b.x, to_px(l + 11 + 5 + 72)};
            return true;
        }
        if (b.subType == 2) {
            at = Point{b.x, to_px(l + 11 + 5 + 109)};
            return true;
        }
        return false;
    default: return false;
    }
}

namespace {

// Places a weight whose parent is not another weight. Returns 1 when the
// holder cannot be followed.
int place_on_holder(Scene& s, GouMaRecord& w) {
    const int p = w.parentIndex;
    switch (w.parentKind) {
    case kind::None: return 0;
    case kind::SpringScale: {
        if (!in_table(p)) return 1;
        const TanHuangChengRecord& sc = s.TanHuangCheng[p];
        w.x = sc.x;
        // The hook moves down 20 pixels per newton of reading.
        w.y = to_px(double(sc.y) + 111 + 20 * double(sc.reading));
        return 0;
    }
    case kind::Lever: {
        const GangGanRecord& lv = s.GangGan;
        if (p < 0) return 1;
        if (p >= 10) {
            w.x = lv.x;
            w.y = lv.y + 16;
            return 0;
        }
        const Point o = lever_hook_offset(lv, p);
        w.x = lv.x + o.x;
        w.y = lv.y + o.y + 16;
        return 0;
    }
    case kind::PulleyBlock: {
        if (!in_table(p)) return 1;
        Point at;
        if (pulley_load_hook(s.HuaLunZu[p], at)) {
            w.x = at.x;
            w.y = at.y;
        }
        return 0;
    }
    default: return 1;
    }
}

}  // namespace

// A weight hanging on another weight first has its upper weights placed,
// from the top of the chain down, each 37 pixels below the one above.
int place_hook_weight(Scene& s, int i) {
    if (!in_table(i)) return 1;
    int path[kMaxChain + 1];
    int n = 0;
    int cur = i;
    while (s.GouMa[cur].parentKind == kind::HookWeight) {
        if (n == kMaxChain) return 1;  // parents that never end: a cycle
        path[n++] = cur;
        cur = s.GouMa[cur].parentIndex;
        if (!in_table(cur)) return 1;
    }
    if (place_on_holder(s, s.GouMa[cur]) != 0) return 1;
    for (int m = n - 1; m >= 0; --m) {
        GouMaRecord& w = s.GouMa[path[m]];
        const GouMaRecord& above = s.GouMa[w.parentIndex];
        w.x = above.x;
        w.y = above.y + 37;
    }
    return 0;
}

void place_hook_weights(Scene& s) {
    for (int i = 0; i < kScanSlots && s.GouMa[i].used != 0; ++i) place_hook_weight(s, i);
}

void draw_GouMa(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    auto draw_one = [&](int i) {
        const GouMaRecord& w = s.GouMa[i];
        // A weight's own picture, when the payload gave it one.
        const auto& own = ctx.assets.GouMaSlotPictures[std::size_t(i)];
        const auto& pic = own ? own : ctx.assets.GouMaPicture;
        if (pic) c.draw(bounds(w).left, bounds(w).top, *pic);
    };
    int drawn = 0;
    // Any negative `only` draws the table, not just -1.
    for_drawn_slots(s.GouMa, [](const GouMaRecord& r) { return r.used != 0; }, skip, only < 0 ? -1 : only,
                    [&](int i) {
                        ctx.object(i);
                        draw_one(i);
                        ++drawn;
                    });
    if (const int i = framed_slot(s, kind::HookWeight, skip); drawn > 0 && i >= 0) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.GouMa[i]), FramePen::AsLeft);
    }
}
