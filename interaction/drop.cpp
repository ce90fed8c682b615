#include "interaction/drop.h"

#include <algorithm>

#include "render/assets.h"
#include "document/scene.h"
#include "document/vessels.h"
#include "heat/buoyancy.h"
#include "interaction/selection.h"
#include "interaction/windows.h"

int lowest_free_entry(const PanEntry* list) {
    for (int e = 0; e < kPanEntries; ++e)
        if (list[e].used == 0) return e;
    return -1;
}

void remove_pan_entries(PanEntry* list, int kindCode, int index) {
    for (int e = 0; e < kPanEntries; ++e)
        if (list[e].kind == kindCode && list[e].index == index) list[e] = PanEntry{0, 0, 0};
}

namespace {

// Scan of a container table: slots 0..9 up to the first not in use.
template <class T, class Fn>
bool first_accepting(T& table, Fn accept) {
    for (int i = 0; i < kScanSlots; ++i) {
        if (!used(table[i])) break;
        if (accept(table[i], i)) return true;
    }
    return false;
}

// A container takes a block when it holds nothing or already this block.
template <class C>
bool takes(const C& c, int blockKind, int slot) {
    return c.contentKind == 0 || (c.contentKind == blockKind && c.contentIndex == slot);
}

// A tilted beaker or a laid-down cylinder takes no block: the block would
// hang outside the glass, and a container holding one cannot be righted.
// Such a drop is refused like one over nothing.
bool open_to_blocks(int containerKind, int state) { return containerKind == kind::Cup || state == 1; }

// Both ends of a block's links come undone: its container's content, its
// pan entries, its own holder fields.
template <class B>
void unlink_block(Scene& s, B& blk, int blockKind, int slot) {
    const int ci = blk.containerIndex;
    switch (blk.containerKind) {
        case kind::Beaker:
            if (in_table(ci)) s.ShaoBei[ci].contentKind = s.ShaoBei[ci].contentIndex = 0;
            break;
        case kind::Cup:
            if (in_table(ci)) s.JiaoBei[ci].contentKind = s.JiaoBei[ci].contentIndex = 0;
            break;
        case kind::Cylinder:
            if (in_table(ci)) s.LiangTong[ci].contentKind = s.LiangTong[ci].contentIndex = 0;
            break;
        default: break;
    }
    remove_pan_entries(s.TianPing.leftPan, blockKind, slot);
    remove_pan_entries(s.TianPing.rightPan, blockKind, slot);
    blk.containerKind = 0;
    blk.containerIndex = 0;
}

template <class B, class C>
void link_block(B& blk, int blockKind, int slot, C& container, int containerKind, int containerIndex) {
    container.contentKind = blockKind;
    container.contentIndex = slot;
    blk.containerKind = containerKind;
    blk.containerIndex = containerIndex;
}

// Enters a block in a pan list whose guard entry (18) is free; false when
// the list refuses it.
template <class B>
bool put_block_on_pan(PanEntry* list, B& blk, int blockKind, int slot) {
    if (list[18].used != 0) return false;
    const int e = lowest_free_entry(list);
    list[e] = PanEntry{1, blockKind, slot};
    blk.containerKind = kind::OnPan;
    blk.containerIndex = e;
    return true;
}

struct Pan {
    PanEntry* list;
    int d;     // the pan's vertical displacement
    int side;  // -1 left, +1 right
};

Pan left_pan(Scene& s) { return {s.TianPing.leftPan, s.TianPing.leftPanDy, -1}; }
Pan right_pan(Scene& s) { return {s.TianPing.rightPan, s.TianPing.rightPanDy, +1}; }

}  // namespace

Sounds drop_stone(Scene& s, int slot) {
    Sounds sounds;
    auto& st = s.ShiKuai[slot];
    unlink_block(s, st, kind::StoneBlock, slot);
    // The stone is 54 pixels square: kept between the container's inner walls.
    auto into = [&](auto& c, int containerKind, int ci, const VesselShape& v) {
        if (!vessel_window(c.x, c.y, v.stoneDrop).contains(st.x, st.y) || !open_to_blocks(containerKind, c.state) ||
            !takes(c, kind::StoneBlock, slot))
            return false;
        link_block(st, kind::StoneBlock, slot, c, containerKind, ci);
        buoyancy::keep_stone_between_walls(st, c.x, v);
        return true;
    };
    const bool inContainer =
        first_accepting(s.ShaoBei,
                        [&](ShaoBeiRecord& b, int bi) { return into(b, kind::Beaker, bi, vessel::beaker); }) ||
        first_accepting(s.JiaoBei, [&](JiaoBeiRecord& c, int ci) { return into(c, kind::Cup, ci, vessel::cup); }) ||
        first_accepting(s.LiangTong,
                        [&](LiangTongRecord& m, int mi) { return into(m, kind::Cylinder, mi, vessel::cylinder); });
    if (inContainer || !balance_in_use(s)) return sounds;

    const int bx = s.TianPing.x, by = s.TianPing.y;
    for (Pan pan : {left_pan(s), right_pan(s)}) {
        if (!pan_stone_window(bx, by, pan.d, pan.side).contains(st.x, st.y)) continue;
        if (!put_block_on_pan(pan.list, st, kind::StoneBlock, slot)) continue;
        if (pan.side < 0)
            st.x = std::clamp(st.x, float(bx - 155), float(bx - 90));
        else
            st.x = std::clamp(st.x, float(bx + 90), float(bx + 155));
        st.y = float(by + pan.d - 50);
        sounds.add(sound::Switch);
        break;
    }
    return sounds;
}

Sounds drop_wood(Scene& s, const Assets& a, int slot) {
    Sounds sounds;
    auto& wd = s.MuKuai[slot];
    const PicSize z = wood_picture_size(a, slot);
    const int w = half(z.w), h = half(z.h);
    const buoyancy::Size size{z.w, z.h};
    unlink_block(s, wd, kind::WoodBlock, slot);

    // Kept between the walls, and lifted when its bottom would go through the
    // floor: the hold rules of the container.
    const bool inContainer =
        first_accepting(s.ShaoBei,
                        [&](ShaoBeiRecord& b, int bi) {
                            if (!vessel_window(b.x, b.y, vessel::beaker.woodDrop).contains(wd.x, wd.y) ||
                                !open_to_blocks(kind::Beaker, b.state) || !takes(b, kind::WoodBlock, slot))
                                return false;
                            link_block(wd, kind::WoodBlock, slot, b, kind::Beaker, bi);
                            buoyancy::hold_wood_in_beaker(wd, b, size);
                            return true;
                        }) ||
        first_accepting(s.JiaoBei,
                        [&](JiaoBeiRecord& c, int ci) {
                            if (!vessel_window(c.x, c.y, vessel::cup.woodDrop).contains(wd.x, wd.y) ||
                                !takes(c, kind::WoodBlock, slot))
                                return false;
                            link_block(wd, kind::WoodBlock, slot, c, kind::Cup, ci);
                            buoyancy::hold_wood_in_cup(wd, c, size);
                            return true;
                        }) ||
        first_accepting(s.LiangTong, [&](LiangTongRecord& m, int mi) {
            // Only a narrow block fits the cylinder.
            if (!vessel_window(m.x, m.y, vessel::cylinder.woodDrop).contains(wd.x, wd.y) || !(wd.width <= 4.0f) ||
                !open_to_blocks(kind::Cylinder, m.state) || !takes(m, kind::WoodBlock, slot))
                return false;
            link_block(wd, kind::WoodBlock, slot, m, kind::Cylinder, mi);
            buoyancy::hold_wood_in_cylinder(wd, m, size, true);
            return true;
        });
    if (inContainer || !balance_in_use(s)) return sounds;

    const int bx = s.TianPing.x, by = s.TianPing.y;
    for (Pan pan : {left_pan(s), right_pan(s)}) {
        // Judged by the block's bottom edge.
        if (!pan_wood_window(bx, by, pan.d, pan.side).contains(wd.x, wd.y + h)) continue;
        if (!put_block_on_pan(pan.list, wd, kind::WoodBlock, slot)) continue;
        const int wallL = pan.side < 0 ? bx - 183 : bx + 63;
        const int wallR = pan.side < 0 ? bx - 63 : bx + 183;
        if (wd.x - w < float(wallL)) wd.x = float(wallL + w);
        if (float(wallR) < wd.x + w) wd.x = float(wallR - w);
        wd.y = float(by + pan.d - 23 - h);
        sounds.add(sound::Switch);
        break;
    }
    return sounds;
}

namespace {

// Beakers and cups go onto a pan (left tested first, then right) or leave it.
template <class C, class Window, class Place>
Sounds drop_container(Scene& s, C& c, int containerKind, int slot, Window window, Place place) {
    Sounds sounds;
    if (!balance_in_use(s)) return sounds;
    const int bx = s.TianPing.x, by = s.TianPing.y;
    for (Pan pan : {left_pan(s), right_pan(s)}) {
        if (window(bx, by, pan.d, pan.side).contains(c.x, c.y) && pan.list[19].used == 0) {
            remove_pan_entries(s.TianPing.leftPan, containerKind, slot);
            remove_pan_entries(s.TianPing.rightPan, containerKind, slot);
            pan.list[lowest_free_entry(pan.list)] = PanEntry{1, containerKind, slot};
            place(bx, by, pan);
            sounds.add(sound::Switch);
        } else {
            remove_pan_entries(pan.list, containerKind, slot);
        }
    }
    return sounds;
}

}  // namespace

Sounds drop_beaker(Scene& s, int slot) {
    auto& b = s.ShaoBei[slot];
    return drop_container(s, b, kind::Beaker, slot, pan_beaker_window, [&](int bx, int by, Pan pan) {
        b.x = pan.side < 0 ? std::clamp(b.x, bx - 130, bx - 120) : std::clamp(b.x, bx + 120, bx + 130);
        b.y = by + pan.d + vessel::beaker.onPanDy;
    });
}

Sounds drop_cup(Scene& s, int slot) {
    auto& c = s.JiaoBei[slot];
    return drop_container(s, c, kind::Cup, slot, pan_cup_window, [&](int bx, int by, Pan pan) {
        c.x = pan.side < 0 ? bx - 101 : bx + 143;
        c.y = by + pan.d + vessel::cup.onPanDy;
    });
}

Sounds drop_weight(Scene& s, int slot) {
    Sounds sounds;
    auto& wt = s.FaMa[slot];
    remove_pan_entries(s.TianPing.leftPan, kind::Weight, slot);
    remove_pan_entries(s.TianPing.rightPan, kind::Weight, slot);
    // Back in the box unless a pan takes it.
    wt.outOfBox = 0;
    wt.pan = 0;
    if (!balance_in_use(s)) return sounds;

    const int bx = s.TianPing.x, by = s.TianPing.y;
    const int w = half(wt.width), h = half(wt.height);
    for (Pan pan : {right_pan(s), left_pan(s)}) {
        if (!pan_weight_window(bx, by, pan.d, pan.side).contains(wt.x, wt.y)) continue;
        // A full list takes no entry; the weight still lies on the pan.
        if (const int e = lowest_free_entry(pan.list); e >= 0) pan.list[e] = PanEntry{1, kind::Weight, slot};
        wt.outOfBox = 1;
        wt.pan = pan.side > 0 ? 1 : 2;
        // The stored height is that of the level pan; the displacement is
        // added where the weight is drawn and grasped.
        wt.y = by - 25 - h;
        if (pan.side > 0) {
            if (wt.x - w < bx + 65) wt.x = bx + 65 + w;
            if (bx + 183 < wt.x + w) wt.x = bx + 183 - w;
        } else {
            if (wt.x + w > bx - 65) wt.x = bx - 65 - w;
            if (wt.x - w < bx - 183) wt.x = bx - 183 + w;
        }
        wt.panDx = wt.x - bx;
        wt.panDy = wt.y - by;
        sounds.add(sound::Switch);
        break;
    }
    return sounds;
}

Sounds drop_selection(Scene& s, const Assets& a) {
    const int i = selected_slot(s);
    if (i < 0) return {};
    switch (s.selKind) {
        case kind::StoneBlock: return drop_stone(s, i);
        case kind::WoodBlock: return drop_wood(s, a, i);
        case kind::Beaker: return drop_beaker(s, i);
        case kind::Cup: return drop_cup(s, i);
        case kind::Weight: return drop_weight(s, i);
        default: return {};
    }
}
