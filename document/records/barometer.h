#pragma once
#include <cstdint>

struct QiYaJiRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;  // foot of the mercury column
    std::int32_t reserved12;
    float columnCm;
};
static_assert(sizeof(QiYaJiRecord) == 20);

inline void reset_QiYaJi(QiYaJiRecord& r) {
    r.used = 0;
    r.reserved12 = 0;
    r.columnCm = 76.0f;
}
