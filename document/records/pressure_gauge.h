#pragma once
#include <cstdint>

struct LianTongQiRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t probeX;
    std::int32_t probeY;
    std::int32_t reserved20;
    float levelDiff;
};
static_assert(sizeof(LianTongQiRecord) == 28);

inline void reset_LianTongQi(LianTongQiRecord& r) { r = LianTongQiRecord{}; }
