/*
 * Splits the picture of a drag into a background and an overlay, and maps drawable items to the
 * functions that paint them. Both plans are built from the selection fields of the scene, which
 * they only read, and hold items with a slot to skip or a single slot to draw. The two tables turn
 * an item into a call, using its enum value as index. The plans have to agree: what one draws as
 * moving, the other should omit, or a stale copy stays visible at the old position.
 */
#include "interaction/drag_draw.h"

#include "document/scene.h"
#include "heat/beaker.h"
#include "heat/cup.h"
#include "heat/cylinder.h"
#include "heat/flask.h"
#include "heat/iron_stand.h"
#include "heat/lamp.h"
#include "heat/thermometer.h"
#include "interaction/hit_test.h"
#include "interaction/selection.h"
#include "mechanics/balance.h"
#include "mechanics/balloon.h"
#include "mechanics/barometer.h"
#include "mechanics/hook_weight.h"
#include "mechanics/lever.h"
#include "mechanics/pressure_gauge.h"
#include "mechanics/pulley_block.h"
#include "mechanics/ruler.h"
#include "mechanics/spring_scale.h"
#include "mechanics/stone_block.h"
#include "mechanics/stopwatch.h"
#include "mechanics/submarine.h"
#include "mechanics/temperature_chart.h"
#include "mechanics/wood_block.h"
#include "render/draw_context.h"
#include "scene/annotations.h"
#include "scene/pictures.h"

namespace {

bool is_one_of(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

}  // namespace

// Walks the full plan once and keeps its order, so overlaps in the background match a normal
// redraw. An item is either dropped whole or kept with one slot to skip. With no selection neither
// switch matches, and the result lists the same items as the full plan.
DrawPlan still_scene_plan(const Scene& s) {
    using enum DrawItem;
    const int k = s.selKind;
    DrawPlan p;
    for (const DrawCall& c : full_scene_plan()) {
        // Parts that move with the selection are left out of the still scene.
        bool leaveOut = false;
        // The case labels are draw items brought in by the using declaration, while the kind::
        // values are selection codes. Submarine and kind::Submarine are therefore different
        // things.
        switch (c.item) {
            case Submarine: leaveOut = is_one_of(k, {kind::SubmarineTank, kind::Submarine}); break;
            // Moving the balance shifts all weights that are out of the box, so the item goes as a
            // whole. Dragging one weight only skips its slot, in the second switch.
            case Weights: leaveOut = k == kind::Balance; break;
            case Balance: leaveOut = is_one_of(k, {kind::Balance, kind::Rider, kind::Nut}); break;
            case WeightBox: leaveOut = k == kind::WeightBox; break;
            case Lever: leaveOut = k == kind::Lever; break;
            // Hook weights are placed again as a group when a scale, lever, pulley or rope end
            // moves, so no single slot could be skipped in their place.
            case HookWeights:
                leaveOut = is_one_of(k, {kind::SpringScale, kind::Lever, kind::PulleyBlock, kind::HookWeight,
                                         kind::RopeEnd});
                break;
            case Annotations: leaveOut = k == kind::Annotation; break;
            default: break;
        }
        if (leaveOut) continue;
        // The selected kind's method skips the selected slot.
        bool skips = false;
        switch (c.item) {
            case StillPictures: skips = k == kind::StillPicture; break;
            case Chart: skips = k == kind::Chart; break;
            case Stopwatch: skips = k == kind::Stopwatch; break;
            case Lamps: skips = k == kind::Lamp; break;
            case WoodBlocks: skips = k == kind::WoodBlock; break;
            case Stones: skips = k == kind::StoneBlock; break;
            case SpringScales: skips = k == kind::SpringScale; break;
            case Thermometers: skips = k == kind::Thermometer; break;
            // The probe is stored in its gauge's record, so selIndex names the same slot for both
            // kinds. The stand's ring and clamp and the pulley's rope end work the same way.
            case Gauges: skips = is_one_of(k, {kind::Gauge, kind::GaugeProbe}); break;
            case Cylinders: skips = k == kind::Cylinder; break;
            case Beakers: skips = k == kind::Beaker; break;
            case Cups: skips = k == kind::Cup; break;
            case IronStands: skips = is_one_of(k, {kind::IronStand, kind::StandRing, kind::StandClamp}); break;
            case Balloons: skips = k == kind::Balloon; break;
            case Barometer: skips = k == kind::Barometer; break;
            case Weights: skips = k == kind::Weight; break;
            case Pulleys: skips = is_one_of(k, {kind::PulleyBlock, kind::RopeEnd}); break;
            case Rulers: skips = k == kind::Ruler; break;
            case MovingPictures: skips = k == kind::MovingPicture; break;
            default: break;
        }
        // A skip of -1 matches no slot. With spring scale 2 selected, SpringScales is added with
        // skip 2, HookWeights has already been dropped, and Rulers is added with -1.
        p.add(c.item, skips ? s.selIndex : -1);
    }
    return p;
}

// Entries are painted in the order they are added, so in cases with two items the second lies over
// the first. For spring scale 2 the plan is all hook weights, then scales with skip -1 and only 2.
DrawPlan selection_plan(const Scene& s) {
    using enum DrawItem;
    DrawPlan p;
    const int i = selected_slot(s);
    // An indexed selection whose slot lies outside its table draws nothing.
    if (kind_table_slots(s.selKind) > 0 && i < 0) return p;
    switch (s.selKind) {
        case kind::Chart: p.add(Chart); break;
        case kind::Stopwatch: p.add(Stopwatch); break;
        case kind::StillPicture: p.add(StillPictures, -1, i); break;
        case kind::Ruler: p.add(Rulers, -1, i); break;
        case kind::Thermometer: p.add(Thermometers, -1, i); break;
        case kind::Balloon: p.add(Balloons, -1, i); break;
        case kind::Barometer: p.add(Barometer); break;
        case kind::WoodBlock: p.add(WoodBlocks, -1, i); break;
        case kind::StoneBlock: p.add(Stones, -1, i); break;
        // All hook weights are drawn, not just the selected one, because a chain hanging below it
        // follows the drag and the background holds none of them.
        case kind::HookWeight: p.add(HookWeights); break;
        case kind::SpringScale:
            p.add(HookWeights);
            p.add(SpringScales, -1, i);
            break;
        case kind::Gauge:
        case kind::GaugeProbe: p.add(Gauges, -1, i); break;
        case kind::Cylinder: p.add(Cylinders, -1, i); break;
        case kind::Cup: p.add(Cups, -1, i); break;
        case kind::Beaker: p.add(Beakers, -1, i); break;
        case kind::SubmarineTank:
        case kind::Submarine: p.add(Submarine, -1, 0); break;  // the fast form
        case kind::Flask: p.add(Flasks, -1, i); break;
        case kind::Lamp: p.add(Lamps, -1, i); break;
        case kind::IronStand:
        case kind::StandRing:
        case kind::StandClamp: p.add(IronStands, -1, i); break;
        case kind::PulleyBlock:
        case kind::RopeEnd:
            p.add(HookWeights);
            p.add(Pulleys, -1, i);
            break;
        case kind::Lever:
            p.add(HookWeights);
            p.add(Lever);
            break;
        case kind::Weight: p.add(Weights, -1, i); break;
        // The rider and nut are drawn as part of the balance. The weights are added before it, so
        // that repainting the balance over the background keeps them beneath it.
        case kind::Balance:
        case kind::Rider:
        case kind::Nut:
            p.add(Weights);
            p.add(Balance);
            break;
        case kind::WeightBox: p.add(WeightBox); break;
        case kind::MovingPicture: p.add(MovingPictures, -1, i); break;
        case kind::Annotation: p.add(Annotations); break;
        default: break;
    }
    return p;
}

// The table is built on the first call and shared by later ones. Functions that take only the
// context are wrapped in lambdas that ignore skip and only, so for the balance, weight box, lever
// and annotations a skip slot has no effect; the background plan must leave those items out
// entirely.
const DrawTable& kind_draws() {
    static const DrawTable table = [] {
        using enum DrawItem;
        DrawTable t{};
        auto set = [&t](DrawItem item, DrawFn fn) { t[std::size_t(item)] = fn; };
        set(StillPictures, draw_pic_obj);
        set(Chart, draw_wen_du_card);
        set(Stopwatch, draw_Ting_Biao);
        set(Lamps, draw_JiuJingDeng);
        set(Submarine, draw_QianShuiTing);
        set(WoodBlocks, draw_MuKuai);
        set(Stones, draw_ShiKuai);
        set(SpringScales, draw_TanHuangCheng);
        set(Thermometers, draw_WenDuJi);
        set(Gauges, draw_LianTongQi);
        set(Cylinders, draw_LiangTong);
        set(Beakers, draw_ShaoBei);
        set(Cups, draw_JiaoBei);
        set(IronStands, draw_TieJiaTai);
        set(Balloons, draw_ReQiQiu);
        set(Barometer, draw_QiYaJi);
        set(Weights, draw_FaMa);
        set(Balance, [](DrawContext& ctx, int, int) { draw_TianPing(ctx); });
        set(WeightBox, [](DrawContext& ctx, int, int) { draw_FaMaHe(ctx); });
        set(Lever, [](DrawContext& ctx, int, int) { draw_GangGan(ctx); });
        set(Pulleys, draw_HuaLunZu);
        set(HookWeights, draw_GouMa);
        set(Rulers, draw_ZhiChi);
        set(MovingPictures, draw_moving_obj);
        set(Annotations, [](DrawContext& ctx, int, int) { Draw_zhu_shi_s(ctx); });
        set(Flasks, draw_ShaoPing);
        return t;
    }();
    return table;
}

// Items not set here keep the empty entry from the value-initialised table, so a caller has to
// test an entry before using it. A new frame step takes effect only once it is entered here.
const AdvanceTable& kind_advances() {
    static const AdvanceTable table = [] {
        using enum DrawItem;
        AdvanceTable t{};
        auto set = [&t](DrawItem item, AdvanceFn fn) { t[std::size_t(item)] = fn; };
        set(StillPictures, advance_pic_obj);
        set(Chart, advance_wen_du_card);
        set(Stopwatch, advance_Ting_Biao);
        set(Lamps, advance_JiuJingDeng);
        set(Thermometers, advance_WenDuJi);
        set(Beakers, advance_ShaoBei);
        set(Balloons, advance_ReQiQiu);
        set(MovingPictures, advance_moving_obj);
        return t;
    }();
    return table;
}
