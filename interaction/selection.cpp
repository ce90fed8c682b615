/*
 * Turns a hit into the scene's current selection and answers which table slot is selected.
 * kind_table_slots decides whether a kind is indexed, and both other functions rest on it:
 * select_hit to reject a bad slot before reading a table, selected_slot to tell whether selIndex
 * means anything. The selection lives in the scene as selKind, selIndex and the drag offsets, each
 * offset being the pointer position less an anchor of the grasped object.
 */
#include "interaction/selection.h"

#include "document/scene.h"
#include "interaction/hit_test.h"
#include "interaction/windows.h"
#include "platform/geometry.h"

namespace {
// Pointer minus anchor: with X 130 and ax 100 the offset is 30, and a later pointer at 150 less 30
// puts the anchor at 120, so the object doesn't jump to the pointer when grasped.
void offsets_from(Scene& s, int X, int Y, int ax, int ay) {
    s.dragOffsetX = X - ax;
    s.dragOffsetY = Y - ay;
}
// Chosen for records with float coordinates; the difference is taken in float first and converted
// by to_px once.
void offsets_from(Scene& s, int X, int Y, float ax, float ay) {
    s.dragOffsetX = to_px(float(X) - ax);
    s.dragOffsetY = to_px(float(Y) - ay);
}
}  // namespace

int kind_table_slots(int code) {
    switch (code) {
        case kind::Ruler:
        case kind::SpringScale:
        case kind::Cylinder:
        case kind::Thermometer:
        case kind::Gauge:
        case kind::IronStand:
        case kind::PulleyBlock:
        case kind::HookWeight:
        case kind::Beaker:
        case kind::Flask:
        case kind::Lamp:
        case kind::WoodBlock:
        case kind::StoneBlock:
        case kind::Balloon:
        case kind::Cup:
        case kind::GaugeProbe:
        case kind::RopeEnd:
        case kind::StandRing:
        case kind::StandClamp: return kSlots;
        case kind::MovingPicture: return kMovingSlots;
        case kind::StillPicture: return kStillSlots;
        case kind::Weight: return kWeights;
        case kind::Annotation: return kAnnotationSlots;
        // A result of 0 also means "not indexed" to the callers, so a new kind with a table must
        // be listed above or its slot will be neither checked nor stored.
        default: return 0;
    }
}

int selected_slot(const Scene& s) {
    // selIndex may be left over from an earlier selection when the present kind is a single
    // record, so the kind is tested before the index.
    const int n = kind_table_slots(s.selKind);
    return (n > 0 && s.selIndex >= 0 && s.selIndex < n) ? s.selIndex : -1;
}

void select_hit(Scene& s, const Hit& h, int X, int Y) {
    // Cleared first, so a rejected hit drops the old selection too. selIndex and the offsets then
    // keep their old values and mean nothing while selKind is None.
    s.selKind = kind::None;
    const int tableSlots = kind_table_slots(h.code);
    // An indexed hit must name a slot of its table; anything else selects nothing.
    if (h.code == kind::None || (tableSlots > 0 && (h.slot < 0 || h.slot >= tableSlots))) return;
    s.selKind = h.code;
    if (tableSlots > 0) s.selIndex = h.slot;
    // Checked only for indexed kinds; the cases of single records must not use i.
    const int i = h.slot;
    switch (h.code) {
        case kind::Ruler: offsets_from(s, X, Y, s.ZhiChi[i].x, s.ZhiChi[i].y); break;
        case kind::SpringScale: offsets_from(s, X, Y, s.TanHuangCheng[i].x, s.TanHuangCheng[i].y); break;
        case kind::Cylinder: offsets_from(s, X, Y, s.LiangTong[i].x, s.LiangTong[i].y); break;
        case kind::Thermometer: offsets_from(s, X, Y, s.WenDuJi[i].x, s.WenDuJi[i].y); break;
        case kind::Gauge: offsets_from(s, X, Y, s.LianTongQi[i].x, s.LianTongQi[i].y); break;
        case kind::IronStand: offsets_from(s, X, Y, s.TieJiaTai[i].x, s.TieJiaTai[i].y); break;
        case kind::Lever: offsets_from(s, X, Y, s.GangGan.x, s.GangGan.y); break;
        case kind::PulleyBlock: offsets_from(s, X, Y, s.HuaLunZu[i].x, s.HuaLunZu[i].y); break;
        case kind::HookWeight: offsets_from(s, X, Y, s.GouMa[i].x, s.GouMa[i].y); break;
        case kind::Beaker: offsets_from(s, X, Y, s.ShaoBei[i].x, s.ShaoBei[i].y); break;
        case kind::Flask: offsets_from(s, X, Y, s.ShaoPing[i].x, s.ShaoPing[i].y); break;
        case kind::Lamp: offsets_from(s, X, Y, s.JiuJingDeng[i].x, s.JiuJingDeng[i].y); break;
        case kind::WoodBlock: offsets_from(s, X, Y, s.MuKuai[i].x, s.MuKuai[i].y); break;
        case kind::StoneBlock: offsets_from(s, X, Y, s.ShiKuai[i].x, s.ShiKuai[i].y); break;
        case kind::Balloon: offsets_from(s, X, Y, s.ReQiQiu[i].x, s.ReQiQiu[i].y); break;
        case kind::SubmarineTank: offsets_from(s, X, Y, s.QianShuiTing.x, s.QianShuiTing.y); break;
        case kind::Barometer: offsets_from(s, X, Y, s.QiYaJi.x, s.QiYaJi.y); break;
        case kind::Stopwatch: offsets_from(s, X, Y, s.Ting_Biao.x, s.Ting_Biao.y); break;
        case kind::Cup: offsets_from(s, X, Y, s.JiaoBei[i].x, s.JiaoBei[i].y); break;
        // The probe shares slot i with its gauge but has a position of its own, so the offsets are
        // taken from that.
        case kind::GaugeProbe: offsets_from(s, X, Y, s.LianTongQi[i].probeX, s.LianTongQi[i].probeY); break;
        case kind::MovingPicture: offsets_from(s, X, Y, s.moving_obj[i].x, s.moving_obj[i].y); break;
        case kind::RopeEnd:
            // Relative to the stored offsets, not to the drawn handle: the
            // drag writes the pointer minus this straight into ropeEndDy.
            offsets_from(s, X, Y, s.HuaLunZu[i].ropeEndDx, s.HuaLunZu[i].ropeEndDy);
            break;
        case kind::StillPicture: offsets_from(s, X, Y, s.pic_obj[i].x, s.pic_obj[i].y); break;
        case kind::Balance: offsets_from(s, X, Y, s.TianPing.x, s.TianPing.y); break;
        case kind::WeightBox: offsets_from(s, X, Y, s.FaMaHe.x, s.FaMaHe.y); break;
        case kind::Weight: {
            auto& w = s.FaMa[i];
            if (h.weightFromBox) {
                // Must run before the offsets are taken, as it moves the weight. For weight 0 with
                // the box at x 100 and slotDx 10, x becomes 100 + 10 + 25 = 135, about the middle
                // of its 52 px wide slot.
                w.x = s.FaMaHe.x + s.FaMaHe.slotDx[i] + kBoxTakeOutDx[i];
                w.y = s.FaMaHe.y + s.FaMaHe.slotDy[i];
                w.outOfBox = 1;
            }
            offsets_from(s, X, Y, w.x, w.y);
            break;
        }
        // The rider and the nut have a horizontal position only; dragOffsetY keeps its former
        // value and has no meaning for them.
        case kind::Rider: s.dragOffsetX = X - s.TianPing.riderPos; break;
        case kind::Nut: s.dragOffsetX = X - s.TianPing.nutPos; break;
        case kind::Chart: offsets_from(s, X, Y, s.wen_du_card.x, s.wen_du_card.y); break;
        case kind::StandRing:
        case kind::StandClamp: break;  // they follow the pointer's vertical steps
        case kind::Annotation: offsets_from(s, X, Y, s.zhu_shi[i].x, s.zhu_shi[i].y); break;
        case kind::Submarine: offsets_from(s, X, Y, s.QianShuiTing.subDx, s.QianShuiTing.subDy); break;
        default: break;
    }
}
