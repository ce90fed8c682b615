#include "interaction/hook_rules.h"
#include "platform/geometry.h"

#include <cmath>

#include "document/scene.h"
#include "mechanics/hook_chain.h"
#include "mechanics/pulley_block.h"

Point lever_hang_point(const GangGanRecord& lv, int k) {
    const Point o = lever_hook_offset(lv, k);
    return Point{lv.x + o.x, lv.y + o.y + 16};
}

Point scale_hang_point(const TanHuangChengRecord& sc) {
    return Point{sc.x, to_px(double(sc.y) + 20 * double(sc.reading) + 111)};
}

namespace {

// A holder's end of a link: empty unless it names a hook weight.
bool names(int holderKind, int holderIndex, int w) {
    return holderKind == kind::HookWeight && holderIndex == w;
}
bool free_or_holds(int holderKind, int holderIndex, int w) {
    return holderKind != kind::HookWeight || holderIndex == w;
}

struct Rule {
    Scene& s;
    int w;
    Sounds sounds;

    GouMaRecord& weight() { return s.GouMa[w]; }

    // Clears both ends of the weight's link to its holder; a chain below the
    // weight stays attached to it. A holder end that names another weight is
    // left alone (only a document could make them disagree).
    void unhook() {
        GouMaRecord& g = weight();
        const int p = g.parentIndex;
        switch (g.parentKind) {
        case kind::SpringScale:
            if (in_table(p) && names(s.TanHuangCheng[p].loadKind, s.TanHuangCheng[p].loadIndex, w))
                s.TanHuangCheng[p].loadKind = s.TanHuangCheng[p].loadIndex = 0;
            break;
        case kind::HookWeight:
            if (in_table(p) && names(s.GouMa[p].childKind, s.GouMa[p].childIndex, w))
                s.GouMa[p].childKind = s.GouMa[p].childIndex = 0;
            break;
        case kind::Lever:
            for (HookSlot& h : s.GangGan.hooks)
                if (names(h.kind, h.index, w)) h = HookSlot{0, 0};
            break;
        case kind::PulleyBlock:
            if (in_table(p) && names(s.HuaLunZu[p].loadKind, s.HuaLunZu[p].loadIndex, w))
                s.HuaLunZu[p].loadKind = s.HuaLunZu[p].loadIndex = 0;
            break;
        default: break;
        }
        g.parentKind = 0;
        g.parentIndex = 0;
    }

    // One candidate: hooked when the weight lies in its window and its slot is
    // free or already holds this weight; otherwise a weight hanging there is
    // taken off.
    void examine(bool inWindow, std::int32_t& slotKind, std::int32_t& slotIndex, int parentKind,
                 int parentIndex, Point hookAt) {
        GouMaRecord& g = weight();
        if (inWindow && free_or_holds(slotKind, slotIndex, w)) {
            unhook();
            slotKind = kind::HookWeight;
            slotIndex = w;
            g.parentKind = parentKind;
            g.parentIndex = parentIndex;
            g.x = hookAt.x;
            g.y = hookAt.y;
            sounds.add(sound::Termdown);
        } else if (g.parentKind == parentKind && g.parentIndex == parentIndex) {
            unhook();
        }
    }

    // Weight g is the dropped one or hangs somewhere below it.
    bool in_own_chain(int g) {
        int j = w;
        for (int n = 0; n < kMaxChain; ++n) {
            if (j == g) return true;
            const GouMaRecord& r = s.GouMa[j];
            if (r.childKind != kind::HookWeight || !in_table(r.childIndex)) return false;
            j = r.childIndex;
        }
        return false;
    }

    void pulley_blocks() {
        for (int b = 0; b < kScanSlots && used(s.HuaLunZu[b]); ++b) {
            HuaLunZuRecord& p = s.HuaLunZu[b];
            if (p.builtinLoad != 0) continue;
            const double hx = weight().x, hy = weight().y;
            const double l = double(p.y) - 90 + double(p.loadDrop);
            bool in = false;
            switch (p.type) {
            case 1: in = p.x - 28 < hx && hx < p.x - 12 && l - 6 < hy - 20 && hy - 20 < l + 13; break;
            case 2: in = p.x < hx && hx < p.x + 16 && l - 17 < hy - 20 && hy - 20 < l + 2; break;
            case 3:
                if (p.subType == 1)
                    in = p.x - 8 < hx && hx < p.x + 8 && l + 66 < hy - 11 && hy - 11 < l + 85;
                else if (p.subType == 2)
                    in = p.x - 8 < hx && hx < p.x + 8 && l + 103 < hy - 11 && hy - 11 < l + 122;
                break;
            default: break;
            }
            Point at;
            if (!pulley_load_hook(p, at)) in = false;
            examine(in, p.loadKind, p.loadIndex, kind::PulleyBlock, b, at);
            step_pulley_block(s, b);
        }
    }

    void spring_scales() {
        for (int i = 0; i < kScanSlots && s.TanHuangCheng[i].used != 0; ++i) {
            TanHuangChengRecord& sc = s.TanHuangCheng[i];
            const double hx = weight().x, hy = weight().y;
            const double hook = double(sc.y) + 20 * double(sc.reading);
            const bool in = sc.x - 8 < hx && hx < sc.x + 8 && hook + 103 < hy && hy < hook + 119;
            examine(in, sc.loadKind, sc.loadIndex, kind::SpringScale, i, scale_hang_point(sc));
        }
    }

    void hook_weights() {
        for (int g = 0; g < kScanSlots && s.GouMa[g].used != 0; ++g) {
            if (in_own_chain(g)) continue;
            GouMaRecord& up = s.GouMa[g];
            const int hx = weight().x, hy = weight().y;
            const bool in = up.x - 8 < hx && hx < up.x + 8 && up.y + 29 < hy && hy < up.y + 45;
            examine(in, up.childKind, up.childIndex, kind::HookWeight, g, Point{up.x, up.y + 37});
        }
    }

    // A lever that is not in use catches nothing; a weight that a document
    // hung on one is still taken off when dropped.
    void lever() {
        GangGanRecord& lv = s.GangGan;
        for (int k = 0; k < 10; ++k) {
            const Point o = lever_hook_offset(lv, k);
            const int px = lv.x + o.x, py = lv.y + o.y;
            const int hx = weight().x, hy = weight().y;
            const bool in = lv.used == 1 && px - 7 < hx && hx < px + 7 && py - 7 < hy - 15 && hy - 15 < py + 7;
            examine(in, lv.hooks[k].kind, lv.hooks[k].index, kind::Lever, k, lever_hang_point(lv, k));
        }
    }
};

// A weight can be taken by every candidate in turn, each with its sound.
static_assert(Sounds::kMax >= 3 * kScanSlots + 10, "room for a sound at every hook a drop examines");

}  // namespace

// Every candidate of every group is examined in turn (pulley blocks, spring
// scales, other weights, lever points) against the weight's position as the
// earlier ones left it, so the last one that takes the weight keeps it.
Sounds hang_hook_weight(Scene& s, int slot) {
    if (!in_table(slot)) return {};
    Rule rule{s, slot, {}};
    rule.pulley_blocks();
    rule.spring_scales();
    rule.hook_weights();
    rule.lever();
    // Every scale settles afresh from its present reading.
    for (int i = 0; i < kScanSlots && s.TanHuangCheng[i].used != 0; ++i) {
        s.TanHuangCheng[i].startReading = s.TanHuangCheng[i].reading;
        s.TanHuangCheng[i].oscTime = 0;
    }
    return rule.sounds;
}

ApparatusHooks apparatus_hooks(const Scene& s) {
    ApparatusHooks h;
    auto add = [&h](Point p) {
        if (h.count < ApparatusHooks::kMax) h.at[h.count++] = p;
    };
    for (int b = 0; b < kScanSlots && used(s.HuaLunZu[b]); ++b) {
        Point at;
        const HuaLunZuRecord& p = s.HuaLunZu[b];
        if (p.builtinLoad == 0 && p.loadKind != kind::HookWeight && pulley_load_hook(p, at)) add(at);
    }
    for (int i = 0; i < kScanSlots && s.TanHuangCheng[i].used != 0; ++i)
        if (s.TanHuangCheng[i].loadKind != kind::HookWeight) add(scale_hang_point(s.TanHuangCheng[i]));
    if (s.GangGan.used == 1)
        for (int k = 0; k < 10; ++k)
            if (s.GangGan.hooks[k].kind != kind::HookWeight) add(lever_hang_point(s.GangGan, k));
    return h;
}
