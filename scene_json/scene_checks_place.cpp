/*
 * Examines a loaded scene for apparatus that stands where it has no effect, cannot stay where it
 * is written, or is drawn over or cut off, and reports each finding through warn. Three entry
 * points do the work: check_layout sets apparatus against apparatus, check_annotations looks at
 * line spacing, and check_canvas_size compares boxes and text with a given width and height.
 * Cylinders, beakers and cups are first brought into one Vessel view, so level, pouring and
 * overlap rules are written once. The position checks run the model's steps on copies of the
 * derived scene and compare the result with the scene as written, which itself stays unchanged.
 */
#include "scene_json/scene_checks_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "scene_json/picture_kit.h"
#include "document/vessels.h"
#include "heat/buoyancy.h"
#include "heat/cup.h"
#include "heat/cylinder.h"
#include "heat/heating.h"
#include "heat/levels.h"
#include "mechanics/balance.h"
#include "mechanics/hook_chain.h"
#include "mechanics/hook_weight.h"
#include "mechanics/lever.h"
#include "mechanics/spring_scale.h"
#include "platform/gbk.h"
#include "platform/geometry.h"
#include "platform/text.h"

using namespace scene_file_internal;
using namespace scene_checks;

// ---------------------------------------------------------------------------
// Apparatus placed where the player does not combine it as meant, objects
// outside the scene, and annotations that do not print as meant.

namespace {

std::string at(double x, double y) { return "(" + number(x) + ", " + number(y) + ")"; }

std::string ambient(const Scene& s) { return number(s.ambientTemperature) + " °C"; }

// Passes a caller's own test of a live record on to used_count. The loops in object_boxes then
// walk slots 0 to count - 1, so they rely on the live records standing at the front of the table.
template <class T, class Used>
int live(const T& table, Used inUse) {
    return used_count(table, inUse);
}
constexpr auto kUsed = [](const auto& r) { return r.used != 0; };

// A container as the level, pouring and drop rules see it.
struct Vessel {
    const char* table;
    int slot;
    // Kinds are told apart by this address, so it must point at the shared vessel::beaker,
    // vessel::cup or vessel::cylinder object itself. A copy with equal fields would be named a
    // measuring cylinder by what().
    const VesselShape* shape;
    const ShaoBeiRecord* beaker;   // a beaker or a cup
    const LiangTongRecord* cylinder;
    // vessels() sets exactly one of beaker and cylinder. These accessors test beaker and otherwise
    // dereference cylinder, so a Vessel built with both null cannot be read.
    std::int32_t state() const { return beaker ? beaker->state : cylinder->state; }
    int x() const { return beaker ? beaker->x : cylinder->x; }
    int y() const { return beaker ? beaker->y : cylinder->y; }
    float mass() const { return beaker ? beaker->liquidMass : cylinder->liquidMass; }
    const LiquidProps& liquid() const { return beaker ? beaker->liquid : cylinder->liquid; }
    std::int32_t contentKind() const { return beaker ? beaker->contentKind : cylinder->contentKind; }
    std::int32_t contentIndex() const { return beaker ? beaker->contentIndex : cylinder->contentIndex; }
    std::string name() const { return slot_path(table, slot); }
    std::string what() const {
        return shape == &vessel::beaker ? "beaker" : shape == &vessel::cup ? "overflow cup" : "measuring cylinder";
    }
    // The walls from the picture's top to the inner bottom: where nothing else fits.
    Rect body() const {
        // A tilted container (state 2) has no upright walls to go by, so its whole tipped box
        // counts as the space it takes.
        if (state() == 2) return {x() + shape->tipped.left, y() + shape->tipped.top, x() + shape->tipped.right,
                                  y() + shape->tipped.bottom};
        return {x() + shape->wallLeft, y() + shape->picture.top, x() + shape->wallRight, y() + shape->bottom};
    }
    // The box as drawn, used for the scene's edges. body() is the one for overlaps, because it
    // stops at the walls and the inner bottom.
    Rect picture() const {
        const VesselBox& b = state() == 2 ? shape->tipped : shape->picture;
        return {x() + b.left, y() + b.top, x() + b.right, y() + b.bottom};
    }
    // Open on all four sides: a point exactly on the edge of the mouth is not held by it.
    bool mouth_holds(int px, int py) const {
        const VesselBox& m = shape->mouth;
        return x() + m.left < px && px < x() + m.right && y() + m.top < py && py < y() + m.bottom;
    }
};

// The containers the player scans: cylinders, beakers, cups, as pouring
// looks for a target.
std::vector<Vessel> vessels(const Scene& s) {
    // The entries point into s, so s must outlive the vector. The order cylinders, beakers, cups
    // carries meaning: check_pours takes the first container that accepts the liquid, and
    // check_overlaps reports the later one of a pair.
    std::vector<Vessel> v;
    for (int i = 0; i < used_count(s.LiangTong); ++i)
        v.push_back({"cylinders", i, &vessel::cylinder, nullptr, &s.LiangTong[std::size_t(i)]});
    for (int i = 0; i < used_count(s.ShaoBei); ++i)
        v.push_back({"beakers", i, &vessel::beaker, &s.ShaoBei[std::size_t(i)], nullptr});
    // Cups share the beaker's record type and so fill the beaker pointer too. Only the shape tells
    // the two apart, which is why code meant for beakers alone must compare shape as well.
    for (int i = 0; i < used_count(s.JiaoBei); ++i)
        v.push_back({"cups", i, &vessel::cup, &s.JiaoBei[std::size_t(i)], nullptr});
    return v;
}

// The block a container's fields name, when the link holds at its end.
std::optional<buoyancy::BlockInLiquid> block_inside(const SceneFile& sf, const Vessel& v, int* bottomDy) {
    const Scene& s = sf.scene;
    const int i = v.contentIndex();
    *bottomDy = v.shape->bottom;
    // bottomDy has been set before this return, so level_for can use it whether or not a block is
    // found. The index is tested here before it reaches a table.
    if (!in_table(i)) return std::nullopt;
    if (v.contentKind() == kind::StoneBlock && s.ShiKuai[std::size_t(i)].used != 0) {
        const auto& b = s.ShiKuai[std::size_t(i)];
        return buoyancy::BlockInLiquid{b.y, buoyancy::kStoneSize, b.volume};
    }
    // Wood differs from stone in two ways: it rests at its own bottom offset, and its height comes
    // from its picture instead of a fixed size.
    if (v.contentKind() == kind::WoodBlock && s.MuKuai[std::size_t(i)].used != 0) {
        const auto& b = s.MuKuai[std::size_t(i)];
        *bottomDy = v.shape->woodBottom;
        return buoyancy::BlockInLiquid{b.y, wood_picture_size(sf, i).h, b.volume};
    }
    return std::nullopt;
}

// The level the container steps compute for a mass of liquid.
std::optional<double> level_for(const SceneFile& sf, const Vessel& v, float mass) {
    // The mass is a parameter and not v.mass() so that check_brims can ask for the level of masses
    // the container does not hold. Where no volume can be had from the mass and density, there is
    // no level either.
    const auto volume = buoyancy::volume_of(mass, v.liquid().density);
    if (!volume) return std::nullopt;
    int bottomDy = 0;
    const auto block = block_inside(sf, v, &bottomDy);
    // The optional block becomes a pointer, null when the container holds none. It points at the
    // local above, which lives until the call is done.
    return buoyancy::liquid_level(*volume, v.shape->mlPerPixel, double(v.y()) + bottomDy, block ? &*block : nullptr);
}

// Liquid the player does not mix into a container that holds another.
bool takes_liquid(const Vessel& from, const Vessel& into) {
    // A container with a thousandth of a gram or less counts as empty and takes a liquid of
    // another kind.
    return into.liquid().liquidId == from.liquid().liquidId || into.mass() <= 0.001f;
}

// ---------------------------------------------------------------------------
// Thermometers.

void check_thermometers(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    const VesselShape& v = vessel::beaker;
    const int beakers = used_count(s.ShaoBei);
    for (int i = 0; i < used_count(s.WenDuJi); ++i) {
        const WenDuJiRecord& t = s.WenDuJi[std::size_t(i)];
        // The bulb is 177 px below the thermometer's y, in the column of its x. The tests below
        // use this point, not the record's own position.
        const int bx = t.x, by = t.y + 177;
        // The liquid rises one pixel per gram from the bulb bottom, with both ends excluded. With
        // that bottom at y = 300 and 120 g, a bulb row from 181 to 299 reads. With 0 g the range
        // is empty, so an empty beaker never reads.
        auto reads = [&](const ShaoBeiRecord& b) {
            return b.state != 2 && b.x + v.bulbLeft < bx && bx < b.x + v.bulbRight &&
                   b.y + v.bulbBottom - b.liquidMass < by && by < b.y + v.bulbBottom;
        };
        bool inLiquid = false;
        for (int j = 0; j < beakers && !inLiquid; ++j) inLiquid = reads(s.ShaoBei[std::size_t(j)]);
        if (inLiquid) continue;
        // The beaker it was meant for: its picture holds the bulb, give or take
        // 100 px to the side and 200 px above.
        int near = -1;
        // Starts at the largest long so that the first beaker in reach is taken. The strict
        // comparison below then keeps the earlier slot when two are equally near.
        long best = std::numeric_limits<long>::max();
        for (int j = 0; j < beakers; ++j) {
            const ShaoBeiRecord& b = s.ShaoBei[std::size_t(j)];
            if (!(b.x + v.picture.left - 100 <= bx && bx <= b.x + v.picture.right + 100 &&
                  b.y + v.picture.top - 200 <= by && by <= b.y + v.picture.bottom))
                continue;
            // Sideways and vertical distances are added instead of taking the straight line. The
            // vertical part counts from the liquid's bottom, where the bulb belongs, not from the
            // beaker's y.
            const long dist = long(std::abs(bx - b.x)) + long(std::abs(by - (b.y + v.bulbBottom)));
            if (dist < best) best = dist, near = j;
        }
        // A thermometer with no beaker in reach gets no warning: there is nothing it could be said
        // to miss.
        if (near < 0) continue;
        const ShaoBeiRecord& b = s.ShaoBei[std::size_t(near)];
        const std::string beaker = slot_path("beakers", near);
        const std::string reads_room = "the pupil sees it read the room's " + ambient(s) +
                                       " instead of the liquid's temperature";
        // Tilted and empty beakers are dealt with before the position is judged. reads() refuses
        // both wherever the bulb is, so advice to move the thermometer would not help.
        if (b.state == 2) {
            warn(d, "thermometers", i, "", "thermometer-misses-liquid",
                 "its bulb is at " + beaker + ", which is tilted, and a tilted beaker's liquid is not read: " +
                     reads_room);
            continue;
        }
        if (b.liquidMass <= 0) {
            warn(d, "thermometers", i, "", "thermometer-misses-liquid",
                 "its bulb is in " + beaker + ", which holds no liquid: " + reads_room +
                     "; give the beaker a liquidMass");
            continue;
        }
        // The bulb reads the liquid for b.x - 44 <= x <= b.x + 44 and between
        // the surface (one pixel up per gram) and the bottom, both open.
        const double surface = double(b.y + v.bulbBottom) - double(b.liquidMass);
        // lowest and highest are the whole rows strictly inside the liquid, y growing downwards.
        // With the bottom at 300 and 120.5 g the surface is 179.5, highest is 180 and lowest 299.
        // With 120 g the surface is 180 itself, and floor + 1 steps past it to 181.
        const int lowest = b.y + v.bulbBottom - 1;
        const double top = std::floor(surface) + 1;
        // A huge liquidMass puts the surface beyond what an int can hold, and converting such a
        // double is undefined, so the value is bounded before the cast.
        const int highest = top < -kFar ? -kFar : int(top);
        // where gathers what is wrong and moves the matching advice. Sideways and vertical faults
        // are judged apart, so one thermometer can get both in a single warning.
        std::vector<std::string> moves;
        std::string where;
        if (!(b.x + v.bulbLeft < bx && bx < b.x + v.bulbRight)) {
            where = "beside the liquid of " + beaker + " (its bulb at x = " + num(bx) + "; the liquid is read from x = " +
                    num(b.x + v.bulbLeft + 1) + " to " + num(b.x + v.bulbRight - 1) + ")";
            moves.push_back("an x from " + num(b.x + v.bulbLeft + 1) + " to " + num(b.x + v.bulbRight - 1));
        }
        const bool yOk = surface < by && by < b.y + v.bulbBottom;
        // highest <= lowest says that at least one whole row lies in the liquid. With the bottom
        // at 300 and 0.5 g the surface is 299.5, highest is 300 and lowest 299: no y can be
        // offered, and the branch below says so unless a sideways fault is already named.
        if (!yOk && highest <= lowest) {
            const std::string level = by <= surface ? "above the surface of " : "below the bottom of ";
            // Must begin with the four characters "its ", because substr(4) cuts them off when
            // this text is joined to the sideways fault.
            const std::string bulb = "its bulb (y + 177 = " + num(by) + ") is " + level + beaker + ", which " +
                                     (by <= surface ? "stands at y = " + number(surface) : "lies at y = " + num(lowest + 1));
            where = where.empty() ? bulb : where + ", and " + bulb.substr(4);
            // The 177 px come off again to turn bulb rows into values for the thermometer's y:
            // rows 180 to 299 become y 3 to 122.
            moves.push_back("a y from " + num(highest - 177) + " to " + num(lowest - 177));
        } else if (!yOk) {
            where = where.empty() ? "its bulb cannot dip into " + beaker + ": the liquid is less than a pixel deep"
                                  : where;
        }
        // reads() works out the surface in float and the code above in double, so the two can
        // disagree by rounding. The bulb then counts as missed there but as placed well here, and
        // there is nothing to tell.
        if (where.empty()) continue;
        std::string mend;
        for (std::size_t k = 0; k < moves.size(); ++k) mend += (k ? " and " : "") + moves[k];
        warn(d, "thermometers", i, "", "thermometer-misses-liquid",
             where + ": " + reads_room + (mend.empty() ? "" : "; give the thermometer " + mend));
    }
}

// ---------------------------------------------------------------------------
// Lamps.

// The lamp positions that heat beaker b: the body's left edge (x - 51)
// strictly inside b.x - 80 .. b.x - 15 and the wick (y - 24) 16 to 54 px
// below the inner bottom.
std::string lamp_place(const ShaoBeiRecord& b) {
    // The body's left edge is 51 px left of the lamp's x, and both limits are open, so 52 and 50
    // give the outermost x that still heat. With limits of -80 and -15 the range is b.x - 28 to
    // b.x + 35. The 24 turns a wick row back into the lamp's y.
    return "an x from " + num(b.x + vessel::beaker.lampLeft + 52) + " to " + num(b.x + vessel::beaker.lampRight + 50) +
           " and a y from " + num(b.y + vessel::beaker.bottom + 24 + 16) + " to " +
           num(b.y + vessel::beaker.bottom + 24 + 54);
}

// Sorts each lamp into one of three cases. Under an upright beaker, only a burning lamp with no
// liquid above it is reported. Under none, a burning lamp is always reported, but an unlit one
// only when a beaker is near enough to name. An unlit lamp far from every upright beaker passes in
// silence.
void check_lamps(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    const int beakers = used_count(s.ShaoBei);
    for (int i = 0; i < used_count(s.JiuJingDeng); ++i) {
        const JiuJingDengRecord& l = s.JiuJingDeng[std::size_t(i)];
        int over = -1;
        bool heatsLiquid = false;
        for (int j = 0; j < beakers; ++j) {
            const ShaoBeiRecord& b = s.ShaoBei[std::size_t(j)];
            // Tilted beakers do not count as heated, here and in the search for the nearest one
            // below.
            if (b.state == 2 || !beaker_over_lamp(b, l)) continue;
            if (over < 0) over = j;
            // One beaker with liquid is enough to give the flame something to warm. The slot kept
            // in over is the first beaker found and serves only for the message.
            heatsLiquid = heatsLiquid || b.liquidMass != 0;
        }
        // The lamp's place is right in this case, so the search for a better one is skipped even
        // when no warning is given.
        if (over >= 0) {
            if (!heatsLiquid && l.lit == 1)
                warn(d, "lamps", i, "", "lamp-heats-nothing",
                     "burns under " + slot_path("beakers", over) +
                         ", which holds no liquid: the pupil sees a flame that warms nothing; give the beaker a "
                         "liquidMass");
            continue;
        }
        // The beaker it was meant for: the nearest whose heating place is
        // within 120 px.
        int near = -1;
        // Starts at the limit itself and is compared with <=, so a distance of exactly 120 is
        // accepted. Between equally near beakers the later slot wins, unlike in the thermometer
        // search.
        long best = 120;
        for (int j = 0; j < beakers; ++j) {
            const ShaoBeiRecord& b = s.ShaoBei[std::size_t(j)];
            if (b.state == 2) continue;
            // Zero while the lamp's x lies from b.x - 28 to b.x + 35, otherwise the pixels missing
            // to the nearer end: a lamp at b.x + 50 gives 15. dy does the same for height. Keep
            // these numbers in step with lamp_place, which prints the ranges.
            const long dx = std::max({0L, long(b.x) - 28 - l.x, long(l.x) - (long(b.x) + 35)});
            const long dy = std::max({0L, long(b.y) + 99 - l.y, long(l.y) - (long(b.y) + 137)});
            if (dx + dy <= best) best = dx + dy, near = j;
        }
        const std::string mend =
            near >= 0 ? "; to heat " + slot_path("beakers", near) + ", give the lamp " + lamp_place(s.ShaoBei[std::size_t(near)])
                      : "; put a beaker over it (the lamp heats a beaker whose inner bottom is 16 to 54 px above its "
                        "wick at y − 24)";
        if (l.lit == 1)
            warn(d, "lamps", i, "", "lamp-heats-nothing",
                 "burns under no beaker: the pupil sees a flame that heats nothing" + mend);
        else if (near >= 0)
            warn(d, "lamps", i, "", "lamp-heats-nothing",
                 "stands beside " + slot_path("beakers", near) + " but not under it: lit from the lamp menu, it would "
                 "heat nothing" + mend);
    }
}

// ---------------------------------------------------------------------------
// Spouts and pouring.

void check_pours(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    // target and refused point into this vector, and a container is told from itself by its
    // address. The loops must therefore run over references, and the vector must not change while
    // they do.
    const std::vector<Vessel> all = vessels(s);
    for (const Vessel& src : all) {
        const bool cup = src.shape == &vessel::cup;
        // A cup gives liquid through its spout while standing (state 1); beakers and cylinders
        // pour only when tilted (state 2).
        if (cup ? src.state() != 1 : src.state() != 2) continue;
        const int px = src.x() + src.shape->pourDx, py = src.y() + src.shape->pourDy;
        const Vessel* target = nullptr;
        const Vessel* refused = nullptr;
        for (const Vessel& t : all) {
            if (&t == &src || !t.mouth_holds(px, py)) continue;
            // The first container that takes the liquid settles the matter, even if an earlier one
            // with its mouth at the point refused it.
            if (t.state() != 2 && takes_liquid(src, t)) {
                target = &t;
                break;
            }
            // The first refusal is kept for the message and matters only if the search ends
            // without a target.
            if (!refused) refused = &t;
        }
        if (target) continue;
        std::string why;
        if (refused)
            why = refused->state() == 2 ? " lies in the mouth of " + refused->name() + ", which is tilted and takes nothing"
                                        : " lies in the mouth of " + refused->name() +
                                              ", which holds another liquid (liquidId " +
                                              num(refused->liquid().liquidId) + ") that is never mixed";
        else
            why = " is over no container's mouth";
        // The advice is a beaker's own position, which lies below its mouth. For a point at (200,
        // 100) it reads (200, 178).
        const std::string put = "; put a beaker at about " + at(px, py + 78) + " so that the point lies in its mouth";
        if (cup)
            warn(d, src.table, src.slot, "", "spout-over-nothing",
                 "its spout at " + at(px, py) + why + ": when the water rises above the spout (level " +
                     num(vessel::cup.spoutLevel) + ", " + number(vessel::cup.spoutLevel * vessel::cup.mlPerPixel) +
                     " ml) it stays in the cup, and the pupil has nothing to collect it in" + put);
        else
            warn(d, src.table, src.slot, "", "pour-over-nothing",
                 "is tilted, but its stream at " + at(px, py) + why + ": nothing pours" + put +
                     ", or write \"state\": 1");
    }
}

// Liquid above a brim runs over a gram per tick; above the cup's spout it
// runs out of the spout.
void check_brims(const SceneFile& sf, Diagnostics& d) {
    for (const Vessel& v : vessels(sf.scene)) {
        // Written as a negated comparison so that a mass that is not a number is skipped along
        // with zero and negative ones.
        if (v.state() != 1 || !(v.mass() > 0)) continue;
        const auto level = level_for(sf, v, v.mass());
        if (!level || !std::isfinite(*level)) continue;
        const bool cup = v.shape == &vessel::cup;
        // The brim is tested first, so a cup filled above both limits is reported for its brim and
        // not for its spout. -1 stands for neither limit being passed.
        const double limit = *level > v.shape->brimLevel ? v.shape->brimLevel
                             : cup && *level > v.shape->spoutLevel ? v.shape->spoutLevel
                                                                  : -1;
        if (limit < 0) continue;
        // The most liquid that stays below the limit, by halving.
        double lo = 0, hi = v.mass();
        // lo is a mass known to stay within the limit, or 0, and hi one that does not; a mass
        // without a level counts as too much. This relies on the level rising with the mass. After
        // 40 halvings a start of 200 g leaves a gap of less than a billionth of a gram, with no
        // need to invert level_for for a container with a block.
        for (int k = 0; k < 40; ++k) {
            const double mid = (lo + hi) / 2;
            const auto l = level_for(sf, v, float(mid));
            (l && *l <= limit ? lo : hi) = mid;
        }
        // Rounded down so that the advised mass does not pass the limit: 87.6 g becomes 87.
        const std::string most = number(std::floor(lo));
        int bottomDy = 0;
        // Only the presence of a block matters here; bottomDy is filled because the call demands
        // it.
        const std::string with = block_inside(sf, v, &bottomDy) ? " with the block inside" : "";
        const std::string stands = "holds " + number(v.mass()) + " g of liquid, which" + with + " stands " +
                                   number(std::floor(*level)) + " px high";
        // limit was copied from one of the two level fields, so comparing for equality is exact
        // and tells which of them was passed.
        if (limit == v.shape->brimLevel)
            warn(d, v.table, v.slot, "liquidMass", "liquid-over-brim",
                 stands + ", above its brim at " + num(v.shape->brimLevel) +
                     " px: the pupil sees it run over, a gram every tick, until about " + most +
                     " g are left; write a liquidMass of at most " + most);
        else
            warn(d, v.table, v.slot, "liquidMass", "liquid-over-brim",
                 stands + ", above the spout at " + num(v.shape->spoutLevel) +
                     " px: at the start it runs out of the spout until about " + most +
                     " g are left; write a liquidMass of at most " + most + " to start level with the spout");
    }
}

// A floating block must find enough liquid to lift it: resting on the
// bottom, it displaces what stands beside it, D = V c / (k - c) with c its
// cross-section per pixel of height.
void check_wood_in_liquid(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    for (const Vessel& v : vessels(s)) {
        // The search starts from the container's link to its content, so wood that no container
        // names as its content is not looked at.
        if (v.contentKind() != kind::WoodBlock || !in_table(v.contentIndex())) continue;
        const int i = v.contentIndex();
        const MuKuaiRecord& w = s.MuKuai[std::size_t(i)];
        if (w.used == 0) continue;
        const int h = wood_picture_size(sf, i).h;
        const double density = v.liquid().density;
        const double k = v.shape->mlPerPixel;
        // These values divide below or lead to a divisor: h gives c, density gives the volume
        // needed, and a volume above zero keeps c above zero for the last division.
        if (h <= 0 || density <= 0 || w.volume <= 0) continue;
        const double c = w.volume / h;
        // Besides sorting out blocks that are too wide, this keeps k - c positive for the
        // divisions that follow.
        if (c >= k) continue;  // too wide: an error of its own
        const int depth = v.shape->bottom - v.shape->picture.top;
        if (h > depth) {
            warn(d, "woodBlocks", i, "", "wood-too-tall",
                 "is " + num(h) + " px tall, taller than " + v.name() + " (" + num(depth) +
                     " px inside): the pupil sees it stick out of the " + v.what() +
                     "; give it a shorter picture or a larger container");
            continue;
        }
        if (w.mass >= w.volume * density) continue;  // it sinks: nothing to lift
        const auto volume = buoyancy::volume_of(v.mass(), v.liquid().density);
        // A missing volume counts as no liquid, so the block is reported as resting on the bottom
        // with 0 ml around it.
        const double V = volume ? *volume : 0;
        // With V = 100 ml, k = 2 and c = 0.5 ml per pixel, the liquid beside the block stands 100
        // / 1.5 = 66.7 px high and the block displaces 33.3 ml.
        const double displaced = V * c / (k - c);
        const double needed = w.mass / density;
        // displaced needs no cap at the block's own volume. If the liquid would stand higher than
        // the block, displaced exceeds w.volume, and a block that passed the sinking test above
        // weighs less than that much liquid, so it counts as lifted either way.
        if (displaced * density >= w.mass) continue;
        // The displacement formula solved for V. A 40 g block in a liquid of density 1, with k = 2
        // and c = 0.5, needs 40 * 1.5 / 0.5 = 120 ml, and 120 ml in turn displaces 40. The message
        // rounds the grams up, since rounding down would leave the block on the bottom.
        const double more = needed * (k - c) / c;
        warn(d, "woodBlocks", i, "", "wood-too-tall",
             "cannot float in " + v.name() + ": " + number(V) + " ml of liquid stand only " + number(V / (k - c)) +
                 " px up the " + num(h) + " px block, too little to lift its " + number(w.mass) +
                 " g, so the pupil sees it rest on the bottom; give the " + v.what() + " at least " +
                 number(std::ceil(more * density)) + " g of liquid");
    }
}

// ---------------------------------------------------------------------------
// Objects that cannot both be where they are.

int overlap(const Rect& a, const Rect& b, int* w, int* h) {
    *w = std::min(a.right, b.right) - std::max(a.left, b.left);
    *h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Up to 8 px of overlap is let pass, and both directions must exceed it. Spans 0 to 100 and 95
    // to 200 give w = 5 and do not count. w and h are written either way and are negative where
    // there is a gap.
    return *w > 8 && *h > 8;
}

// The stand whose ring a beaker stands in: its bottom within the ring's
// picture and its centre over it.
int ring_of(const Scene& s, const ShaoBeiRecord& b, int ringWidth) {
    for (int i = 0; i < used_count(s.TieJiaTai); ++i) {
        const TieJiaTaiRecord& st = s.TieJiaTai[std::size_t(i)];
        if (st.ringShown != 1) continue;
        // ringHeight raises the ring, so a larger value gives a smaller y. A stand at y = 100 with
        // a ringHeight of 80 has its ring at 201.
        const int top = st.y + 181 - st.ringHeight;
        const int bottom = b.y + vessel::beaker.bottom;
        // With that ring at 201, a beaker's inner bottom may lie from 201 to 228. For a stand at x
        // = 300 and a ring 90 px wide, its x may lie from 204 to 294. The first stand that fits is
        // returned, -1 if none does.
        if (top <= bottom && bottom <= top + 27 && st.x - 96 <= b.x && b.x <= st.x - 96 + ringWidth) return i;
    }
    return -1;
}

void check_overlaps(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    const std::vector<Vessel> all = vessels(s);
    // Read from the picture once, before the pairs are walked, because ring_of needs it for each
    // beaker it is asked about.
    const int ringWidth = kit_picture("TieJiaTaiPictures", 2, s).width();
    for (std::size_t j = 0; j < all.size(); ++j)
        for (std::size_t i = 0; i < j; ++i) {
            int w = 0, h = 0;
            if (!overlap(all[i].body(), all[j].body(), &w, &h)) continue;
            // Cups fill the beaker pointer as well, so the shape must match too before a ring is
            // looked for.
            const bool beakers = all[i].beaker && all[j].beaker && all[i].shape == &vessel::beaker &&
                                 all[j].shape == &vessel::beaker;
            const int ring = beakers ? ring_of(s, *all[i].beaker, ringWidth) : -1;
            // ring >= 0 has to be tested as well: two beakers that stand in no ring both give -1,
            // and would otherwise be reported as sharing one.
            if (ring >= 0 && ring == ring_of(s, *all[j].beaker, ringWidth))
                warn(d, all[j].table, all[j].slot, "", "two-in-one-ring",
                     "stands in the ring of " + slot_path("ironStands", ring) + " with " + all[i].name() +
                         ": a ring holds one beaker, so the pupil sees the two drawn into each other; give this "
                         "beaker a stand of its own");
            else
                warn(d, all[j].table, all[j].slot, "", "overlap",
                     "overlaps " + all[i].name() + " by " + num(w) + " x " + num(h) +
                         " px: the pupil sees one drawn into the other, and what is dropped there goes into one of "
                         "them only; move it " + num(w) + " px to the side");
        }
    // Lamps are not in the Vessel list and are compared only with each other, by their drawn
    // bounds. A lamp below a beaker is the normal arrangement and is not tested here.
    const int lamps = used_count(s.JiuJingDeng);
    for (int j = 0; j < lamps; ++j)
        for (int i = 0; i < j; ++i) {
            int w = 0, h = 0;
            if (overlap(bounds(s.JiuJingDeng[std::size_t(i)]), bounds(s.JiuJingDeng[std::size_t(j)]), &w, &h))
                warn(d, "lamps", j, "", "overlap",
                     "overlaps " + slot_path("lamps", i) + " by " + num(w) + " x " + num(h) +
                         " px: the pupil sees one lamp drawn into the other; move it " + num(w) + " px to the side");
        }
}

// ---------------------------------------------------------------------------
// Hook weights and pan contents: the holder places them on every tick.

void check_held_positions(const SceneFile& sf, const Scene& derived, const Assets& assets, Diagnostics& d) {
    const Scene& s = sf.scene;
    // Where the first tick puts them: the holders step in the model's order,
    // then place what they carry.
    Scene m = derived;
    // The order matters: pans are filled after the balance has moved, and hook weights come last
    // because they can hang on the lever or on a spring scale, both of which have stepped by then.
    step_balance(m);
    step_lever(m);
    place_pan_contents(m, assets);
    step_spring_scales(m);
    place_hook_weights(m);
    // The scan ends at the first unused slot. The limit is tested first, so the table is not read
    // past it.
    for (int i = 0; i < kScanSlots && s.GouMa[std::size_t(i)].used != 0; ++i) {
        const GouMaRecord& w = s.GouMa[std::size_t(i)];
        const int p = w.parentIndex;
        if (w.parentKind == kind::PulleyBlock && in_table(p) && used(s.HuaLunZu[std::size_t(p)])) {
            Point hook;
            // A pulley block without a load hook has no position to compare with, so the weight is
            // reported here, whether or not its x and y were written, and the jump test is
            // skipped.
            if (!pulley_load_hook(s.HuaLunZu[std::size_t(p)], hook)) {
                warn(d, "hookWeights", i, "", "hook-not-reached",
                     "hangs on " + slot_path("pulleyBlocks", p) +
                         ", which has no load hook (a pulley block shows one only with subType 1 or 2): the weight "
                         "stays where it is while the pulley moves; write the pulley's subType");
                continue;
            }
        }
        const GouMaRecord& placed = m.GouMa[std::size_t(i)];
        // Weights that hang on nothing are skipped, and a difference of up to 2 px on both axes is
        // let pass.
        if (w.parentKind == kind::None || (std::abs(placed.x - w.x) <= 2 && std::abs(placed.y - w.y) <= 2)) continue;
        const std::string path = slot_path("hookWeights", i);
        // Only coordinates written in the scene file can contradict the holder. One of the two is
        // enough, and filled-in values are not held against the scene.
        if (!sf.givenFields.count(path + ".x") && !sf.givenFields.count(path + ".y")) continue;
        const std::string holder = w.parentKind == kind::Lever        ? "lever hook " + num(p)
                                   : w.parentKind == kind::HookWeight ? slot_path("hookWeights", p)
                                   : w.parentKind == kind::SpringScale ? slot_path("springScales", p)
                                                                       : slot_path("pulleyBlocks", p);
        warn(d, "hookWeights", i, "", "hook-not-reached",
             "hangs on " + holder + ", whose hook is at " + at(placed.x, placed.y) + ", but its x and y put it at " +
                 at(w.x, w.y) + ": on the first tick the pupil sees it jump onto the hook; write x " +
                 num(placed.x) + " and y " + num(placed.y) +
                 // A scene whose derived fields are stored has nothing filled in.
                 (sf.derivedStored ? std::string() : std::string(", or leave x and y out")));
    }
    // Only pan contents are left to check from here on, so a scene without a balance is done.
    if (s.TianPing.used == 0) return;
    for (const auto& [pan, side] : {std::pair{s.TianPing.leftPan, "left"}, std::pair{s.TianPing.rightPan, "right"}})
        for (int e = 0; e < 20; ++e) {
            const PanEntry& en = pan[e];
            // The index is tested before it is used, as it picks a row in each of the tables
            // below.
            if (en.used != 1 || !in_table(en.index)) continue;
            const auto i = std::size_t(en.index);
            // now is the y as written and then the y after the first tick. table stays null when
            // the entry's kind is none of the four or its record is not in use, and the entry is
            // then passed over.
            double now = 0, then = 0;
            const char* table = nullptr;
            if (en.kind == kind::Beaker && used(s.ShaoBei[i])) table = "beakers", now = s.ShaoBei[i].y, then = m.ShaoBei[i].y;
            if (en.kind == kind::Cup && used(s.JiaoBei[i])) table = "cups", now = s.JiaoBei[i].y, then = m.JiaoBei[i].y;
            if (en.kind == kind::StoneBlock && s.ShiKuai[i].used) table = "stones", now = s.ShiKuai[i].y, then = m.ShiKuai[i].y;
            if (en.kind == kind::WoodBlock && s.MuKuai[i].used) table = "woodBlocks", now = s.MuKuai[i].y, then = m.MuKuai[i].y;
            if (!table || std::fabs(now - then) <= 2) continue;
            // A y that was not written is not reported, just as with the hook weights.
            if (!sf.givenFields.count(slot_path(table, en.index) + ".y")) continue;
            warn(d, table, en.index, "y", "not-on-pan",
                 "is " + number(now) + ", but the " + std::string(side) + " pan puts what lies on it at y = " +
                     number(then) + ": on the first tick the pupil sees it jump onto the pan; write " + number(then) +
                     " or leave y out");
        }
}

// Stones and wood blocks in a container: its step holds them in it on every
// tick, from the first. Only sideways: in the liquid a block then sinks or
// floats, which is the lesson.
void check_contained_blocks(const SceneFile& sf, const Scene& derived, const Assets& assets, Diagnostics& d) {
    const Scene& s = sf.scene;
    Scene m = derived;
    // Compares a stepped copy with the written scene as check_held_positions does, but on a fresh
    // copy and with the steps of containers and blocks only. Containers go first, then the blocks
    // they may hold.
    step_cylinders(m, assets);
    step_beakers(m, assets);
    step_cups(m, assets);
    step_wood_blocks(m, assets);
    step_stones(m, assets);
    // Generic because stones and wood blocks have different record types with the same field
    // names. was is the record as written, now the same slot after the tick.
    const auto check = [&](const char* table, int i, auto was, auto now) {
        const char* holder = was.containerKind == kind::Cylinder ? "cylinders"
                             : was.containerKind == kind::Beaker  ? "beakers"
                             : was.containerKind == kind::Cup     ? "cups"
                                                                  : nullptr;
        // A block whose container kind is none of the three is left alone, as is a shift of 2 px
        // or less.
        if (holder == nullptr || std::fabs(double(was.x) - double(now.x)) <= 2) return;
        if (!sf.givenFields.count(slot_path(table, i) + ".x")) return;
        warn(d, table, i, "x", "not-in-container",
             "is " + number(double(was.x)) + ", but " + slot_path(holder, was.containerIndex) +
                 ", which holds it, keeps it at x = " + number(double(now.x)) +
                 ": on the first tick the pupil sees it jump into the container; write " + number(double(now.x)));
    };
    // Tests each slot on its own instead of stopping at the first free one, so a gap in either
    // table hides nothing behind it.
    for (int i = 0; i < kScanSlots; ++i) {
        if (s.ShiKuai[std::size_t(i)].used) check("stones", i, s.ShiKuai[std::size_t(i)], m.ShiKuai[std::size_t(i)]);
        if (s.MuKuai[std::size_t(i)].used) check("woodBlocks", i, s.MuKuai[std::size_t(i)], m.MuKuai[std::size_t(i)]);
    }
}

// ---------------------------------------------------------------------------
// The scene size.

template <class R>
ObjectBox box_of(const char* table, int slot, const R& r) {
    // Leaves the far mark at its default; put adds it itself for objects that are too far out.
    return {table, slot, double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

// Text larger than any scene is not measured: it is cut off whatever its lines.
bool measurable(const ZhuShiRecord& z) {
    // Widened to double before abs, because the lowest integer value has no positive counterpart
    // in its own type.
    return std::abs(double(z.fontHeight)) <= 2000 && std::abs(double(z.fontSize)) <= 1500;
}

// The font an annotation is drawn in, as its drawing sets it.
FontState annotation_font(const ZhuShiRecord& z) {
    FontState f;
    f.charset = z.charset;
    f.set_height(z.fontHeight);
    f.pitch = z.pitch;
    f.set_size(z.fontSize);
    f.style = z.fontStyle;
    // The record keeps the font name in GBK, while FontState is given UTF-8.
    gbk_to_utf8(z.fontName, f.name);
    return f;
}

}  // namespace

namespace scene_checks {

// Gathers the sizes that come from picture data and not from the scene's records, so that
// object_boxes can work from a Scene and these numbers alone.
PictureSizes picture_sizes(const SceneFile& sf) {
    PictureSizes p;
    // Wood is read up to the first unused slot. The still and moving pictures below are tested
    // slot by slot, and those without a file keep their default size.
    for (int i = 0; i < kSlots && sf.scene.MuKuai[std::size_t(i)].used != 0; ++i) p.wood[std::size_t(i)] = wood_picture_size(sf, i);
    auto size = [](const std::vector<std::uint8_t>& file) { return bmp_picture_size(file); };
    for (int i = 0; i < kStillSlots; ++i)
        if (!sf.files.stillFiles[std::size_t(i)].empty()) p.still[std::size_t(i)] = size(sf.files.stillFiles[std::size_t(i)]);
    for (int i = 0; i < kMovingSlots; ++i)
        if (!sf.files.movingFiles[std::size_t(i)].empty())
            p.moving[std::size_t(i)] = size(sf.files.movingFiles[std::size_t(i)]);
    return p;
}

// Gives the boxes in a fixed order of tables, which is also the order of the warnings in
// check_canvas_size. An object can have more than one entry: a gauge adds its body and its probe
// apart.
std::vector<ObjectBox> object_boxes(const Scene& s, const PictureSizes& sizes) {
    std::vector<ObjectBox> boxes;
    // An object far out has its position as its box: no sum is made with it.
    auto put = [&](const char* table, int slot, double x, double y, auto box) {
        // box is a callable and not a finished Rect so that its integer sums, which could overflow
        // at such distances, run only after both coordinates have passed.
        if (far(x) || far(y))
            boxes.push_back({table, slot, x, y, x, y, true});
        else
            boxes.push_back(box_of(table, slot, box()));
    };
    for (const Vessel& v : vessels(s)) put(v.table, v.slot, v.x(), v.y(), [&] { return v.picture(); });
    for (int i = 0; i < used_count(s.JiuJingDeng); ++i) {
        const auto& r = s.JiuJingDeng[std::size_t(i)];
        put("lamps", i, r.x, r.y, [&] { return bounds(r); });
    }
    for (int i = 0; i < used_count(s.TieJiaTai); ++i) {
        const auto& r = s.TieJiaTai[std::size_t(i)];
        put("ironStands", i, r.x, r.y, [&] { return bounds(r); });
    }
    for (int i = 0; i < used_count(s.WenDuJi); ++i) {
        const auto& r = s.WenDuJi[std::size_t(i)];
        put("thermometers", i, r.x, r.y, [&] { return bounds(r); });
    }
    for (int i = 0; i < live(s.ReQiQiu, kUsed); ++i) {
        const auto& r = s.ReQiQiu[std::size_t(i)];
        put("balloons", i, r.x, r.y, [&] { return bounds(r); });
    }
    for (int i = 0; i < live(s.ShiKuai, kUsed); ++i) {
        const auto& r = s.ShiKuai[std::size_t(i)];
        put("stones", i, r.x, r.y, [&] { return bounds(r); });
    }
    for (int i = 0; i < live(s.MuKuai, kUsed); ++i) {
        const auto& r = s.MuKuai[std::size_t(i)];
        // Taken from the sizes passed in, at the same slot, since the bounds of wood depend on its
        // picture.
        const PictureSize p = sizes.wood[std::size_t(i)];
        put("woodBlocks", i, r.x, r.y, [&] { return bounds(r, p.w, p.h); });
    }
    for (int i = 0; i < live(s.TanHuangCheng, kUsed); ++i) {
        const auto& r = s.TanHuangCheng[std::size_t(i)];
        put("springScales", i, r.x, r.y, [&] { return bounds(r); });
    }
    for (int i = 0; i < live(s.GouMa, kUsed); ++i) {
        const auto& r = s.GouMa[std::size_t(i)];
        put("hookWeights", i, r.x, r.y, [&] { return bounds(r); });
    }
    for (int i = 0; i < live(s.LianTongQi, kUsed); ++i) {
        const LianTongQiRecord& g = s.LianTongQi[std::size_t(i)];
        put("gauges", i, g.x, g.y, [&] { return bounds(g); });
        // The probe has its own position and can lie outside while the gauge is inside, so it gets
        // a 20 by 20 px box and its own far test.
        put("gauges", i, g.probeX, g.probeY, [&] { return Rect{g.probeX - 10, g.probeY - 10, g.probeX + 10, g.probeY + 10}; });
    }
    for (int i = 0; i < used_count(s.HuaLunZu); ++i) {
        const auto& r = s.HuaLunZu[std::size_t(i)];
        // loadDrop is tested too. If it is the far value, it is passed in place of x so that put
        // takes its far branch. One coordinate is far in each of these cases, so the empty Rect is
        // never asked for.
        if (far(r.x) || far(r.y) || far(r.loadDrop)) {
            put("pulleyBlocks", i, far(r.loadDrop) ? r.loadDrop : r.x, r.y, [] { return Rect{}; });
        } else if (const auto b = bounds(r)) {
            // Reached only when bounds yields a box; a pulley block without one adds nothing to
            // the list.
            boxes.push_back(box_of("pulleyBlocks", i, *b));
        }
    }
    for (int i = 0; i < live(s.ZhiChi, kUsed); ++i) {
        const auto& r = s.ZhiChi[std::size_t(i)];
        put("rulers", i, r.x, r.y, [&] { return bounds(r); });
    }
    // The balance, weight box and lever by their hit windows.
    const auto& b = s.TianPing;
    // Slot -1 marks apparatus that a scene holds once, outside a numbered table.
    if (b.used == 1) put("balance", -1, b.x, b.y, [&] { return Rect{b.x - 183, b.y - 150, b.x + 183, b.y + 100}; });
    const auto& w = s.FaMaHe;
    if (w.used == 1) put("weightBox", -1, w.x, w.y, [&] { return Rect{w.x - 91, w.y - 48, w.x + 91, w.y + 48}; });
    const auto& l = s.GangGan;
    if (l.used == 1) put("lever", -1, l.x, l.y, [&] { return Rect{l.x - 244, l.y - 141, l.x + 244, l.y + 144}; });
    const auto& q = s.QianShuiTing;
    if (q.used == 1) put("submarine", -1, q.x, q.y, [&] { return bounds(q); });
    const auto& m = s.QiYaJi;
    if (m.used == 1) put("barometer", -1, m.x, m.y, [&] { return bounds(m); });
    const auto& t = s.Ting_Biao;
    if (t.used == 1) put("stopwatch", -1, t.x, t.y, [&] { return bounds(t); });
    const auto& c = s.wen_du_card;
    if (c.used == 1) put("chart", -1, c.x, c.y, [&] { return bounds(c); });
    for (int i = 0; i < live(s.pic_obj, kUsed); ++i) {
        const auto& r = s.pic_obj[std::size_t(i)];
        const PictureSize p = sizes.still[std::size_t(i)];
        // A picture without a known width has no box and is left out, so it cannot be reported as
        // outside the scene.
        if (p.w > 0) put("stillPictures", i, r.x, r.y, [&] { return bounds(r, p.w, p.h); });
    }
    for (int i = 0; i < live(s.moving_obj, kUsed); ++i) {
        const auto& r = s.moving_obj[std::size_t(i)];
        const PictureSize p = sizes.moving[std::size_t(i)];
        if (p.w > 0) put("movingPictures", i, r.x, r.y, [&] { return bounds(r, p.w, p.h); });
    }
    return boxes;
}

// The model_safe test must stay first: the checks below add offsets to positions in plain int, and
// the last two run steps of the model.
void check_layout(const SceneFile& sf, Diagnostics& d) {
    // Apparatus a million pixels away is outside the scene, and no more.
    if (!model_safe(sf.scene)) return;
    check_thermometers(sf, d);
    check_lamps(sf, d);
    check_pours(sf, d);
    check_brims(sf, d);
    check_wood_in_liquid(sf, d);
    check_overlaps(sf, d);
    // The scene as packed and the pictures' sizes, for the checks that run
    // the first tick.
    const Scene derived = derived_scene(sf);
    // Built once and shared. Each of the two checks copies derived before stepping it, so the
    // ticks of one do not show in the other.
    const Assets assets = measuring_assets(sf);
    check_held_positions(sf, derived, assets, d);
    check_contained_blocks(sf, derived, assets, d);
}

void check_annotations(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    // The engine may be null. The height of the text is then unknown, and only the case of a zero
    // fontHeight can still be found.
    TextEngine* engine = text_engine();
    for (int i = 0; i < kAnnotationScan && s.zhu_shi[std::size_t(i)].used != 0; ++i) {
        const ZhuShiRecord& z = s.zhu_shi[std::size_t(i)];
        // A single line has no neighbour to overlap.
        if (z.lines.size() < 2 || !measurable(z)) continue;
        // The sign of fontHeight does not matter for the spacing: -16 and 16 both give 17.6 px.
        const double pitch = std::fabs(double(z.fontHeight) * 1.1);
        const FontState font = annotation_font(z);
        // The sample joins a Chinese character with a tall and a descending Latin letter, so the
        // height covers both scripts. Lines may close up to four fifths of it: at a cell of 20 px
        // a fontHeight of -15 gives 16.5 px and passes, while -14 gives 15.4 and is reported.
        const int cell = engine ? engine->measure(font, "国Ag").height : 0;
        // Four thirds of the point size in whole numbers, rounded up: 12 gives 50 / 3 = 16 and 10
        // gives 42 / 3 = 14, both then negated. Without a usable size the value is that of
        // 12-point text.
        const int suggested = z.fontSize > 0 ? -((z.fontSize * 4 + 2) / 3) : -16;
        if (z.fontHeight == 0)
            warn(d, "annotations", i, "fontHeight", "annotation-lines-overlap",
                 "is 0 (or missing) in an annotation of " + num(long(z.lines.size())) +
                     " lines: the lines stand 1.1 × |fontHeight| px apart, so the pupil sees them all printed on top "
                     "of each other; write \"fontHeight\": " + num(suggested) + " for " + num(z.fontSize) +
                     "-point text (about −4/3 × fontSize)");
        else if (cell > 0 && pitch < 0.8 * cell)
            warn(d, "annotations", i, "fontHeight", "annotation-lines-overlap",
                 "is " + num(z.fontHeight) + ": its lines stand " + number(pitch) + " px apart, but the " +
                     num(z.fontSize) + "-point text is " + num(cell) +
                     " px high, so the pupil sees the lines overlap; write \"fontHeight\": " + num(suggested));
    }
}

}  // namespace scene_checks

// Gives each object box at most one warning: far out, wholly outside, or cut off at one or more
// edges. Annotations follow in a second pass, because their size is known only once the text is
// measured.
void check_canvas_size(const SceneFile& sf, Diagnostics& d, int width, int height) {
    const std::string scene = num(width) + " x " + num(height) + " scene";
    for (const ObjectBox& b : object_boxes(sf.scene, picture_sizes(sf))) {
        // Such a box holds just the object's position, so the message gives a point and no spans.
        if (b.far) {
            warn(d, b.table, b.slot, "", "outside-scene",
                 "lies far outside the " + scene + " (at " + at(b.left, b.top) + "): the pupil never sees it; move it "
                 "inside");
            continue;
        }
        const double l = b.left, t = b.top, r = b.right, btm = b.bottom;
        const std::string spans = "it spans x " + number(l) + ".." + number(r) + ", y " + number(t) + ".." + number(btm);
        // Touching an edge from outside counts as outside: in a scene 800 px wide, a box from -50
        // to 0 or one starting at 800 shows nothing.
        if (r <= 0 || l >= width || btm <= 0 || t >= height) {
            warn(d, b.table, b.slot, "", "outside-scene",
                 "lies wholly outside the " + scene + " (" + spans + "): the pupil never sees it; move it inside");
            continue;
        }
        // Each edge is tested on its own, as a large object can pass opposite ones. A box from -20
        // to 830 in a width of 800 is 20 px past the left and 30 px past the right.
        std::vector<std::string> past;
        if (l < 0) past.push_back(number(-l) + " px past the left edge");
        if (r > width) past.push_back(number(r - width) + " px past the right edge");
        if (t < 0) past.push_back(number(-t) + " px past the top");
        if (btm > height) past.push_back(number(btm - height) + " px past the bottom");
        if (past.empty()) continue;
        std::string text;
        for (std::size_t k = 0; k < past.size(); ++k) text += (k ? " and " : "") + past[k];
        warn(d, b.table, b.slot, "", "outside-scene",
             "reaches " + text + " of the " + scene + " (" + spans + "): the pupil sees it cut off; move it inside");
    }
    // Annotations: each line's box as the text engine measures it.
    TextEngine* engine = text_engine();
    // Without a text engine the whole annotation pass is left out, including the test for far
    // positions.
    if (!engine) return;
    const Scene& s = sf.scene;
    for (int i = 0; i < kAnnotationScan && s.zhu_shi[std::size_t(i)].used != 0; ++i) {
        const ZhuShiRecord& z = s.zhu_shi[std::size_t(i)];
        // Both reasons skip the measuring, but only a far position is reported. Oversized text at
        // an ordinary position passes without a word.
        if (far(z.x) || far(z.y) || !measurable(z)) {
            if (far(z.x) || far(z.y))
                warn(d, "annotations", i, "", "outside-scene",
                     "lies far outside the " + scene + " (at " + at(z.x, z.y) + "): the pupil never sees it; move it "
                     "inside");
            continue;
        }
        const FontState font = annotation_font(z);
        // widest stays -1 until a line passes the right edge, which is how the test after the loop
        // knows whether there is something to report.
        int widest = -1, widestRight = 0;
        int bottom = z.y;
        for (std::size_t j = 0; j < z.lines.size(); ++j) {
            std::string line;
            gbk_to_utf8(z.lines[j], line);
            const TextExtent e = engine->measure(font, line);
            // Where line j starts: with a fontHeight of -20 and y = 50, the third line (j = 2)
            // begins at 44 + 50 = 94.
            const int top = to_px(std::fabs(double(z.fontHeight) * 1.1 * double(j)) + z.y);
            bottom = std::max(bottom, top + e.height);
            // Only lines past the edge compete, and the one reaching furthest right is named, the
            // first of them on a tie. At a width of 800 and right ends of 820 and 850 the advice
            // is 50 px, which brings both inside.
            if (z.x + e.width > width && z.x + e.width > widestRight) widest = int(j), widestRight = z.x + e.width;
        }
        if (widest >= 0)
            warn(d, "annotations", i, "lines[" + num(widest) + "]", "annotation-too-wide",
                 "ends at x = " + num(widestRight) + ", past the right edge of the " + scene + " by " +
                     num(widestRight - width) + " px: the pupil sees the line cut off; break the line or move the "
                     "text " + num(widestRight - width) + " px to the left");
        // Judged apart from the width, so the same annotation can be reported for its right edge,
        // its bottom and its start.
        if (!z.lines.empty() && bottom > height)
            warn(d, "annotations", i, "", "annotation-too-wide",
                 "its last line ends at y = " + num(bottom) + ", past the bottom of the " + scene + " by " +
                     num(bottom - height) + " px: the pupil sees the text cut off; move it up or use fewer lines");
        // Only the start is tested here, since the text runs right and down from it.
        if (z.x < 0 || z.y < 0)
            warn(d, "annotations", i, "", "outside-scene",
                 "starts at " + at(z.x, z.y) + ", outside the " + scene + ": the pupil sees the text cut off; give x "
                 "and y of 0 or more");
    }
}
