#pragma once
#include "platform/geometry.h"

// Where a dialog of w x h opens so that it leaves `anchor` (what it
// controls) in sight: beside it, on the side with room (the right first),
// else below or above it, else on the side with the most room; always
// within `area` as far as it fits. Pure arithmetic for every host.
struct DialogPlace {
    int x = 0, y = 0;
};

inline DialogPlace place_beside(const Rect& anchor, int w, int h, const Rect& area, int gap = 8) {
    const auto clamp = [](int v, int lo, int hi) { return v > hi ? (hi > lo ? hi : lo) : v < lo ? lo : v; };
    const int right = area.right - anchor.right - gap;
    const int left = anchor.left - area.left - gap;
    const int below = area.bottom - anchor.bottom - gap;
    const int above = anchor.top - area.top - gap;
    // Beside: level with the anchor's middle.
    const int besideY = clamp((anchor.top + anchor.bottom - h) / 2, area.top, area.bottom - h);
    const int overX = clamp((anchor.left + anchor.right - w) / 2, area.left, area.right - w);
    if (right >= w) return {anchor.right + gap, besideY};
    if (left >= w) return {anchor.left - gap - w, besideY};
    if (below >= h) return {overX, anchor.bottom + gap};
    if (above >= h) return {overX, anchor.top - gap - h};
    // No side holds it whole: the side with the most room, within the area.
    if (right >= left && right * h >= below * w && right * h >= above * w)
        return {clamp(anchor.right + gap, area.left, area.right - w), besideY};
    if (left * h >= below * w && left * h >= above * w)
        return {clamp(anchor.left - gap - w, area.left, area.right - w), besideY};
    if (below >= above) return {overX, clamp(anchor.bottom + gap, area.top, area.bottom - h)};
    return {overX, clamp(anchor.top - gap - h, area.top, area.bottom - h)};
}
