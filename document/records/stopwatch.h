#pragma once
#include <cstdint>

struct TingBiaoRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t running;
    std::int32_t reserved16;
    std::int32_t reserved20;
    float elapsedMs;
    std::int32_t startClock;
    std::int32_t reserved32;
};
static_assert(sizeof(TingBiaoRecord) == 36);

inline void reset_TingBiao(TingBiaoRecord& r) { r = TingBiaoRecord{}; }
