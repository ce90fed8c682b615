#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "document/kinds.h"
#include "document/vessels.h"

struct Scene;
struct Assets;
struct ShaoBeiRecord;
struct LiangTongRecord;
struct TianPingRecord;
struct FaMaRecord;
struct FaMaHeRecord;
struct HuaLunZuRecord;

// Every window of the pointer and drop rules is open on all four sides:
// a point on an edge is outside. Bounds are computed in the arithmetic of
// their fields (float fields stay float) and only then widened to double,
// which holds int32 and float values exactly.
struct OpenWindow {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    constexpr bool contains(double x, double y) const {
        return x1 < x && x < x2 && y1 < y && y < y2;
    }
};

constexpr bool open_between(double lo, double v, double hi) { return lo < v && v < hi; }

// A container's box (document/vessels.h) around its (x, y).
constexpr OpenWindow vessel_window(int x, int y, const VesselBox& b) {
    return {double(x + b.left), double(y + b.top), double(x + b.right), double(y + b.bottom)};
}

// Halves of a picture size, truncated toward zero.
constexpr int half(int v) { return v / 2; }

// A picture of size w x h centred on (cx, cy): the box the wood block, the
// moving and the still pictures are grasped in.
OpenWindow centred_box(double cx, double cy, int w, int h);

// Picture sizes the rules need; an absent picture has size 0 x 0.
struct PicSize {
    int w = 0, h = 0;
};
PicSize wood_picture_size(const Assets& a, int slot);
PicSize still_picture_size(const Assets& a, int slot);
PicSize moving_picture_size(const Assets& a, int slot);

// Grasp windows of the pointer chain, one per handle.
OpenWindow rope_end_window(const HuaLunZuRecord& p);
OpenWindow probe_window(int probeX, int probeY);
bool nut_window(const TianPingRecord& b, double X, double Y);
bool rider_window(const TianPingRecord& b, double X, double Y);
// Weight i lying in its box slot; (W, H) of the slot, not of the weight.
OpenWindow weight_box_slot_window(const FaMaHeRecord& box, int i);
// The in-box slot sizes and the x at which a weight taken out is centred.
inline constexpr int kBoxSlotW[kWeights] = {52, 40, 27, 27, 24, 15};
inline constexpr int kBoxSlotH[kWeights] = {26, 20, 17, 17, 13, 11};
inline constexpr int kBoxTakeOutDx[kWeights] = {25, 21, 14, 14, 12, 8};
// A weight on a pan, displaced with its pan; nothing for pan values other
// than 1 (right) and 2 (left).
bool weight_on_pan_window(const TianPingRecord& b, const FaMaRecord& w, double X, double Y);
OpenWindow pulley_window(const HuaLunZuRecord& p);
OpenWindow cylinder_window(const LiangTongRecord& m);  // empty for states other than 1, 2
OpenWindow beaker_window(const ShaoBeiRecord& b);      // empty for states other than 1, 2
bool lever_window(int x, int y, double X, double Y);
bool balance_window(int x, int y, double X, double Y);
// The weight box; the right-button chain reaches higher up (tall = true).
OpenWindow weight_box_window(int x, int y, bool tall);
constexpr OpenWindow ring_window(int x, int y, int height) {
    return {double(x - 96), double(y + 181 - height), double(x + 81), double(y + 208 - height)};
}

// Drop windows: where blocks, containers and weights land on a pan (where a
// released block goes into a container is the container's, in vessels.h).
// side: -1 left pan, +1 right pan; panDy the pan's displacement.
OpenWindow pan_stone_window(int bx, int by, int panDy, int side);
// The wood block is judged by its bottom edge wy + h.
OpenWindow pan_wood_window(int bx, int by, int panDy, int side);
OpenWindow pan_beaker_window(int bx, int by, int panDy, int side);
OpenWindow pan_cup_window(int bx, int by, int panDy, int side);
OpenWindow pan_weight_window(int bx, int by, int panDy, int side);

// "In use" tests of the single records, shared by every rule.
bool balance_in_use(const Scene& s);
