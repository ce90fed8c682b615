/*
 * Looks through a scene for values that would leave things undrawn, bring up an error box or upset
 * a formula in the player, and reports them with advice on what to write instead. complete_scene
 * fills the derived fields first; check_scene then runs the checks one after another over the same
 * scene, which they only read. What they find ends up in Diagnostics::add, which keeps the finding
 * itself and files its text by severity. One check does not stop the next, so a single run can
 * report many unrelated problems.
 */
#include "authoring/scene_checks_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "authoring/packer.h"
#include "document/picture_check.h"
#include "document/vessels.h"

using namespace scene_file_internal;
using namespace scene_checks;

// Joins the parts that are present: table "beakers", slot 2 and field "liquid.density" give
// "beakers[2].liquid.density". A negative slot means the table as a whole, and a finding without a
// table gives the field alone, with no leading dot.
std::string finding_path(const Finding& f) {
    std::string p = f.table;
    if (f.slot >= 0) p += "[" + num(f.slot) + "]";
    if (!f.field.empty()) p += (p.empty() ? "" : ".") + f.field;
    return p;
}

// Records a finding twice: its text in the list of its severity, and the finding itself in one
// list across severities, in the order added. The path goes before the message, so messages may
// start with a verb, as in "beakers[2]: is never drawn"; without a path the message stands alone.
void Diagnostics::add(Finding f) {
    const std::string path = finding_path(f);
    std::string text = path.empty() ? f.message : path + ": " + f.message;
    switch (f.severity) {
        case Severity::Error: errors.push_back(std::move(text)); break;
        case Severity::Warning: warnings.push_back(std::move(text)); break;
        case Severity::Note: notes.push_back(std::move(text)); break;
    }
    // Must stay last: the text and the switch above still read f, and the move empties it.
    findings.push_back(std::move(f));
}

namespace scene_checks {

// Whole numbers below 1e15 in size are written without a fraction or an exponent, so 250.0 gives
// "250"; the bound also keeps the cast to long long in range.
std::string number(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return num(static_cast<long long>(v));
    // Going through float gives the shortest text that reads back as the same float: 0.1f held in
    // a double prints as 0.1, not as 0.10000000149011612. The buffer has ample room for the
    // shortest form of either type, so the error code of to_chars is not looked at.
    char buf[64];
    // The values are floats of the scene; a sum of them may lie beyond.
    const auto r = std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max())
                       ? std::to_chars(buf, buf + sizeof buf, float(v))
                       : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end has to come from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace scene_checks

// ---------------------------------------------------------------------------
// Checks.

namespace {

// Kinds whose pictures start-up loads only when slot 0's presence field is
// exactly 1; the others (weights, picture lists) carry their own.
bool presence_decides_pictures(const TableInfo& t) {
    // Flasks are listed as well, because check_presence has a warning of its own for them: no
    // picture of them is loaded whatever slot 0 holds.
    return t.key != "weights" && t.key != "stillPictures" && t.key != "movingPictures" && t.key != "flasks";
}

// The number of slots a scan visits at most, even when it meets no empty one. check_presence
// treats used slots from this number on as out of reach.
int scan_limit(const TableInfo& t) {
    if (t.key == "stillPictures") return kStillScan;
    if (t.key == "movingPictures") return kMovingScan;
    return kScanSlots;
}

// Looks first at slot 0, which can decide whether the pictures load at all, then for the first
// empty slot within the scan, and then for slots past its end. A table gets at most one slot-gap
// warning, which names the first used slot out of reach; filling the gap may bring up the next.
void check_presence(const TableInfo& t, const Scene& s, Diagnostics& d) {
    const std::string what(t.what);
    const std::string pres(t.presence);
    const std::string_view key = t.key;
    // A single record has no slots to scan, so its value alone counts: 0 is absent, 1 is shown,
    // and a value such as 2 is reported.
    if (t.single) {
        const std::int32_t p = presence_of(t, s, 0);
        if (p != 0 && p != 1)
            scene_checks::warn(d, key, -1, pres, "presence",
                 "is " + num(p) + ": the " + what + "'s pictures are loaded only when it is exactly 1; write 1");
        return;
    }
    if (t.key == "weights") return;
    // A table with nothing in it is no mistake. Without this test its empty slot 0 would be
    // reported below.
    bool any = false;
    for (int i = 0; i < t.slotCount; ++i) any = any || presence_of(t, s, i) != 0;
    if (!any) return;
    if (t.key == "flasks") {
        scene_checks::warn(d, key, -1, "", "not-drawn",
                           "the player loads no flask picture, so flasks can be selected but are not drawn");
    }
    // A 0 here means that some later slot is used, since a table that is empty throughout has
    // already returned. The cases go from the particular to the general, so that a tilted beaker
    // or a movable pulley gets advice that fits it rather than "write 1".
    const std::int32_t p0 = presence_of(t, s, 0);
    if (presence_decides_pictures(t) && p0 != 1) {
        if (p0 == 0)
            scene_checks::warn(d, key, -1, "", "presence",
                 "slot 0 is empty, so the player loads no " + what + " pictures and every scan stops at slot 0: "
                 "no " + what + " will show; put the first " + what + " in slot 0");
        else if ((t.key == "beakers" || t.key == "cylinders") && p0 == 2)
            scene_checks::warn(d, key, 0, "", "presence", "is tilted (state 2): the player loads the " + what +
                                        " pictures only when slot 0 is upright (state 1), so no " + what +
                                        " will show; put an upright " + what + " in slot 0 and tilted ones after it");
        else if (t.key == "pulleyBlocks" && (p0 == 2 || p0 == 3))
            scene_checks::warn(d, key, 0, "", "presence", "has type " + num(p0) +
                                        ": the player loads the pulley pictures and sound only when slot 0 is a "
                                        "fixed pulley (type 1), so no pulley will show; put a fixed pulley in slot 0 "
                                        "and the others after it");
        else
            scene_checks::warn(d, key, 0, pres, "presence", "is " + num(p0) + ": the player loads the " + what +
                                                     " pictures only when slot 0's " + pres +
                                                     " is exactly 1; write 1");
    }
    // gap becomes the first empty slot that a scan meets, or stays -1 when all the slots it visits
    // are used.
    const int limit = scan_limit(t);
    int gap = -1;
    for (int i = 0; i < limit && gap < 0; ++i)
        if (presence_of(t, s, i) == 0) gap = i;
    // An empty slot 0 is left out where it decides the pictures, because the warning above already
    // says that scans stop there. With slots 0, 1 and 3 used, gap is 2 and slot 3 is reported. The
    // search runs to the end of the table, not only to the scan limit.
    if (gap > 0 || (gap == 0 && !presence_decides_pictures(t))) {
        for (int j = gap + 1; j < t.slotCount; ++j)
            if (presence_of(t, s, j) != 0) {
                scene_checks::warn(d, key, j, "", "slot-gap", "is never drawn or simulated: slot " + num(gap) +
                                              " is empty and every scan stops at the first empty slot; fill the "
                                              "slots without gaps");
                break;
            }
    }
    // Without a gap the scan runs its full length, and only used slots from limit on are out of
    // reach. A table no longer than the limit gives the loop nothing to visit.
    if (gap < 0)
        for (int j = limit; j < t.slotCount; ++j)
            if (presence_of(t, s, j) != 0) {
                scene_checks::warn(d, key, j, "", "slot-gap", "is never drawn or simulated: scans visit slots 0.." +
                                              num(limit - 1) + " only");
                break;
            }
}

// ml per pixel of a container kind, 0 for anything else.
double ml_per_pixel(std::int32_t kindCode) {
    // check_blocks relies on the 0: its test k > 0 is what tells a link to a container from the
    // other codes.
    const VesselShape* v = vessel::of_kind(kindCode);
    return v ? v->mlPerPixel : 0.0;
}

std::string container_name(std::int32_t kindCode) {
    switch (kindCode) {
        case kind::Beaker: return "beaker";
        case kind::Cup: return "overflow cup";
        case kind::Cylinder: return "measuring cylinder";
        default: return "container";
    }
}

// Whatever is neither a beaker nor a cup comes out as "cylinders", so call this only with the code
// of a container.
std::string container_key(std::int32_t kindCode) {
    return kindCode == kind::Beaker ? "beakers" : kindCode == kind::Cup ? "cups" : "cylinders";
}

// The box the player shows for a bad link of a block to its container or of
// a container to its block (heat/buoyancy.h).
std::string link_box(std::int32_t containerKind) {
    switch (containerKind) {
        case kind::Beaker: return "\"烧杯中关联数据错误!\"";
        case kind::Cup: return "\"溢水杯中关联数据错误!\"";
        default: return "\"数据有错!\"";
    }
}

// The level formula of a block in a container divides by k - Vb/hb (ml per
// pixel less the block's cross-section per pixel of height): a block at
// least as wide as the container makes it zero or negative.
void check_blocks(const SceneFile& sf, Diagnostics& d) {
    // Works in two passes, from the blocks to their containers and then from the containers to
    // their blocks. Either side may hold a link that the other knows nothing of, so one pass alone
    // would miss half of the broken links.
    const Scene& s = sf.scene;
    // Stones and wood blocks in one form, so that the same tests serve both. kindCode and slot are
    // what the container's contentKind and contentIndex must hold to point back at the block.
    struct Block {
        std::string_view table;
        std::string what;
        std::int32_t kindCode;
        int slot;
        std::int32_t containerKind;
        std::int32_t containerIndex;
        double volume;
        int height;
    };
    std::vector<Block> blocks;
    for (int i = 0; i < kSlots; ++i) {
        const auto& st = s.ShiKuai[std::size_t(i)];
        if (st.used != 0)
            blocks.push_back({"stones", "stone", kind::StoneBlock, i, st.containerKind, st.containerIndex, st.volume, 54});
        const auto& w = s.MuKuai[std::size_t(i)];
        if (w.used != 0)
            blocks.push_back({"woodBlocks", "wood block", kind::WoodBlock, i, w.containerKind, w.containerIndex,
                              w.volume, wood_picture_size(sf, i).h});
    }
    // Tells whether the scene has a container of this kind in use, so that a free block is
    // measured only against kinds that the pupil could drop it into.
    auto containerUsed = [&](std::int32_t k) {
        for (int i = 0; i < kSlots; ++i) {
            if (k == kind::Beaker && used(s.ShaoBei[std::size_t(i)])) return true;
            if (k == kind::Cup && used(s.JiaoBei[std::size_t(i)])) return true;
            if (k == kind::Cylinder && used(s.LiangTong[std::size_t(i)])) return true;
        }
        return false;
    };
    for (const auto& b : blocks) {
        const std::string picture = num(b.height) + " px";
        // A stone counts as 54 px high here, while the height of a wood block comes from its
        // picture, so only a wood block can be helped by a taller one.
        const std::string taller = b.kindCode == kind::WoodBlock ? " or a taller picture" : "";
        const double k = ml_per_pixel(b.containerKind);
        if (k > 0) {
            // Were k 2 ml per pixel, a stone 54 px high and of 108 ml would leave 2 - 108/54 = 0
            // and be reported, while one of 81 ml would leave 0.5 and pass. A height of 0 or less
            // counts as too wide, which also avoids the division by zero.
            const double room = b.height > 0 ? k - b.volume / b.height : -1.0;
            if (room <= 0) {
                error(d, b.table, b.slot, "", "block-too-wide",
                      "a " + b.what + " of " + number(b.volume) + " ml and " + picture + " height is too wide for a " +
                          container_name(b.containerKind) + ": a " + container_name(b.containerKind) + " " + picture +
                          " high holds only " + number(k * b.height) + " ml, so no liquid fits beside the " + b.what +
                          " and the pupil sees the liquid level stand still; give it a volume below " +
                          number(k * b.height) + " ml" + taller);
            }
            // Both ends of the link must name each other.
            const int ci = b.containerIndex;
            const std::string box = link_box(b.containerKind);
            // This has to come before ci is used as an index below. The rest of the link cannot be
            // judged without a valid slot, so the block is left here.
            if (!in_table(ci)) {
                error(d, b.table, b.slot, "containerIndex", "link-out-of-table",
                      num(ci) + " is not a slot (0..11): the pupil gets the box " + box +
                          " and the block lies in no container; write the slot of the " +
                          container_name(b.containerKind) + " it lies in");
                continue;
            }
            // The content link and the use of the container are copied out of whichever table
            // holds it, so that one comparison below serves the three kinds.
            std::int32_t ck = 0, cx = 0;
            bool inUse = false;
            if (b.containerKind == kind::Beaker) {
                const auto& c = s.ShaoBei[std::size_t(ci)];
                ck = c.contentKind, cx = c.contentIndex, inUse = used(c);
            } else if (b.containerKind == kind::Cup) {
                const auto& c = s.JiaoBei[std::size_t(ci)];
                ck = c.contentKind, cx = c.contentIndex, inUse = used(c);
            } else {
                const auto& c = s.LiangTong[std::size_t(ci)];
                ck = c.contentKind, cx = c.contentIndex, inUse = used(c);
            }
            // A container that is not in use is reported as empty whatever its content fields
            // hold; only one in use is asked whether it points back. For stone 3 it must hold both
            // the stone's kind code and index 3.
            const std::string cpath = slot_path(container_key(b.containerKind), ci);
            if (!inUse)
                error(d, b.table, b.slot, "", "link-to-empty-slot",
                      "lies in " + cpath + ", which is empty: the pupil gets the box " + box +
                          " and the block lies in no container; put it in a " + container_name(b.containerKind) +
                          " that is in use, or write \"containerKind\": 0");
            else if (ck != b.kindCode || cx != b.slot)
                error(d, b.table, b.slot, "", "link-not-returned",
                      "lies in " + cpath + ", but that " + container_name(b.containerKind) +
                          " does not hold it: the pupil sees the " + b.what +
                          " sink or float in the liquid while the level does not rise around it; write "
                          "\"contentKind\": " + num(b.kindCode) + ", \"contentIndex\": " + num(b.slot) + " there");
        } else if (b.containerKind == 0) {
            // A free block does no harm until the pupil drops it, hence a warning and not an
            // error. Each kind in use is tested by itself, so one block can give up to three
            // warnings. A block without a height is passed over here.
            for (std::int32_t ck : {kind::Beaker, kind::Cup, kind::Cylinder}) {
                const double kk = ml_per_pixel(ck);
                if (containerUsed(ck) && b.height > 0 && kk - b.volume / b.height <= 0) {
                    warn(d, b.table, b.slot, "", "block-too-wide",
                         "is too wide for a " + container_name(ck) + ": a " + container_name(ck) + " " + picture +
                             " high holds only " + number(kk * b.height) + " ml, less than the " + b.what + "'s " +
                             number(b.volume) + " ml, so if the pupil drops it into one the liquid level stands "
                             "still; give it a volume below " + number(kk * b.height) + " ml" + taller);
                }
            }
        } else if (b.containerKind != kind::OnPan) {
            // A code that gets this far names no container, is not 0 and is not the balance pan;
            // blocks on a pan get no link check in this function.
            error(d, b.table, b.slot, "containerKind", "link-unknown-kind",
                  "is " + num(b.containerKind) +
                      ", no container: the pupil gets the box \"数据有错!\"; write 12 (beaker), 33 (cup), 4 "
                      "(cylinder), 2 (on a balance pan) or 0 (free)");
        }
    }
    // Containers that claim a block which does not claim them back.
    auto checkContainer = [&](std::string_view key, int i, bool inUse, std::int32_t ck, std::int32_t cx,
                              std::int32_t selfKind) {
        // Each test makes the next one possible: the content kind picks the block table, the index
        // must fit before it is used, and the block must be in use before its link back means
        // anything. A container with contentKind 0 claims nothing and passes.
        if (!inUse || ck == 0) return;
        const std::string box = link_box(selfKind);
        if (ck != kind::WoodBlock && ck != kind::StoneBlock) {
            error(d, key, i, "contentKind", "link-unknown-kind",
                  "is " + num(ck) + ", no block: the pupil gets the box " + box +
                      "; write 17 (stone), 16 (wood block) or 0 (nothing inside)");
            return;
        }
        if (!in_table(cx)) {
            error(d, key, i, "contentIndex", "link-out-of-table",
                  num(cx) + " is not a slot (0..11): the pupil gets the box " + box + "; write the block's slot");
            return;
        }
        // Only the two block kinds get past the test above, so whatever is not a wood block is a
        // stone in the choices from here on.
        const bool blockUsed = ck == kind::WoodBlock ? s.MuKuai[std::size_t(cx)].used != 0
                                                     : s.ShiKuai[std::size_t(cx)].used != 0;
        const std::string bpath = slot_path(ck == kind::WoodBlock ? "woodBlocks" : "stones", cx);
        if (!blockUsed) {
            error(d, key, i, "", "link-to-empty-slot",
                  "holds " + bpath + ", which is empty: the pupil gets the box " + box +
                      "; put the block there or write \"contentKind\": 0");
            return;
        }
        const std::int32_t bk = ck == kind::WoodBlock ? s.MuKuai[std::size_t(cx)].containerKind
                                                      : s.ShiKuai[std::size_t(cx)].containerKind;
        const std::int32_t bi = ck == kind::WoodBlock ? s.MuKuai[std::size_t(cx)].containerIndex
                                                      : s.ShiKuai[std::size_t(cx)].containerIndex;
        // Kind and slot must both match. If stone 3 names beaker 0 while beaker 0 names stone 4,
        // which is in use but free, the first pass reports stone 3 and this one reports beaker 0.
        if (bk != selfKind || bi != i)
            error(d, key, i, "", "link-not-returned",
                  "holds " + bpath + ", but that block does not lie in it: the pupil sees the level raised by "
                  "a block that stays where it is and does not sink or float; write \"containerKind\": " +
                      num(selfKind) + ", \"containerIndex\": " + num(i) + " there");
    };
    for (int i = 0; i < kSlots; ++i) {
        const auto& b = s.ShaoBei[std::size_t(i)];
        checkContainer("beakers", i, used(b), b.contentKind, b.contentIndex, kind::Beaker);
        const auto& c = s.JiaoBei[std::size_t(i)];
        checkContainer("cups", i, used(c), c.contentKind, c.contentIndex, kind::Cup);
        const auto& m = s.LiangTong[std::size_t(i)];
        checkContainer("cylinders", i, used(m), m.contentKind, m.contentIndex, kind::Cylinder);
    }
}

// Values that the player would divide by.
void check_divisors(const Scene& s, Diagnostics& d) {
    // Only an exact zero is reported; tiny and negative values pass this check.
    auto warnZero = [&](std::string_view table, int slot, std::string_view field, double v, const char* effect) {
        if (v == 0.0) warn(d, table, slot, field, "zero-divisor", std::string("is 0; ") + effect);
    };
    for (int i = 0; i < kSlots; ++i) {
        const auto& b = s.ShaoBei[std::size_t(i)];
        if (used(b)) {
            warnZero("beakers", i, "liquid.density", b.liquid.density, "the liquid's volume cannot be computed");
            // A beaker without liquid may have a specific heat of 0, but its density is tested all
            // the same.
            if (b.liquidMass != 0)
                warnZero("beakers", i, "liquid.specificHeat", b.liquid.specificHeat, "the beaker cannot be heated");
        }
        const auto& c = s.JiaoBei[std::size_t(i)];
        if (used(c)) warnZero("cups", i, "liquid.density", c.liquid.density, "the liquid's volume cannot be computed");
        const auto& m = s.LiangTong[std::size_t(i)];
        if (used(m))
            warnZero("cylinders", i, "liquid.density", m.liquid.density, "the liquid's volume cannot be computed");
        const auto& p = s.HuaLunZu[std::size_t(i)];
        if (used(p)) {
            // The two factors are tested apart, so a pulley with both at 0 gets two warnings.
            warnZero("pulleyBlocks", i, "ropeFactor", p.ropeFactor, "the pull force cannot be computed");
            warnZero("pulleyBlocks", i, "efficiencyPct", p.efficiencyPct,
                     "the pull force cannot be computed (write 100 for an ideal pulley)");
        }
        const auto& r = s.ReQiQiu[std::size_t(i)];
        if (r.used != 0) warnZero("balloons", i, "mass", r.mass, "the balloon cannot move");
    }
}

void check_pictures(const SceneFile& sf, Diagnostics& d) {
    // Compares names only and does not look at the picture bytes. A replacement under a misspelt
    // key would otherwise be left out of the payload without a word.
    std::vector<std::string> packed;
    for (const auto& b : select_blocks(sf.scene))
        if (b.type == BlockRef::Type::Picture) packed.push_back(block_key(b));
    // Until the payload's block list is known (an empty list), say nothing.
    if (packed.empty()) return;
    for (const auto& [key, bytes] : sf.pictures)
        if (std::find(packed.begin(), packed.end(), key) == packed.end())
            warn(d, "pictures", -1, key, "unused-picture", "the scene does not load this picture, so it is not packed");
}

// What pack writes for a sound is what the player plays: the player's own
// verdict on each replacement it loads.
void check_sounds(const SceneFile& sf, Diagnostics& d) {
    // Unlike check_pictures, this goes on when the scene loads no sound; each replacement is then
    // reported as unused.
    std::vector<std::string> packed;
    for (const auto& b : select_blocks(sf.scene))
        if (b.type == BlockRef::Type::Sound) packed.emplace_back(b.name);
    // Use is tested first, so a sound that is not packed gets its warning and is not examined
    // further, even if it could not be played.
    for (const auto& [name, bytes] : sf.sounds) {
        if (std::find(packed.begin(), packed.end(), name) == packed.end())
            warn(d, "sounds", -1, name, "unused-sound", "the scene does not load this sound, so it is not packed");
        else if (const std::string why = wav_problem(bytes); !why.empty())
            error(d, "sounds", -1, name, "sound-will-not-play", "sound " + name + " will not play: " + why);
    }
}

}  // namespace

// Findings come in the order of the calls below and are added to what d already holds, so a second
// run with the same Diagnostics repeats them. checked is set whatever the outcome: it says that
// the checks were run, not that the scene passed.
void check_scene(const SceneFile& sf, Diagnostics& d) {
    d.checked = true;
    for (const auto& t : kTables) check_presence(t, sf.scene, d);
    // A balance value other than 1, such as 2, counts as no balance here.
    if (sf.scene.FaMaHe.used != 0 && sf.scene.TianPing.used != 1)
        warn(d, "weightBox", -1, "", "not-drawn",
             "its pictures come with the balance; without a balance (balance.used 1) the weight box will not show");
    // Annotations: drawn over slots 0..99, stopping at the first unused one.
    int gap = -1;
    for (int i = 0; i < kAnnotationScan && gap < 0; ++i)
        if (sf.scene.zhu_shi[std::size_t(i)].used == 0) gap = i;
    // With slot 5 unused the search starts at slot 6; without a gap it starts at the first slot
    // that drawing does not visit. Only the first annotation out of reach is named.
    for (int j = gap < 0 ? kAnnotationScan : gap + 1; j < kAnnotationSlots; ++j)
        if (sf.scene.zhu_shi[std::size_t(j)].used != 0) {
            // The range 0..99 is written out in the text, so it has to change together with
            // kAnnotationScan.
            warn(d, "annotations", j, "", "slot-gap",
                 "is never drawn: " + (gap < 0 ? std::string("only slots 0..99 are drawn")
                                               : "slot " + num(gap) + " is unused and drawing stops there"));
            break;
        }
    check_blocks(sf, d);
    check_links(sf, d);
    check_divisors(sf.scene, d);
    check_values(sf, d);
    check_layout(sf, d);
    check_annotations(sf, d);
    // Against the size the scene was made for, when it names one.
    if (sf.size)
        check_canvas_size(sf, d, sf.size->width, sf.size->height);
    else
        check_canvas_size(sf, d);
    check_pictures(sf, d);
    check_sounds(sf, d);
}

// Changes sf in place. The fields have to be filled before the checks, which then judge the
// completed values; check_scene called by itself judges the scene as it stands.
void complete_scene(SceneFile& sf, Diagnostics& d) {
    fill_derived_fields(sf, d);
    check_scene(sf, d);
}
