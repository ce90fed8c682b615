#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/geometry.h"

struct RopePoint {
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t code;
};
static_assert(sizeof(RopePoint) == 12);

struct HuaLunZuRecord {
    std::int32_t x;
    std::int32_t y;
    std::int32_t type;  // 0 free slot, 1 fixed, 2 movable, 3 pulley block
    std::int32_t topBlockType;
    std::int32_t subType;
    RopePoint ropePath[20];
    float loadDrop;
    float ropeEndDx;
    float ropeEndDy;
    float loadForce;
    float pullForce;
    float efficiencyPct;
    float ropeFactor;
    std::int32_t loadKind;
    std::int32_t loadIndex;
    std::int32_t reserved296;
    std::int32_t reserved300;
    std::int32_t builtinLoad;
    std::int32_t showForce;
};
static_assert(sizeof(HuaLunZuRecord) == 312);
static_assert(offsetof(HuaLunZuRecord, loadDrop) == 260);
static_assert(offsetof(HuaLunZuRecord, ropeFactor) == 284);
static_assert(offsetof(HuaLunZuRecord, builtinLoad) == 304);

// A pulley slot is in use when it has a type.
inline bool used(const HuaLunZuRecord& r) { return r.type != 0; }

inline void reset_HuaLunZu(HuaLunZuRecord& r) {
    r.type = 0;
    r.topBlockType = 0;
    r.subType = 0;
    for (auto& p : r.ropePath) p = RopePoint{0, 0, 0};
    r.loadDrop = 0;
    r.loadForce = 0;
    r.pullForce = 0;
    r.ropeFactor = 1.0f;
    r.loadKind = 0;
    r.loadIndex = 0;
    r.reserved296 = 0;
    r.reserved300 = 0;
    r.builtinLoad = 0;
    r.showForce = 1;
}

// The frame around the pulleys down to the load's hook, which drops with
// loadDrop; none for an unknown type. It is grasped in a box of its own
// (interaction's pulley_window: a pixel wider, the bottom in float).
inline std::optional<Rect> bounds(const HuaLunZuRecord& p) {
    const double d = p.loadDrop;
    double bottom;
    if (p.type == 1)
        bottom = p.y + d - 80;
    else if (p.type == 2)
        bottom = p.y + d - 90;
    else if (p.type == 3 && p.subType == 1)
        bottom = p.y + d - 18;
    else if (p.type == 3 && p.subType == 2)
        bottom = p.y + d + 20;
    else
        return std::nullopt;
    return Rect{p.x - 38, p.y - 81, p.x + 39, to_px(bottom)};
}
