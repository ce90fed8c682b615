#pragma once
#include <cstdint>

#include "document/records/iron_stand.h"

struct DrawContext;

void draw_TieJiaTai(DrawContext& ctx, int skip, int only);

// The plane of a stand's ring: what stands in the ring has its bottom there,
// and a lamp's flame under it is pressed flat against it.
constexpr int ring_plane(const TieJiaTaiRecord& st) { return st.y + 199 - st.ringHeight; }
// The ring presses a lamp's flame when the left edge of the lamp's body lies
// strictly between x - kRingFlameLeft and x + kRingFlameRight.
inline constexpr int kRingFlameLeft = 100;
inline constexpr int kRingFlameRight = 20;
