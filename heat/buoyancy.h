#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "document/kinds.h"
#include "document/slots.h"
#include "document/vessels.h"
#include "document/records/stone_block.h"
#include "heat/beaker.h"
#include "heat/cylinder.h"

struct Scene;
struct Assets;
struct MuKuaiRecord;
struct ShiKuaiRecord;

// Shared by the container steps (cylinder, beaker, cup), the block steps and
// the drop rules: every container is a vertical prism of k ml per pixel of
// height above a fixed inner bottom line (document/vessels.h).
namespace buoyancy {

constexpr int kStoneSize = stone_size::kSize;
constexpr int kStoneHalf = stone_size::kHalf;

// The block inside a container, as the level sees it.
struct BlockInLiquid {
    double centreY;  // yb
    int height;      // hb, whole pixels
    double volume;   // Vb, ml
};

// Height of the surface above the inner bottom, in pixels, of V ml in a
// vessel of k ml per pixel whose inner bottom is at bottomLine.
//
//   liquid below the block:  V / k
//   block under the surface: (V + Vb) / k
//   surface at the block:    bottom + (V - k*bottom) / (k - Vb/hb)
//
// The last form has no answer when the block's cross-section Vb/hb is at
// least the vessel's k (a block as wide as the container, or one without
// height): the result is then empty and the caller keeps the previous level.
std::optional<double> liquid_level(double V, double k, double bottomLine, const BlockInLiquid* block);

// Liquid volume from mass; empty when the density is zero or the result is
// not a finite number, so that the update is skipped.
std::optional<float> volume_of(float mass, float density);

// Picture size of a wood block (0 x 0 when its picture is missing).
struct Size {
    int w = 0;
    int h = 0;
};
Size wood_size(const Assets& a, int slot);

// The block a container's content fields name. A link that names nothing
// valid (a kind other than 0, 16 and 17, a slot outside the table or not in
// use) is reported under faultKey with message, and counts as no block.
struct Content {
    int kind = kind::None;  // kind::None, kind::StoneBlock or kind::WoodBlock
    int index = 0;
};
Content content_of(Scene& s, const LiangTongRecord& c, std::uint32_t faultKey, std::string_view message);
Content content_of(Scene& s, const ShaoBeiRecord& c, std::uint32_t faultKey, std::string_view message);

// Sets `level` from `liquidVolume` and the block inside; keeps the previous
// level when it is undefined or the volume is not a finite number.
void update_level(const Scene& s, const Assets& a, LiangTongRecord& c, const VesselShape& v, Content content);
void update_level(const Scene& s, const Assets& a, ShaoBeiRecord& c, const VesselShape& v, Content content);

// Hold rules: keep a block within its container's walls and above its floor.
// A dropped stone is only kept between the walls.
void keep_stone_between_walls(ShiKuaiRecord& b, int containerX, const VesselShape& v);
void hold_stone_in_beaker(ShiKuaiRecord& b, const ShaoBeiRecord& c);
void hold_wood_in_beaker(MuKuaiRecord& b, const ShaoBeiRecord& c, Size sz);
void hold_stone_in_cylinder(ShiKuaiRecord& b, const LiangTongRecord& c);
// The cylinder's own step rests a wood block on h/2, the block step on (h+1)/2.
void hold_wood_in_cylinder(MuKuaiRecord& b, const LiangTongRecord& c, Size sz, bool roundUpFloor);
void hold_stone_in_cup(ShiKuaiRecord& b, const ShaoBeiRecord& c);
void hold_wood_in_cup(MuKuaiRecord& b, const ShaoBeiRecord& c, Size sz);

}  // namespace buoyancy

// Fault sources of the level, block and pouring steps (see fault_key).
namespace fault_source {
constexpr int CylinderContent = 4604;
constexpr int BeakerContent = 4612;
constexpr int CupContent = 4633;
constexpr int WoodContainer = 4616;
constexpr int StoneContainer = 4617;
}  // namespace fault_source

// The messages of a bad link, by the container holding the block.
namespace link_message {
constexpr std::string_view Beaker = "烧杯中关联数据错误!";
constexpr std::string_view Cup = "溢水杯中关联数据错误!";
constexpr std::string_view Other = "数据有错!";
}  // namespace link_message
