#include "authoring/scene_file_internal.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "authoring/packer.h"
#include "authoring/picture_kit.h"
#include "document/picture_check.h"
#include "document/vessels.h"

using namespace scene_file_internal;

// ---------------------------------------------------------------------------
// Checks.

namespace {

// Kinds whose pictures start-up loads only when slot 0's presence field is
// exactly 1; the others (weights, picture lists) carry their own.
bool presence_decides_pictures(const TableInfo& t) {
    return t.key != "weights" && t.key != "stillPictures" && t.key != "movingPictures" && t.key != "flasks";
}

int scan_limit(const TableInfo& t) {
    if (t.key == "stillPictures") return kStillScan;
    if (t.key == "movingPictures") return kMovingScan;
    return kScanSlots;
}

void check_presence(const TableInfo& t, const Scene& s, Diagnostics& d) {
    auto warn = [&](const std::string& path, const std::string& text) { d.warnings.push_back(path + ": " + text); };
    const std::string what(t.what);
    const std::string pres(t.presence);
    if (t.single) {
        const std::int32_t p = presence_of(t, s, 0);
        if (p != 0 && p != 1)
            warn(std::string(t.key) + "." + pres,
                 "is " + num(p) + ": the " + what + "'s pictures are loaded only when it is exactly 1; write 1");
        return;
    }
    if (t.key == "weights") return;
    bool any = false;
    for (int i = 0; i < t.slotCount; ++i) any = any || presence_of(t, s, i) != 0;
    if (!any) return;
    if (t.key == "flasks") {
        warn("flasks", "the player loads no flask picture, so flasks can be selected but are not drawn");
    }
    const std::int32_t p0 = presence_of(t, s, 0);
    if (presence_decides_pictures(t) && p0 != 1) {
        const std::string key(t.key);
        if (p0 == 0)
            warn(key, "slot 0 is empty, so the player loads no " + what + " pictures and every scan stops at slot 0: "
                      "no " + what + " will show; put the first " + what + " in slot 0");
        else if ((t.key == "beakers" || t.key == "cylinders") && p0 == 2)
            warn(slot_path(key, 0), "is tilted (state 2): the player loads the " + what +
                                        " pictures only when slot 0 is upright (state 1), so no " + what +
                                        " will show; put an upright " + what + " in slot 0 and tilted ones after it");
        else if (t.key == "pulleyBlocks" && (p0 == 2 || p0 == 3))
            warn(slot_path(key, 0), "has type " + num(p0) +
                                        ": the player loads the pulley pictures and sound only when slot 0 is a "
                                        "fixed pulley (type 1), so no pulley will show; put a fixed pulley in slot 0 "
                                        "and the others after it");
        else
            warn(slot_path(key, 0) + "." + pres, "is " + num(p0) + ": the player loads the " + what +
                                                     " pictures only when slot 0's " + pres +
                                                     " is exactly 1; write 1");
    }
    const int limit = scan_limit(t);
    int gap = -1;
    for (int i = 0; i < limit && gap < 0; ++i)
        if (presence_of(t, s, i) == 0) gap = i;
    if (gap > 0 || (gap == 0 && !presence_decides_pictures(t))) {
        for (int j = gap + 1; j < t.slotCount; ++j)
            if (presence_of(t, s, j) != 0) {
                warn(slot_path(t.key, j), "is never drawn or simulated: slot " + num(gap) +
                                              " is empty and every scan stops at the first empty slot; fill the "
                                              "slots without gaps");
                break;
            }
    }
    if (gap < 0)
        for (int j = limit; j < t.slotCount; ++j)
            if (presence_of(t, s, j) != 0) {
                warn(slot_path(t.key, j), "is never drawn or simulated: scans visit slots 0.." + num(limit - 1) +
                                              " only");
                break;
            }
}

// ml per pixel of a container kind, 0 for anything else.
double ml_per_pixel(std::int32_t kindCode) {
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

std::string short_float(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, float(v));
    return std::string(buf, r.ptr);
}

std::string container_key(std::int32_t kindCode) {
    return kindCode == kind::Beaker ? "beakers" : kindCode == kind::Cup ? "cups" : "cylinders";
}

int wood_picture_height(const SceneFile& sf, int slot) {
    auto it = sf.pictures.find("MuKuaiPictures[" + num(slot) + "]");
    if (it != sf.pictures.end()) {
        PictureFile pic;
        std::string problem;
        if (picture_to_bmp(it->second, pic, problem)) return pic.height;
    }
    return kit_picture("MuKuaiPictures", slot, sf.scene).height();
}

// The level formula of a block in a container divides by k - Vb/hb (ml per
// pixel less the block's cross-section per pixel of height): a block at
// least as wide as the container makes it zero or negative.
void check_blocks(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    struct Block {
        std::string path;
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
            blocks.push_back({slot_path("stones", i), "stone", kind::StoneBlock, i, st.containerKind,
                              st.containerIndex, st.volume, 54});
        const auto& w = s.MuKuai[std::size_t(i)];
        if (w.used != 0)
            blocks.push_back({slot_path("woodBlocks", i), "wood block", kind::WoodBlock, i, w.containerKind,
                              w.containerIndex, w.volume, wood_picture_height(sf, i)});
    }
    auto containerUsed = [&](std::int32_t k) {
        for (int i = 0; i < kSlots; ++i) {
            if (k == kind::Beaker && used(s.ShaoBei[std::size_t(i)])) return true;
            if (k == kind::Cup && used(s.JiaoBei[std::size_t(i)])) return true;
            if (k == kind::Cylinder && used(s.LiangTong[std::size_t(i)])) return true;
        }
        return false;
    };
    for (const auto& b : blocks) {
        const std::string picture = b.kindCode == kind::StoneBlock ? "54 px" : num(b.height) + " px";
        const double k = ml_per_pixel(b.containerKind);
        if (k > 0) {
            const double room = b.height > 0 ? k - b.volume / b.height : -1.0;
            if (room <= 0) {
                d.errors.push_back(b.path + ": a " + b.what + " of " + short_float(b.volume) + " ml and " + picture +
                                   " height is too wide for a " + container_name(b.containerKind) + " (" +
                                   short_float(k) + " ml per px): the liquid level would divide by " +
                                   short_float(k) + " − volume/height = " + short_float(room) +
                                   "; give it a volume below " + short_float(k * b.height) + " ml" +
                                   (b.kindCode == kind::WoodBlock ? " or a taller picture" : ""));
            }
            // Both ends of the link must name each other.
            const int ci = b.containerIndex;
            if (!in_table(ci)) {
                d.warnings.push_back(b.path + ".containerIndex: " + num(ci) + " is not a slot (0..11); the player "
                                     "reports the bad link and ignores it");
            } else {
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
                const std::string cpath = slot_path(container_key(b.containerKind), ci);
                if (!inUse)
                    d.warnings.push_back(b.path + ": lies in " + cpath + ", which is empty");
                else if (ck != b.kindCode || cx != b.slot)
                    d.warnings.push_back(b.path + ": lies in " + cpath + ", but that " +
                                         container_name(b.containerKind) + " does not hold it (write \"contentKind\": " +
                                         num(b.kindCode) + ", \"contentIndex\": " + num(b.slot) + " there)");
            }
        } else if (b.containerKind == 0) {
            for (std::int32_t ck : {kind::Beaker, kind::Cup, kind::Cylinder}) {
                const double kk = ml_per_pixel(ck);
                if (containerUsed(ck) && b.height > 0 && kk - b.volume / b.height <= 0) {
                    d.warnings.push_back(b.path + ": is too wide for a " + container_name(ck) +
                                         " (volume/height ≥ " + short_float(kk) + " ml per px); the pupil must not "
                                         "drop it into one");
                }
            }
        }
    }
    // Containers that claim a block which does not claim them back.
    auto checkContainer = [&](const char* key, int i, bool inUse, std::int32_t ck, std::int32_t cx,
                              std::int32_t selfKind) {
        if (!inUse || (ck != kind::WoodBlock && ck != kind::StoneBlock)) return;
        const std::string path = slot_path(key, i);
        if (!in_table(cx)) {
            d.warnings.push_back(path + ".contentIndex: " + num(cx) + " is not a slot (0..11)");
            return;
        }
        const std::int32_t bk = ck == kind::WoodBlock ? s.MuKuai[std::size_t(cx)].containerKind
                                                      : s.ShiKuai[std::size_t(cx)].containerKind;
        const std::int32_t bi = ck == kind::WoodBlock ? s.MuKuai[std::size_t(cx)].containerIndex
                                                      : s.ShiKuai[std::size_t(cx)].containerIndex;
        if (bk != selfKind || bi != i)
            d.warnings.push_back(path + ": holds " + slot_path(ck == kind::WoodBlock ? "woodBlocks" : "stones", cx) +
                                 ", but that block does not lie in it (write \"containerKind\": " + num(selfKind) +
                                 ", \"containerIndex\": " + num(i) + " there)");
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
    auto warnZero = [&](const std::string& path, double v, const char* effect) {
        if (v == 0.0) d.warnings.push_back(path + ": is 0; " + effect);
    };
    for (int i = 0; i < kSlots; ++i) {
        const auto& b = s.ShaoBei[std::size_t(i)];
        if (used(b)) {
            warnZero(slot_path("beakers", i) + ".liquid.density", b.liquid.density, "the liquid's volume cannot be computed");
            if (b.liquidMass != 0)
                warnZero(slot_path("beakers", i) + ".liquid.specificHeat", b.liquid.specificHeat,
                         "the beaker cannot be heated");
        }
        const auto& c = s.JiaoBei[std::size_t(i)];
        if (used(c))
            warnZero(slot_path("cups", i) + ".liquid.density", c.liquid.density, "the liquid's volume cannot be computed");
        const auto& m = s.LiangTong[std::size_t(i)];
        if (used(m))
            warnZero(slot_path("cylinders", i) + ".liquid.density", m.liquid.density,
                     "the liquid's volume cannot be computed");
        const auto& p = s.HuaLunZu[std::size_t(i)];
        if (used(p)) {
            warnZero(slot_path("pulleyBlocks", i) + ".ropeFactor", p.ropeFactor, "the pull force cannot be computed");
            warnZero(slot_path("pulleyBlocks", i) + ".efficiencyPct", p.efficiencyPct,
                     "the pull force cannot be computed (write 100 for an ideal pulley)");
        }
        const auto& r = s.ReQiQiu[std::size_t(i)];
        if (r.used != 0) warnZero(slot_path("balloons", i) + ".mass", r.mass, "the balloon cannot move");
    }
}

void check_pictures(const SceneFile& sf, Diagnostics& d) {
    std::vector<std::string> packed;
    for (const auto& b : select_blocks(sf.scene))
        if (b.type == BlockRef::Type::Picture) packed.push_back(block_key(b));
    // Until the payload's block list is known (an empty list), say nothing.
    if (packed.empty()) return;
    for (const auto& [key, bytes] : sf.pictures)
        if (std::find(packed.begin(), packed.end(), key) == packed.end())
            d.warnings.push_back("pictures." + key + ": the scene does not load this picture, so it is not packed");
}

// What pack writes for a sound is what the player plays: the player's own
// verdict on each replacement it loads.
void check_sounds(const SceneFile& sf, Diagnostics& d) {
    std::vector<std::string> packed;
    for (const auto& b : select_blocks(sf.scene))
        if (b.type == BlockRef::Type::Sound) packed.emplace_back(b.name);
    for (const auto& [name, bytes] : sf.sounds) {
        if (std::find(packed.begin(), packed.end(), name) == packed.end())
            d.warnings.push_back("sounds." + name + ": the scene does not load this sound, so it is not packed");
        else if (const std::string why = wav_problem(bytes); !why.empty())
            d.errors.push_back("sounds." + name + ": sound " + name + " will not play: " + why);
    }
}

}  // namespace

void check_scene(const SceneFile& sf, Diagnostics& d) {
    for (const auto& t : kTables) check_presence(t, sf.scene, d);
    if (sf.scene.FaMaHe.used != 0 && sf.scene.TianPing.used != 1)
        d.warnings.push_back("weightBox: its pictures come with the balance; without a balance (balance.used 1) the "
                             "weight box will not show");
    // Annotations: drawn over slots 0..99, stopping at the first unused one.
    int gap = -1;
    for (int i = 0; i < kAnnotationScan && gap < 0; ++i)
        if (sf.scene.zhu_shi[std::size_t(i)].used == 0) gap = i;
    for (int j = gap < 0 ? kAnnotationScan : gap + 1; j < kAnnotationSlots; ++j)
        if (sf.scene.zhu_shi[std::size_t(j)].used != 0) {
            d.warnings.push_back(slot_path("annotations", j) + ": is never drawn: " +
                                 (gap < 0 ? std::string("only slots 0..99 are drawn")
                                          : "slot " + num(gap) + " is unused and drawing stops there"));
            break;
        }
    check_blocks(sf, d);
    check_divisors(sf.scene, d);
    check_pictures(sf, d);
    check_sounds(sf, d);
}
