#pragma once
#include <cstdint>

struct TanHuangChengRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t reserved12;
    float reading;
    float startReading;
    float oscTime;
    std::int32_t loadKind;
    std::int32_t loadIndex;
};
static_assert(sizeof(TanHuangChengRecord) == 36);

inline void reset_TanHuangCheng(TanHuangChengRecord& r) { r = TanHuangChengRecord{}; }
