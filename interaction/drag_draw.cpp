#include "interaction/drag_draw.h"

#include "render/draw_context.h"
#include "document/scene.h"
#include "interaction/selection.h"

namespace {

bool is_one_of(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

}  // namespace

DrawPlan still_scene_plan(const Scene& s) {
    using enum DrawItem;
    const int k = s.selKind;
    // The selected kind's method skips the selected slot.
    auto skip_if = [&](std::initializer_list<int> codes) { return is_one_of(k, codes) ? s.selIndex : -1; };
    DrawPlan p;
    p.add(StillPictures, skip_if({kind::StillPicture}));
    p.add(Grid);
    p.add(Chart, skip_if({kind::Chart}));
    p.add(Stopwatch, skip_if({kind::Stopwatch}));
    p.add(Lamps, skip_if({kind::Lamp}));
    if (!is_one_of(k, {kind::SubmarineTank, kind::Submarine})) p.add(Submarine);
    p.add(WoodBlocks, skip_if({kind::WoodBlock}));
    p.add(Stones, skip_if({kind::StoneBlock}));
    p.add(SpringScales, skip_if({kind::SpringScale}));
    p.add(Thermometers, skip_if({kind::Thermometer}));
    p.add(Gauges, skip_if({kind::Gauge, kind::GaugeProbe}));
    p.add(Cylinders, skip_if({kind::Cylinder}));
    p.add(Beakers, skip_if({kind::Beaker}));
    p.add(Cups, skip_if({kind::Cup}));
    p.add(IronStands, skip_if({kind::IronStand, kind::StandRing, kind::StandClamp}));
    p.add(Balloons, skip_if({kind::Balloon}));
    p.add(Barometer, skip_if({kind::Barometer}));
    if (k != kind::Balance) p.add(Weights, skip_if({kind::Weight}));
    if (!is_one_of(k, {kind::Balance, kind::Rider, kind::Nut})) p.add(Balance);
    if (k != kind::WeightBox) p.add(WeightBox);
    if (k != kind::Lever) p.add(Lever);
    p.add(Pulleys, skip_if({kind::PulleyBlock, kind::RopeEnd}));
    if (!is_one_of(k, {kind::SpringScale, kind::Lever, kind::PulleyBlock, kind::HookWeight, kind::RopeEnd}))
        p.add(HookWeights);
    p.add(Rulers, skip_if({kind::Ruler}));
    p.add(MovingPictures, skip_if({kind::MovingPicture}));
    if (k != kind::Annotation) p.add(Annotations);
    return p;
}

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

void run_draw_plan(DrawContext& ctx, const DrawPlan& plan, const std::function<void()>& drawGrid) {
    for (const DrawCall& c : plan) {
        switch (c.item) {
            case DrawItem::StillPictures: draw_pic_obj(ctx, c.skip, c.only); break;
            case DrawItem::Grid:
                if (drawGrid) drawGrid();
                break;
            case DrawItem::Chart: draw_wen_du_card(ctx, c.skip, c.only); break;
            case DrawItem::Stopwatch: draw_Ting_Biao(ctx, c.skip, c.only); break;
            case DrawItem::Lamps: draw_JiuJingDeng(ctx, c.skip, c.only); break;
            case DrawItem::Submarine: draw_QianShuiTing(ctx, c.skip, c.only); break;
            case DrawItem::WoodBlocks: draw_MuKuai(ctx, c.skip, c.only); break;
            case DrawItem::Stones: draw_ShiKuai(ctx, c.skip, c.only); break;
            case DrawItem::SpringScales: draw_TanHuangCheng(ctx, c.skip, c.only); break;
            case DrawItem::Thermometers: draw_WenDuJi(ctx, c.skip, c.only); break;
            case DrawItem::Gauges: draw_LianTongQi(ctx, c.skip, c.only); break;
            case DrawItem::Cylinders: draw_LiangTong(ctx, c.skip, c.only); break;
            case DrawItem::Beakers: draw_ShaoBei(ctx, c.skip, c.only); break;
            case DrawItem::Cups: draw_JiaoBei(ctx, c.skip, c.only); break;
            case DrawItem::IronStands: draw_TieJiaTai(ctx, c.skip, c.only); break;
            case DrawItem::Balloons: draw_ReQiQiu(ctx, c.skip, c.only); break;
            case DrawItem::Barometer: draw_QiYaJi(ctx, c.skip, c.only); break;
            case DrawItem::Weights: draw_FaMa(ctx, c.skip, c.only); break;
            case DrawItem::Balance: draw_TianPing(ctx); break;
            case DrawItem::WeightBox: draw_FaMaHe(ctx); break;
            case DrawItem::Lever: draw_GangGan(ctx); break;
            case DrawItem::Pulleys: draw_HuaLunZu(ctx, c.skip, c.only); break;
            case DrawItem::HookWeights: draw_GouMa(ctx, c.skip, c.only); break;
            case DrawItem::Rulers: draw_ZhiChi(ctx, c.skip, c.only); break;
            case DrawItem::MovingPictures: draw_moving_obj(ctx, c.skip, c.only); break;
            case DrawItem::Annotations: Draw_zhu_shi_s(ctx); break;
            case DrawItem::Flasks: draw_ShaoPing(ctx, c.skip, c.only); break;
        }
    }
}
