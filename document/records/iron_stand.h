#pragma once
#include <cstddef>
#include <cstdint>

struct TieJiaTaiRecord {
    std::int32_t state;
    std::int32_t x;
    std::int32_t y;  // the base picture's top is at y + 181
    std::int32_t reserved;
    std::int32_t ringShown;
    std::int32_t ringHeight;
    std::int32_t clampShown;
    std::int32_t clampHeight;
    std::uint8_t reserved2[16];
};
static_assert(sizeof(TieJiaTaiRecord) == 48);
static_assert(offsetof(TieJiaTaiRecord, clampHeight) == 28);

inline bool used(const TieJiaTaiRecord& r) { return r.state != 0; }

inline void reset_TieJiaTai(TieJiaTaiRecord& r) {
    r.state = 0;
    r.reserved = 0;
    r.ringShown = 1;
    r.ringHeight = 130;
    r.clampShown = 1;
    r.clampHeight = 300;
}
