#include "heat/pouring.h"

#include <cmath>

#include "document/scene.h"
#include "document/vessels.h"

namespace {

enum class Vk { Cylinder, Beaker, Cup };

// One container seen by the pouring rules: the fields the three records
// share, reached through pointers (a cylinder has no temperature).
struct Vessel {
    Vk vk;
    const VesselShape* shape;
    int slot;
    std::int32_t state;
    int x, y;
    LiquidProps* liquid;
    float* mass;
    float* volume;
    float* temperature;
};

Vessel view(Scene& s, Vk vk, int i) {
    if (vk == Vk::Cylinder) {
        LiangTongRecord& r = s.LiangTong[i];
        return {vk, &vessel::cylinder, i, r.state, r.x, r.y, &r.liquid, &r.liquidMass, &r.liquidVolume, nullptr};
    }
    const bool beaker = vk == Vk::Beaker;
    const VesselShape* shape = beaker ? &vessel::beaker : &vessel::cup;
    ShaoBeiRecord& r = beaker ? s.ShaoBei[i] : s.JiaoBei[i];
    return {vk, shape, i, r.state, r.x, r.y, &r.liquid, &r.liquidMass, &r.liquidVolume, &r.temperature};
}

int count_of(const Scene& s, Vk vk) {
    switch (vk) {
    case Vk::Cylinder: return used_count(s.LiangTong);
    case Vk::Beaker: return used_count(s.ShaoBei);
    case Vk::Cup: return used_count(s.JiaoBei);
    }
    return 0;
}

// The mouth window is strict on every side.
bool mouth_hit(const Vessel& t, int px, int py) {
    const VesselBox& m = t.shape->mouth;
    return t.x + m.left < px && px < t.x + m.right && t.y + m.top < py && py < t.y + m.bottom;
}

// Liquids are never mixed: a target takes only its own liquid, unless it is
// practically empty.
bool qualifies(const Vessel& src, const Vessel& t) {
    if (t.state == 2) return false;
    if (t.vk == src.vk && t.slot == src.slot) return false;
    return t.liquid->liquidId == src.liquid->liquidId || *t.mass <= 0.001f;
}

bool find_target(Scene& s, const Vessel& src, int px, int py, Vessel& out) {
    for (Vk vk : {Vk::Cylinder, Vk::Beaker, Vk::Cup}) {
        const int n = count_of(s, vk);
        for (int i = 0; i < n; ++i) {
            const Vessel t = view(s, vk, i);
            if (mouth_hit(t, px, py) && qualifies(src, t)) {
                out = t;
                return true;
            }
        }
    }
    return false;
}

// Mixing in kelvin by mass: m grams after the gram came in, the gram at
// tGram. A cylinder keeps no temperature, so its liquid counts as 20 degC.
void mix_in_gram(float& target, double tGram, double m) {
    if (m == 0) return;
    const double t = ((tGram + 273) + (target + 273.0) * (m - 1)) / m - 273;
    if (std::isfinite(t)) target = float(t);
}

// One gram (or the rest, when less) from src to t, with the liquid's
// properties; the excess over t's capacity is lost.
void transfer(Scene& s, const Vessel& src, const Vessel& t) {
    s.sceneChanged = 1;
    const bool wholeGram = *src.mass >= 1.0f;
    if (wholeGram) {
        *src.mass -= 1.0f;
        *t.mass += 1.0f;
    } else {
        *t.mass += *src.mass;
        *src.mass = 0;
        *src.volume = 0;
    }
    *t.liquid = *src.liquid;

    if (wholeGram) {
        const double m = *t.mass;
        if (src.vk == Vk::Cylinder && (t.vk == Vk::Beaker || t.vk == Vk::Cup))
            mix_in_gram(*t.temperature, 20.0, m);
        else if ((src.vk == Vk::Beaker || src.vk == Vk::Cup) && t.vk == Vk::Beaker)
            mix_in_gram(*t.temperature, *src.temperature, m);
    }

    const float density = t.liquid->density;
    const float capacity = t.shape->capacity;
    if (density != 0.0f && *t.mass / density > capacity) *t.mass = density * capacity;
}

// Tries each pouring source of one table in slot order; true after a
// transfer. The stream leaves a source at its pour point.
template <class Pours>
bool pour_from(Scene& s, Vk vk, Pours pours) {
    const int n = count_of(s, vk);
    for (int i = 0; i < n; ++i) {
        const Vessel src = view(s, vk, i);
        if (!pours(i)) continue;
        const int px = src.x + src.shape->pourDx, py = src.y + src.shape->pourDy;
        Vessel t{};
        if (find_target(s, src, px, py, t)) {
            transfer(s, src, t);
            return true;
        }
    }
    return false;
}

}  // namespace

// Pouring: one tipped container (cylinders before beakers, the lowest slot
// first) and one overflow spout move liquid per tick.
void step_pouring(Scene& s) {
    const bool cylinderPoured = pour_from(s, Vk::Cylinder, [&](int i) { return s.LiangTong[i].state == 2; });
    if (!cylinderPoured) pour_from(s, Vk::Beaker, [&](int i) { return s.ShaoBei[i].state == 2; });
    pour_from(s, Vk::Cup,
              [&](int i) { return s.JiaoBei[i].state == 1 && s.JiaoBei[i].level > vessel::cup.spoutLevel; });
}
