/*
 * Keeps the state and defaults of the 240 x 240 card. The document stores the record as raw bytes,
 * so field order and sizes are part of the file format.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

struct WenDuCardRecord {
    std::int32_t used;
    std::int32_t x;
    std::int32_t y;
    std::int32_t reserved12[24];
    std::int32_t traceColor[10];
    std::int32_t reserved148[2];
    std::int32_t durationMs;
    std::int32_t startClock;
    std::int32_t nowClock;
};
// 12 + 24 * 4 puts traceColor at 108; ten colours and two reserved ints put durationMs at 108 + 40
// + 8 = 156.
static_assert(sizeof(WenDuCardRecord) == 168);
static_assert(offsetof(WenDuCardRecord, traceColor) == 108);
static_assert(offsetof(WenDuCardRecord, durationMs) == 156);

// x, y and reserved148 keep their old values.
inline void reset_WenDuCard(WenDuCardRecord& r) {
    static constexpr std::int32_t kTrace[10] = {255,      16711680, 1715063, 0, 13250766,
                                                9203012,  8388841,  882615,  0, 0};
    r.used = 0;
    for (auto& v : r.reserved12) v = 0;
    for (int i = 0; i < 10; ++i) r.traceColor[i] = kTrace[i];
    r.durationMs = 120000;
    r.startClock = 0;
    r.nowClock = 0;
}

// The 240 x 240 card: drawn, framed and grasped (its buttons along the top
// first).
inline Rect bounds(const WenDuCardRecord& k) { return Rect{k.x - 120, k.y - 120, k.x + 120, k.y + 120}; }
