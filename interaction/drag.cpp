#include "interaction/drag.h"

#include <algorithm>
#include <cmath>

#include "document/scene.h"
#include "interaction/selection.h"
#include "interaction/windows.h"
#include "platform/geometry.h"
#include "mechanics/hook_weight.h"
#include "mechanics/pressure_gauge.h"

namespace {

template <class R>
void move_to(R& r, int nx, int ny) {
    r.x = decltype(r.x)(nx);
    r.y = decltype(r.y)(ny);
}

template <class R>
void shift(R& r, int dX, int dY) {
    r.x += decltype(r.x)(dX);
    r.y += decltype(r.y)(dY);
}

// The block a container holds, by its content link; null for anything else
// or an index outside the block tables.
template <class Fn>
void with_content(Scene& s, int contentKind, int contentIndex, Fn fn) {
    if (contentKind == kind::StoneBlock && in_table(contentIndex)) fn(s.ShiKuai[contentIndex]);
    if (contentKind == kind::WoodBlock && in_table(contentIndex)) fn(s.MuKuai[contentIndex]);
}

// The rope-path code c(k) of a pulley block: the 32-bit field at offset
// 16 + 12 k of the record, i.e. subType for k = 0 and otherwise the code of
// path entry k - 1.
int rope_code(const HuaLunZuRecord& p, int k) { return k == 0 ? p.subType : p.ropePath[k - 1].code; }

}  // namespace

void carry_container_block(Scene& s, int containerKind, int containerIndex, int X, int Y) {
    const int dX = X - s.prevDragX, dY = Y - s.prevDragY;
    // A container holds at most one block: the first one found is it.
    for (int j = 0; j < kScanSlots; ++j) {
        auto& st = s.ShiKuai[j];
        if (st.containerKind == containerKind && st.containerIndex == containerIndex) {
            shift(st, dX, dY);
            break;
        }
        auto& wd = s.MuKuai[j];
        if (wd.containerKind == containerKind && wd.containerIndex == containerIndex) {
            shift(wd, dX, dY);
            break;
        }
    }
    s.prevDragX = X;
    s.prevDragY = Y;
}

void carry_balance_load(Scene& s, int X, int Y) {
    const int dX = X - s.prevDragX, dY = Y - s.prevDragY;
    // Weights on a pan keep panDx/panDy (relative to the balance); their
    // held position moves along so that the two stay together.
    for (auto& w : s.FaMa)
        if (w.outOfBox == 1) shift(w, dX, dY);
    for (const PanEntry* list : {s.TianPing.leftPan, s.TianPing.rightPan}) {
        for (int e = 0; e < 20; ++e) {
            const PanEntry& entry = list[e];
            if (entry.used == 0) continue;
            switch (entry.kind) {
                case kind::Beaker:
                    if (in_table(entry.index)) {
                        auto& b = s.ShaoBei[entry.index];
                        shift(b, dX, dY);
                        with_content(s, b.contentKind, b.contentIndex, [&](auto& blk) { shift(blk, dX, dY); });
                    }
                    break;
                case kind::Cup:
                    if (in_table(entry.index)) {
                        auto& c = s.JiaoBei[entry.index];
                        shift(c, dX, dY);
                        with_content(s, c.contentKind, c.contentIndex, [&](auto& blk) { shift(blk, dX, dY); });
                    }
                    break;
                case kind::StoneBlock:
                    if (in_table(entry.index)) shift(s.ShiKuai[entry.index], dX, dY);
                    break;
                case kind::WoodBlock:
                    if (in_table(entry.index)) shift(s.MuKuai[entry.index], dX, dY);
                    break;
                default: break;  // weights moved above
            }
        }
    }
    s.prevDragX = X;
    s.prevDragY = Y;
}

void take_off_hook(Scene& s, int slot) {
    auto& g = s.GouMa[slot];
    const int pi = g.parentIndex;
    switch (g.parentKind) {
        case kind::SpringScale:
            if (in_table(pi)) s.TanHuangCheng[pi].loadKind = s.TanHuangCheng[pi].loadIndex = 0;
            break;
        case kind::HookWeight:
            if (in_table(pi)) s.GouMa[pi].childKind = s.GouMa[pi].childIndex = 0;
            break;
        case kind::Lever:
            if (in_table(pi, int(std::size(s.GangGan.hooks)))) s.GangGan.hooks[pi] = HookSlot{0, 0};
            break;
        case kind::PulleyBlock:
            if (in_table(pi)) s.HuaLunZu[pi].loadKind = s.HuaLunZu[pi].loadIndex = 0;
            break;
        default: break;
    }
    g.parentKind = 0;
    g.parentIndex = 0;
}

bool move_rope_end(Scene& s, int slot, int Y) {
    auto& p = s.HuaLunZu[slot];
    // Only the vertical motion counts; an undone step falls back to whole pixels.
    const float oldDx = float(to_px(p.ropeEndDx));
    const float oldDy = float(to_px(p.ropeEndDy));
    const float oldDrop = float(to_px(p.loadDrop));
    const float ny = float(Y - s.dragOffsetY);
    const float d = p.ropeEndDy - ny;  // positive when the rope end goes up
    p.ropeEndDy = ny;

    bool undo = false;
    switch (p.type) {
        case 1:  // fixed pulley: the load goes down as much as the end goes up
            p.loadDrop += d;
            undo = p.loadDrop < 60 || p.loadDrop > 270;
            break;
        case 2:  // movable pulley: the load rises half as far
            p.loadDrop -= d * 0.5f;
            undo = p.loadDrop < 80 || p.loadDrop > 300;
            break;
        case 3: {
            // The segment code just before the one ending at the rope end
            // (code 4) says which way the load moves.
            int k = 0;
            while (k < 20 && rope_code(p, k + 1) != 4) ++k;
            const int c = rope_code(p, k);
            // A strand count of zero (or not a number) would throw the load
            // to infinity: such a document leaves the load where it is.
            const bool factorOk = std::isfinite(p.ropeFactor) && p.ropeFactor != 0;
            if (factorOk && c >= 1)
                p.loadDrop += d / p.ropeFactor;
            else if (factorOk && c < 0)
                p.loadDrop -= d / p.ropeFactor;
            undo = (p.topBlockType == 1 && p.loadDrop < 85) || (p.topBlockType == 2 && p.loadDrop < 120) ||
                   (c == 1 && p.ropeEndDy < 80) || (c == 2 && p.ropeEndDy < 120) ||
                   (c == -1 && p.loadDrop < p.ropeEndDy) || (c == -2 && p.loadDrop + 40 < p.ropeEndDy);
            break;
        }
        default: break;
    }
    if (undo) {
        p.loadDrop = oldDrop;
        p.ropeEndDx = oldDx;
        p.ropeEndDy = oldDy;
    }
    return !undo;
}

DragStep drag_selection(Scene& s, int X, int Y) {
    DragStep step;
    if (s.selKind == kind::None || s.mouseDown != 1) return step;
    step.active = true;
    const int nx = X - s.dragOffsetX, ny = Y - s.dragOffsetY;
    // Indexed kinds move only a slot inside their table.
    const int i = selected_slot(s);
    if (kind_table_slots(s.selKind) > 0 && i < 0) return step;

    switch (s.selKind) {
        case kind::Ruler: move_to(s.ZhiChi[i], nx, ny); break;
        case kind::SpringScale:
            move_to(s.TanHuangCheng[i], nx, ny);
            place_hook_weights(s);
            break;
        case kind::Cylinder:
            move_to(s.LiangTong[i], nx, ny);
            carry_container_block(s, kind::Cylinder, i, X, Y);
            break;
        case kind::Thermometer: move_to(s.WenDuJi[i], nx, ny); break;
        case kind::Gauge: move_to(s.LianTongQi[i], nx, ny); break;
        case kind::IronStand: move_to(s.TieJiaTai[i], nx, ny); break;
        case kind::Lever:
            move_to(s.GangGan, nx, ny);
            place_hook_weights(s);
            break;
        case kind::PulleyBlock:
            move_to(s.HuaLunZu[i], nx, ny);
            place_hook_weights(s);
            break;
        case kind::HookWeight:
            // Off its holder before it moves; a chain below it follows one
            // step behind, through its own links.
            take_off_hook(s, i);
            place_hook_weights(s);
            move_to(s.GouMa[i], nx, ny);
            break;
        case kind::Beaker:
            move_to(s.ShaoBei[i], nx, ny);
            carry_container_block(s, kind::Beaker, i, X, Y);
            break;
        case kind::Flask: move_to(s.ShaoPing[i], nx, ny); break;
        case kind::Lamp: move_to(s.JiuJingDeng[i], nx, ny); break;
        case kind::WoodBlock: move_to(s.MuKuai[i], nx, ny); break;
        case kind::StoneBlock: move_to(s.ShiKuai[i], nx, ny); break;
        case kind::Balloon: move_to(s.ReQiQiu[i], nx, ny); break;
        case kind::SubmarineTank: move_to(s.QianShuiTing, nx, ny); break;
        case kind::Barometer: move_to(s.QiYaJi, nx, ny); break;
        case kind::Stopwatch: move_to(s.Ting_Biao, nx, ny); break;
        case kind::Cup:
            move_to(s.JiaoBei[i], nx, ny);
            carry_container_block(s, kind::Cup, i, X, Y);
            break;
        case kind::GaugeProbe:
            s.LianTongQi[i].probeX = nx;
            s.LianTongQi[i].probeY = ny;
            step_pressure_gauges(s);
            break;
        case kind::MovingPicture: move_to(s.moving_obj[i], nx, ny); break;
        case kind::RopeEnd:
            move_rope_end(s, i, Y);
            step.sounds.add(sound::Enter);
            place_hook_weights(s);
            break;
        case kind::StillPicture: move_to(s.pic_obj[i], nx, ny); break;
        case kind::Balance:
            move_to(s.TianPing, nx, ny);
            carry_balance_load(s, X, Y);
            break;
        case kind::WeightBox: move_to(s.FaMaHe, nx, ny); break;
        case kind::Weight: move_to(s.FaMa[i], nx, ny); break;
        case kind::Rider: s.TianPing.riderPos = std::clamp(X - s.dragOffsetX, 0, 150); break;
        case kind::Nut: s.TianPing.nutPos = std::clamp(X - s.dragOffsetX, -15, 15); break;
        case kind::Chart: move_to(s.wen_du_card, nx, ny); break;
        case kind::StandRing: {
            auto& st = s.TieJiaTai[i];
            st.ringHeight = std::clamp(st.ringHeight + (s.prevDragY - Y), 50, 350);
            s.prevDragY = Y;
            break;
        }
        case kind::StandClamp: {
            auto& st = s.TieJiaTai[i];
            st.clampHeight = std::clamp(st.clampHeight + (s.prevDragY - Y), 50, 350);
            s.prevDragY = Y;
            break;
        }
        case kind::Annotation: move_to(s.zhu_shi[i], nx, ny); break;
        case kind::Submarine:
            s.QianShuiTing.subDx = std::clamp(nx, 7, 130);
            s.QianShuiTing.subDy = std::clamp(ny, 0, 172);
            break;
        default: break;
    }
    return step;
}
