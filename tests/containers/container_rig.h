#pragma once
#include "document/kinds.h"
#include "document/scene.h"
#include "heat/cup.h"
#include "heat/cylinder.h"
#include "heat/levels.h"
#include "heat/pouring.h"
#include "tests/support/fixtures.h"

// Containers and blocks placed straight into the tables, as a scene document
// would hold them (link() joins a block and its container at both ends).

inline ShaoBeiRecord& put_beaker(Scene& s, int slot, int x, int y, float water = 0) {
    ShaoBeiRecord& c = place(s.ShaoBei[slot], x, y);
    c.liquidMass = water;
    return c;
}

inline JiaoBeiRecord& put_cup(Scene& s, int slot, int x, int y, float water = 0) {
    JiaoBeiRecord& c = place(s.JiaoBei[slot], x, y);
    c.liquidMass = water;
    return c;
}

inline LiangTongRecord& put_cylinder(Scene& s, int slot, int x, int y, float water = 0) {
    LiangTongRecord& c = place(s.LiangTong[slot], x, y);
    c.liquidMass = water;
    return c;
}

inline ShiKuaiRecord& put_stone(Scene& s, int slot, float x, float y, float mass = 50, float volume = 10) {
    ShiKuaiRecord& b = place(s.ShiKuai[slot], x, y);
    b.mass = mass;
    b.volume = volume;
    return b;
}

inline MuKuaiRecord& put_wood(SceneRig& r, int slot, float x, float y, float mass, float volume, int w,
                              int h) {
    MuKuaiRecord& b = place(r.scene.MuKuai[slot], x, y);
    b.mass = mass;
    b.volume = volume;
    r.assets.MuKuaiPictures[slot] = plain_picture(w, h, 0x00205080, 0x0040A0E0);
    return b;
}

// The beaker's level as the heat step runs it: the volume from the mass,
// then the level part.
inline void beaker_levels(SceneRig& r) {
    for (int i = 0; i < kScanSlots && r.scene.ShaoBei[i].state != 0; ++i) {
        ShaoBeiRecord& b = r.scene.ShaoBei[i];
        if (b.liquid.density != 0) b.liquidVolume = b.liquidMass / b.liquid.density;
        update_beaker_level(r.scene, r.assets, i);
    }
}

// The liquid steps of one tick in the clock's order (the beaker's heat part
// left out: nothing here is heated).
inline void liquid_tick(SceneRig& r) {
    step_pouring(r.scene);
    step_cylinders(r.scene, r.assets);
    beaker_levels(r);
    step_cups(r.scene, r.assets);
    step_wood_blocks(r.scene, r.assets);
    step_stones(r.scene, r.assets);
    r.scene.end_tick_faults();
}
