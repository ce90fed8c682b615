#pragma once
#include <cstdint>

struct ZhiChiRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t reserved12;
};
static_assert(sizeof(ZhiChiRecord) == 16);

inline void reset_ZhiChi(ZhiChiRecord& r) {
    r.used = 0;
    r.reserved12 = 0;
}
