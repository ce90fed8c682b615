#include "heat/levels.h"

#include <cmath>

#include "render/assets.h"
#include "document/scene.h"
#include "heat/buoyancy.h"

namespace buoyancy {

std::optional<double> liquid_level(double V, double k, double bottomLine, const BlockInLiquid* block) {
    const double free = V / k;
    if (block == nullptr) return free;
    // Picture halves are whole pixels.
    const int half = block->height / 2;
    const double bottomHeight = bottomLine - (block->centreY + half);
    const double topHeight = bottomLine - (block->centreY - half);
    if (free < bottomHeight) return free;
    const double covered = (V + block->volume) / k;
    if (free > topHeight) return covered;
    // The surface stands within the block's height: the liquid there has
    // the cross-section left beside the block.
    if (block->height <= 0) return std::nullopt;
    const double beside = k - block->volume / block->height;
    if (!(beside > 0)) return std::nullopt;
    const double level = bottomHeight + (V - k * bottomHeight) / beside;
    return level > topHeight ? covered : level;
}

std::optional<float> volume_of(float mass, float density) {
    if (density == 0.0f) return std::nullopt;
    const float v = mass / density;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

Size wood_size(const Assets& a, int slot) {
    if (!in_table(slot) || !a.MuKuaiPictures[slot]) return {};
    return {a.MuKuaiPictures[slot]->width(), a.MuKuaiPictures[slot]->height()};
}

namespace {

template <class C>
Content content_impl(Scene& s, const C& c, std::uint32_t faultKey, std::string_view message) {
    const int i = c.contentIndex;
    switch (c.contentKind) {
    case kind::None:
        return {};
    case kind::StoneBlock:
        if (in_table(i) && s.ShiKuai[i].used != 0) return {kind::StoneBlock, i};
        break;
    case kind::WoodBlock:
        if (in_table(i) && s.MuKuai[i].used != 0) return {kind::WoodBlock, i};
        break;
    default:
        break;
    }
    s.report_fault(faultKey, message);
    return {};
}

template <class C>
void update_level_impl(const Scene& s, const Assets& a, C& c, const VesselShape& v, Content content) {
    if (!std::isfinite(c.liquidVolume)) return;
    BlockInLiquid block{};
    const BlockInLiquid* inside = nullptr;
    int bottomDy = v.bottom;
    if (content.kind == kind::StoneBlock) {
        const ShiKuaiRecord& b = s.ShiKuai[content.index];
        block = {b.y, kStoneSize, b.volume};
        inside = &block;
    } else if (content.kind == kind::WoodBlock) {
        const MuKuaiRecord& b = s.MuKuai[content.index];
        block = {b.y, wood_size(a, content.index).h, b.volume};
        inside = &block;
        bottomDy = v.woodBottom;
    }
    const auto level = liquid_level(c.liquidVolume, v.mlPerPixel, double(c.y) + bottomDy, inside);
    if (level && std::isfinite(*level)) c.level = float(*level);
}

}  // namespace

Content content_of(Scene& s, const LiangTongRecord& c, std::uint32_t faultKey, std::string_view message) {
    return content_impl(s, c, faultKey, message);
}
Content content_of(Scene& s, const ShaoBeiRecord& c, std::uint32_t faultKey, std::string_view message) {
    return content_impl(s, c, faultKey, message);
}
void update_level(const Scene& s, const Assets& a, LiangTongRecord& c, const VesselShape& v, Content content) {
    update_level_impl(s, a, c, v, content);
}
void update_level(const Scene& s, const Assets& a, ShaoBeiRecord& c, const VesselShape& v, Content content) {
    update_level_impl(s, a, c, v, content);
}

// Hold rules. Positions are float centres; the halves of the wood picture
// are whole pixels. The stone's half is folded into a wall offset first, so
// that a document's x or y takes a single addition: near the int range a
// second one could overflow where the single one does not.

void keep_stone_between_walls(ShiKuaiRecord& b, int cx, const VesselShape& v) {
    if (b.x - kStoneHalf < float(cx + v.wallLeft)) b.x = float(cx + (v.wallLeft + kStoneHalf));
    if (b.x + kStoneHalf > float(cx + v.wallRight)) b.x = float(cx + (v.wallRight - kStoneHalf));
}

namespace {

void keep_wood_between_walls(MuKuaiRecord& b, int cx, const VesselShape& v, Size sz) {
    const int hw = sz.w / 2;
    if (b.x - hw < float(cx + v.wallLeft)) b.x = float(cx + v.wallLeft + hw);
    if (b.x + hw > float(cx + v.wallRight)) b.x = float(cx + v.wallRight - hw);
}

// A stone rests on the bottom; a wood block on the bottom with its lower half
// taken rounded up.
void rest_stone_on_bottom(ShiKuaiRecord& b, int cy, const VesselShape& v) {
    if (b.y + kStoneHalf > float(cy + v.bottom)) b.y = float(cy + (v.bottom - kStoneHalf));
}

void rest_wood_on_bottom(MuKuaiRecord& b, int cy, const VesselShape& v, Size sz) {
    if (b.y + sz.h / 2 > float(cy + v.woodBottom)) b.y = float(cy + v.woodBottom - (sz.h + 1) / 2);
}

}  // namespace

void hold_stone_in_beaker(ShiKuaiRecord& b, const ShaoBeiRecord& c) {
    keep_stone_between_walls(b, c.x, vessel::beaker);
    rest_stone_on_bottom(b, c.y, vessel::beaker);
}

void hold_wood_in_beaker(MuKuaiRecord& b, const ShaoBeiRecord& c, Size sz) {
    keep_wood_between_walls(b, c.x, vessel::beaker, sz);
    rest_wood_on_bottom(b, c.y, vessel::beaker, sz);
}

// The cylinder holds a stone by its centre, not by its lower edge.
void hold_stone_in_cylinder(ShiKuaiRecord& b, const LiangTongRecord& c) {
    const VesselShape& v = vessel::cylinder;
    keep_stone_between_walls(b, c.x, v);
    if (b.y > float(c.y + (v.bottom - kStoneHalf))) b.y = float(c.y + (v.bottom - kStoneHalf));
}

void hold_wood_in_cylinder(MuKuaiRecord& b, const LiangTongRecord& c, Size sz, bool roundUpFloor) {
    const VesselShape& v = vessel::cylinder;
    keep_wood_between_walls(b, c.x, v, sz);
    if (roundUpFloor) {
        rest_wood_on_bottom(b, c.y, v, sz);
    } else {
        const int hh = sz.h / 2;
        if (b.y + hh > float(c.y + v.woodBottom)) b.y = float(c.y + v.woodBottom - hh);
    }
}

void hold_stone_in_cup(ShiKuaiRecord& b, const ShaoBeiRecord& c) {
    keep_stone_between_walls(b, c.x, vessel::cup);
    rest_stone_on_bottom(b, c.y, vessel::cup);
}

void hold_wood_in_cup(MuKuaiRecord& b, const ShaoBeiRecord& c, Size sz) {
    keep_wood_between_walls(b, c.x, vessel::cup, sz);
    rest_wood_on_bottom(b, c.y, vessel::cup, sz);
}

}  // namespace buoyancy

using namespace buoyancy;

// The beaker's part of the level step (the heat step has set liquidVolume;
// the brim stays with the heat step): hold the block, then the level.
void update_beaker_level(Scene& s, const Assets& a, int slot) {
    if (!in_table(slot)) return;
    ShaoBeiRecord& c = s.ShaoBei[slot];
    const Content content =
        content_of(s, c, fault_key(fault_source::BeakerContent, slot), link_message::Beaker);
    if (content.kind == kind::StoneBlock) hold_stone_in_beaker(s.ShiKuai[content.index], c);
    if (content.kind == kind::WoodBlock)
        hold_wood_in_beaker(s.MuKuai[content.index], c, wood_size(a, content.index));
    update_level(s, a, c, vessel::beaker, content);
}

namespace {

// The container a block's own fields name, with its geometry; null (and the
// fault reported) when the link names nothing valid.
struct Holder {
    const VesselShape* vessel = nullptr;
    ShaoBeiRecord* beakerOrCup = nullptr;
    LiangTongRecord* cylinder = nullptr;
    float level = 0, liquidVolume = 0, density = 0;
};

Holder holder_of(Scene& s, int containerKind, int containerIndex, std::uint32_t faultKey) {
    Holder h;
    const int i = containerIndex;
    switch (containerKind) {
    case kind::None:
    case kind::OnPan:
        return h;
    case kind::Beaker:
        if (in_table(i) && used(s.ShaoBei[i])) {
            h.vessel = &vessel::beaker;
            h.beakerOrCup = &s.ShaoBei[i];
        } else {
            s.report_fault(faultKey, link_message::Beaker);
        }
        break;
    case kind::Cup:
        if (in_table(i) && used(s.JiaoBei[i])) {
            h.vessel = &vessel::cup;
            h.beakerOrCup = &s.JiaoBei[i];
        } else {
            s.report_fault(faultKey, link_message::Cup);
        }
        break;
    case kind::Cylinder:
        if (in_table(i) && used(s.LiangTong[i])) {
            h.vessel = &vessel::cylinder;
            h.cylinder = &s.LiangTong[i];
        } else {
            s.report_fault(faultKey, link_message::Other);
        }
        break;
    default:
        s.report_fault(faultKey, link_message::Other);
        break;
    }
    if (h.beakerOrCup) {
        h.level = h.beakerOrCup->level;
        h.liquidVolume = h.beakerOrCup->liquidVolume;
        h.density = h.beakerOrCup->liquid.density;
    } else if (h.cylinder) {
        h.level = h.cylinder->level;
        h.liquidVolume = h.cylinder->liquidVolume;
        h.density = h.cylinder->liquid.density;
    }
    return h;
}

// Weight against buoyancy, in newtons from grams as the scene counts them:
// W = g m, F = g rho D with D = (level - V/k) k the millilitres the block
// displaces. The block sinks by 0.1 px per unit of excess weight and rises
// by 0.05 px per unit of excess buoyancy, so it settles where F = W.
template <class B>
void sink_or_float(const Scene& s, B& b, const Holder& h) {
    const double k = h.vessel->mlPerPixel;
    const double W = double(s.gravity) * b.mass;
    const double D = (double(h.level) - h.liquidVolume / k) * k;
    const double F = D * s.gravity * h.density;
    if (!std::isfinite(W) || !std::isfinite(F)) return;
    if (W > F)
        b.y = float(b.y + 0.1 * (W - F));
    else if (W < F)
        b.y = float(b.y - 0.05 * (F - W));
}

}  // namespace

void step_wood_blocks(Scene& s, const Assets& a) {
    const int n = used_count(s.MuKuai, [](const MuKuaiRecord& r) { return r.used != 0; });
    for (int i = 0; i < n; ++i) {
        MuKuaiRecord& b = s.MuKuai[i];
        const Holder h = holder_of(s, b.containerKind, b.containerIndex,
                                   fault_key(fault_source::WoodContainer, i));
        if (!h.vessel) continue;
        s.sceneChanged = 1;
        sink_or_float(s, b, h);
        const Size sz = wood_size(a, i);
        if (b.containerKind == kind::Beaker) hold_wood_in_beaker(b, *h.beakerOrCup, sz);
        if (b.containerKind == kind::Cup) hold_wood_in_cup(b, *h.beakerOrCup, sz);
        if (b.containerKind == kind::Cylinder) hold_wood_in_cylinder(b, *h.cylinder, sz, true);
    }
}

void step_stones(Scene& s, const Assets&) {
    const int n = used_count(s.ShiKuai, [](const ShiKuaiRecord& r) { return r.used != 0; });
    for (int i = 0; i < n; ++i) {
        ShiKuaiRecord& b = s.ShiKuai[i];
        const Holder h = holder_of(s, b.containerKind, b.containerIndex,
                                   fault_key(fault_source::StoneContainer, i));
        if (!h.vessel) continue;
        s.sceneChanged = 1;
        sink_or_float(s, b, h);
        if (b.containerKind == kind::Beaker) hold_stone_in_beaker(b, *h.beakerOrCup);
        if (b.containerKind == kind::Cup) hold_stone_in_cup(b, *h.beakerOrCup);
        if (b.containerKind == kind::Cylinder) hold_stone_in_cylinder(b, *h.cylinder);
    }
}
