#include "document/scene_size.h"

#include <algorithm>
#include <cmath>

#include "document/scene.h"
#include "document/vessels.h"
#include "platform/geometry.h"

namespace {

// The right and bottom edges seen so far; boxes are x1..x2-1 as frames are.
struct Extent {
    int right = 0;
    int bottom = 0;
    void add(const Rect& r) {
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    void add(const RectF& r) { add(to_px(r)); }
    void add(int x, int y, const VesselBox& b) { add(Rect{x + b.left, y + b.top, x + b.right, y + b.bottom}); }
};

// The slots a scan visits: the leading slots in use, as the drawing and the
// hit tests take them.
template <class T, class Used, class Fn>
void each_used(const T& table, Used used, int limit, Fn fn) {
    const int n = used_count(table, used, limit);
    for (int i = 0; i < n; ++i) fn(table[std::size_t(i)], i);
}

constexpr auto kUsedField = [](const auto& r) { return r.used != 0; };
constexpr auto kOwnUsed = [](const auto& r) { return used(r); };

PictureSize picture_at(std::span<const PictureSize> sizes, int slot) {
    return slot < int(sizes.size()) ? sizes[std::size_t(slot)] : PictureSize{};
}

}  // namespace

SceneSize scene_extent(const Scene& s, const ExtentPictures& pictures) {
    Extent e;
    each_used(s.ZhiChi, kUsedField, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.ShaoBei, kOwnUsed, kScanSlots, [&](const ShaoBeiRecord& r, int) {
        e.add(r.x, r.y, r.state == 2 ? vessel::beaker.tipped : vessel::beaker.picture);
    });
    each_used(s.LiangTong, kOwnUsed, kScanSlots, [&](const LiangTongRecord& r, int) {
        e.add(r.x, r.y, r.state == 2 ? vessel::cylinder.tipped : vessel::cylinder.picture);
    });
    each_used(s.JiaoBei, kOwnUsed, kScanSlots, [&](const JiaoBeiRecord& r, int) { e.add(r.x, r.y, vessel::cup.picture); });
    each_used(s.ShaoPing, kOwnUsed, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.WenDuJi, kOwnUsed, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.JiuJingDeng, kOwnUsed, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.TieJiaTai, kOwnUsed, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.HuaLunZu, kOwnUsed, kScanSlots, [&](const auto& r, int) {
        if (const auto box = bounds(r)) e.add(*box);
    });
    each_used(s.ReQiQiu, kUsedField, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.ShiKuai, kUsedField, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.TanHuangCheng, kUsedField, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.GouMa, kUsedField, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.LianTongQi, kUsedField, kScanSlots, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.MuKuai, kUsedField, kScanSlots, [&](const MuKuaiRecord& r, int i) {
        const PictureSize z = picture_at(pictures.wood, i);
        e.add(bounds(r, z.width, z.height));
    });
    each_used(s.zhu_shi, kUsedField, kAnnotationScan, [&](const auto& r, int) { e.add(bounds(r)); });
    each_used(s.pic_obj, kUsedField, kStillScan, [&](const PicObjRecord& r, int i) {
        const PictureSize z = picture_at(pictures.still, i);
        e.add(bounds(r, z.width, z.height));
    });
    each_used(s.moving_obj, kUsedField, kMovingScan, [&](const MovingObjRecord& r, int i) {
        const PictureSize z = picture_at(pictures.moving, i);
        e.add(bounds(r, z.width, z.height));
    });
    if (s.QiYaJi.used == 1) e.add(bounds(s.QiYaJi));
    if (s.QianShuiTing.used == 1) e.add(bounds(s.QianShuiTing));
    if (s.Ting_Biao.used == 1) e.add(bounds(s.Ting_Biao));
    if (s.wen_du_card.used == 1) e.add(bounds(s.wen_du_card));
    // The kinds without a frame, as their kit pictures lie: the balance from
    // the left pan to the right one and from the column's top to the base's
    // foot (the weights lie on its pans or in their box), the weight box,
    // and the lever from its post to its stand's foot with the beam, centred
    // on (x, y - 117), turned by its angle.
    const TianPingRecord& b = s.TianPing;
    if (b.used == 1) e.add(Rect{b.x - 185, b.y - 142, b.x + 186, b.y + 100});
    const FaMaHeRecord& box = s.FaMaHe;
    if (box.used == 1) e.add(Rect{box.x - 91, box.y - 48, box.x + 93, box.y + 50});
    const GangGanRecord& lv = s.GangGan;
    if (lv.used == 1) {
        e.add(Rect{lv.x - 174, lv.y - 141, lv.x + 174, lv.y + 144});
        const double turn = std::isfinite(lv.beamAngle) && std::fabs(lv.beamAngle) < 360 ? std::trunc(lv.beamAngle) : 0;
        const double a = std::fabs(turn) * 3.14159265358979323846 / 180;
        // Half the turned beam's box, a pixel begun counting whole (the
        // rounding of cos 90° is not one).
        auto half = [](double v) { return to_px(std::ceil(v - 1e-6)); };
        const int hw = half(244 * std::fabs(std::cos(a)) + 15 * std::fabs(std::sin(a)));
        const int hh = half(244 * std::fabs(std::sin(a)) + 15 * std::fabs(std::cos(a)));
        e.add(Rect{lv.x - hw, lv.y - 117 - hh, lv.x + hw, lv.y - 117 + hh});
    }
    return SceneSize{std::clamp(e.right, kMinExtent.width, kMaxSceneSide),
                     std::clamp(e.bottom, kMinExtent.height, kMaxSceneSide)};
}
