/*
 * Computes the areas in which the pointer grasps an object or a released object lands on a balance
 * pan. Simple areas come back as an OpenWindow for the caller to test, while shapes that tilt,
 * depend on a pan or consist of two boxes are tested here and give a bool. The functions read
 * records and pictures and change nothing. Many offsets repeat those used for drawing the balance
 * in mechanics/balance.cpp, so the two must change together.
 */
#include "interaction/windows.h"

#include "render/assets.h"
#include "document/scene.h"

namespace {

double sin_deg(float degrees) { return std::sin(double(degrees) * 3.14159265358979323846 / 180.0); }

// A size of 0 x 0 gives a centred box with no inside, so an object without a picture can't be
// grasped.
PicSize size_of(const Bitmap& b) { return b.empty() ? PicSize{} : PicSize{b.width(), b.height()}; }

}  // namespace

OpenWindow centred_box(double cx, double cy, int w, int h) {
    // Each half is truncated, so an odd size loses a pixel: width 41 gives 20 on either side of
    // cx.
    const int hw = half(w), hh = half(h);
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

PicSize wood_picture_size(const Assets& a, int slot) {
    if (!in_table(slot, int(a.MuKuaiPictures.size())) || !a.MuKuaiPictures[slot]) return {};
    return size_of(*a.MuKuaiPictures[slot]);
}

PicSize still_picture_size(const Assets& a, int slot) {
    if (!in_table(slot, int(a.picObjBitmaps.size()))) return {};
    return size_of(a.picObjBitmaps[slot]);
}

PicSize moving_picture_size(const Assets& a, int slot) {
    if (!in_table(slot, int(a.movingObjBitmaps.size()))) return {};
    return size_of(a.movingObjBitmaps[slot]);
}

OpenWindow rope_end_window(const HuaLunZuRecord& p) {
    // The handle sits at (x - 70, y - 90) plus the stored float offsets.
    const float ex = float(p.x - 70) + p.ropeEndDx;
    const float ey = float(p.y - 90) + p.ropeEndDy;
    return {double(ex - 6), double(ey - 6), double(ex + 6), double(ey + 6)};
}

OpenWindow probe_window(int probeX, int probeY) {
    return {double(probeX - 6), double(probeY - 6), double(probeX + 6), double(probeY + 6)};
}

bool nut_window(const TianPingRecord& b, double X, double Y) {
    const double s = sin_deg(b.beamAngle);
    // A positive angle lowers the left side, so the nut on the right rises. At 5 degrees with
    // nutPos 0 the top is 167 * 0.087, about 14.6 px, above b.y. draw_TianPing places the nut by
    // the same formula.
    const double top = b.y - (b.nutPos + 167) * s;
    return open_between(b.x + b.nutPos + 168, X, b.x + b.nutPos + 184) &&
           open_between(top, Y, top + 17);
}

bool rider_window(const TianPingRecord& b, double X, double Y) {
    const double s = sin_deg(b.beamAngle);
    // riderPos 75 is level with the pivot, where tilt doesn't change the height. At 5 degrees
    // riderPos 0 lies left of it and sinks by about 6.5 px, while the 13 px drop below the beam
    // line shifts it right by about 1.1 px.
    const double left = b.x + b.riderPos - 75 + 13 * std::fabs(s);
    const double top = b.y + 13 - (b.riderPos - 75) * s;
    return open_between(left, X, left + 14) && open_between(top, Y, top + 23);
}

OpenWindow weight_box_slot_window(const FaMaHeRecord& box, int i) {
    const int x = box.x + box.slotDx[i], y = box.y + box.slotDy[i];
    return {double(x), double(y), double(x + kBoxSlotW[i]), double(y + kBoxSlotH[i])};
}

bool weight_on_pan_window(const TianPingRecord& b, const FaMaRecord& w, double X, double Y) {
    int d;
    if (w.pan == 1)
        d = b.rightPanDy;
    else if (w.pan == 2)
        d = b.leftPanDy;
    else
        return false;
    // panDx and panDy are relative to the balance, not the pan, so the pan's displacement is added
    // as in draw_FaMa. With b.y 300, panDy -40 and d 10 the centre is at 270.
    const int cx = b.x + w.panDx, cy = b.y + w.panDy + d;
    return centred_box(cx, cy, w.width, w.height).contains(X, Y);
}

OpenWindow pulley_window(const HuaLunZuRecord& p) {
    // The frame reaches down to the load, which hangs lower on a pulley block.
    float e = 0;
    // Tested before subType 1, so type 3 gets 109 whatever its subType.
    if (p.type == 3 || p.subType == 2)
        e = 109;
    else if (p.subType == 1)
        e = 72;
    const float bottom = float(p.y - 90) + p.loadDrop + e;
    return {double(p.x - 38), double(p.y - 81), double(p.x + 40), double(bottom)};
}

OpenWindow cylinder_window(const LiangTongRecord& m) {
    if (m.state == 1) return vessel_window(m.x, m.y, vessel::cylinder.picture);
    if (m.state == 2) return vessel_window(m.x, m.y, vessel::cylinder.tipped);
    // The all-zero window contains no point, since its bounds are open.
    return {};
}

OpenWindow beaker_window(const ShaoBeiRecord& b) {
    if (b.state == 1) return vessel_window(b.x, b.y, vessel::beaker.picture);
    if (b.state == 2) return vessel_window(b.x, b.y, vessel::beaker.tipped);
    return {};
}

bool lever_window(int x, int y, double X, double Y) {
    // The stand's foot, or the post up to the beam.
    return (open_between(x - 174, X, x + 174) && open_between(y + 100, Y, y + 144)) ||
           (open_between(x - 11, X, x + 11) && open_between(y - 141, Y, y + 100));
}

bool balance_window(int x, int y, double X, double Y) {
    // The base with the pans, or the column.
    return (open_between(x - 180, X, x + 180) && open_between(y - 50, Y, y + 100)) ||
           (open_between(x - 25, X, x + 25) && open_between(y - 150, Y, y + 100));
}

OpenWindow weight_box_window(int x, int y, bool tall) {
    return {double(x - 91), double(tall ? y - 92 : y - 49), double(x + 49), double(y + 50)};
}

namespace {
// A pan span: inner edge `inner` and outer edge `outer` pixels from the pivot.
OpenWindow pan_span(int bx, int inner, int outer, int side, int top, int bottom) {
    // Mirrors the span about the pivot: with bx 400, inner 70 and outer 181, the left pan covers
    // 219 to 330 and the right one 470 to 581.
    if (side < 0) return {double(bx - outer), double(top), double(bx - inner), double(bottom)};
    return {double(bx + inner), double(top), double(bx + outer), double(bottom)};
}
}  // namespace

OpenWindow pan_stone_window(int bx, int by, int d, int side) {
    // d moves the window with the pan: by 300 and d 10 give 210 to 290.
    return pan_span(bx, 70, 181, side, by + d - 100, by + d - 20);
}

OpenWindow pan_wood_window(int bx, int by, int d, int side) {
    return pan_span(bx, 70, 181, side, by + d - 75, by + d + 5);
}

OpenWindow pan_beaker_window(int bx, int by, int d, int side) {
    return pan_span(bx, 63, 181, side, by + d - 150, by + d - 20);
}

OpenWindow pan_cup_window(int bx, int by, int d, int side) {
    return pan_span(bx, 63, 181, side, by + d - 140, by + d - 50);
}

OpenWindow pan_weight_window(int bx, int by, int d, int side) {
    return pan_span(bx, 65, 183, side, by + d - 100, by + d - 20);
}

// Only the value 1 counts, as in draw_TianPing, whereas step_balance runs for any value but 0.
bool balance_in_use(const Scene& s) { return s.TianPing.used == 1; }
