#pragma once
#include <cstddef>
#include <cstdint>

struct HookSlot {
    std::int32_t kind;   // 11 when a hook weight hangs here
    std::int32_t index;  // top hook weight of the chain
};
static_assert(sizeof(HookSlot) == 8);

struct GangGanRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;  // the beam's centre line is at y - 117
    HookSlot hooks[20];
    std::int32_t leftNutDx;
    std::int32_t rightNutDx;
    float beamAngle;
    float swingGoal;
    float targetAngle;
    float swingStep;
};
static_assert(sizeof(GangGanRecord) == 196);
static_assert(offsetof(GangGanRecord, leftNutDx) == 172);
static_assert(offsetof(GangGanRecord, swingStep) == 192);

inline void reset_GangGan(GangGanRecord& r) {
    r.used = 0;
    r.x = 0;
    r.y = 0;
    for (auto& h : r.hooks) h = HookSlot{0, 0};
}
