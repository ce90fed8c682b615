#include "mechanics/balance.h"
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "document/scene.h"
#include "document/vessels.h"
#include "platform/bitmap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Fault sources: a container's content link (per pan side, slot = entry),
// and a pan entry naming a slot outside its table.
constexpr int kFaultPanContent = 0x4D10;
constexpr int kFaultPanIndex = 0x4D12;

constexpr const char* kBeakerFault = "烧杯中关联数据错误!";
constexpr const char* kCupFault = "溢水杯中关联数据错误!";
constexpr const char* kIndexFault = "数据有错!";

// Grams on one pan: containers with their liquid and the block inside,
// blocks and weights lying on the pan.
double pan_mass(Scene& s, const PanEntry (&pan)[20], int side) {
    double m = 0;
    for (int e = 0; e < 20; ++e) {
        const PanEntry& en = pan[e];
        if (en.used != 1) continue;
        switch (en.kind) {
        case kind::Beaker:
        case kind::Cup: {
            if (!in_table(en.index)) {
                s.report_fault(fault_key(kFaultPanIndex + side, e), kIndexFault);
                break;
            }
            const ShaoBeiRecord& c =
                en.kind == kind::Beaker ? s.ShaoBei[en.index] : s.JiaoBei[en.index];
            const char* fault = en.kind == kind::Beaker ? kBeakerFault : kCupFault;
            m += double(c.containerMass) + double(c.liquidMass);
            if (c.contentKind == 0) break;
            if (!in_table(c.contentIndex) ||
                (c.contentKind != kind::WoodBlock && c.contentKind != kind::StoneBlock)) {
                s.report_fault(fault_key(kFaultPanContent + side, e), fault);
                break;
            }
            m += c.contentKind == kind::WoodBlock ? double(s.MuKuai[c.contentIndex].mass)
                                                  : double(s.ShiKuai[c.contentIndex].mass);
            break;
        }
        case kind::WoodBlock:
        case kind::StoneBlock:
            if (!in_table(en.index)) {
                s.report_fault(fault_key(kFaultPanIndex + side, e), kIndexFault);
                break;
            }
            m += en.kind == kind::WoodBlock ? double(s.MuKuai[en.index].mass)
                                            : double(s.ShiKuai[en.index].mass);
            break;
        case kind::Weight:
            if (en.index < 0 || en.index >= kWeights) {
                s.report_fault(fault_key(kFaultPanIndex + side, e), kIndexFault);
                break;
            }
            m += double(s.FaMa[en.index].mass);
            break;
        default: break;
        }
    }
    return m;
}

}  // namespace

// Rest angle from the masses (grams; positive lowers the left pan): a
// difference of 1 g or more tips the beam fully (±5 degrees), a smaller one
// by 5 degrees per gram, and less than 0.2 g counts as level. The rider is
// worth riderPos/30 g and the nut nutPos/7 g on the right side.
//
// Swing: each time the beam is within 1 degree of its goal it aims past the
// rest angle by the remaining distance less 0.3, and covers the way there in
// 7 steps; the swings shrink until the beam is within 0.3 degree of rest.
void step_balance(Scene& s) {
    TianPingRecord& b = s.TianPing;
    if (b.used == 0) return;
    const double left = pan_mass(s, b.leftPan, 0);
    double right = pan_mass(s, b.rightPan, 1);
    right = right + b.nutPos * (1.0 / 7) + b.riderPos * (1.0 / 30);

    if (right - left >= 1)
        b.targetAngle = -5;
    else if (right - left <= -1)
        b.targetAngle = 5;
    else
        b.targetAngle = float((left - right) * 5);
    if (std::fabs(right - left) < 0.2) b.targetAngle = 0;

    float a = b.beamAngle;
    float g = b.swingGoal;
    if (a - g < -1) {
        a = a + b.swingStep;
        s.sceneChanged = 1;
    } else if (a - g > 1) {
        a = a - b.swingStep;
        s.sceneChanged = 1;
    } else if (std::fabs(b.targetAngle - a) >= 0.3f) {
        g = b.targetAngle - a;
        b.swingStep = std::fabs(g) / 7;
        g = b.targetAngle + g - 0.3f;
        g = std::clamp(g, -5.0f, 5.0f);
        const float before = a;
        if (a < g)
            a = a + b.swingStep;
        else if (a > g)
            a = a - b.swingStep;
        if (a != before) s.sceneChanged = 1;
    }
    // The pans follow the angle before it is held to the beam's range.
    b.leftPanDy = to_px(a * 2.0f);
    b.rightPanDy = to_px(-a * 2.0f);
    if (std::fabs(a) > 5) a = a > 0 ? 5.0f : -5.0f;
    b.beamAngle = a;
    b.swingGoal = g;
}

namespace {

// Pan placement: only the height changes; the pans carry what lies on them.
// Weights are not moved here, they are drawn relative to the balance.
void place_pan(Scene& s, const Assets* a, const PanEntry (&pan)[20], int d) {
    const int by = s.TianPing.y;
    for (const PanEntry& en : pan) {
        if (en.used != 1 || !in_table(en.index)) continue;
        switch (en.kind) {
        case kind::Beaker: s.ShaoBei[en.index].y = by + d + vessel::beaker.onPanDy; break;
        case kind::Cup: s.JiaoBei[en.index].y = by + d + vessel::cup.onPanDy; break;
        case kind::WoodBlock: {
            if (a == nullptr) break;
            const auto& pic = a->MuKuaiPictures[en.index];
            const int h = pic ? pic->height() : 0;
            s.MuKuai[en.index].y = float(by + d - 23 - h / 2);
            break;
        }
        case kind::StoneBlock: s.ShiKuai[en.index].y = float(by + d - 50); break;
        default: break;
        }
    }
}

}  // namespace

void place_pan_contents(Scene& s, const Assets& a) {
    place_pan(s, &a, s.TianPing.leftPan, s.TianPing.leftPanDy);
    place_pan(s, &a, s.TianPing.rightPan, s.TianPing.rightPanDy);
}

// Without the pictures a wood block's height is unknown: wood blocks stay.
void place_pan_contents(Scene& s) {
    place_pan(s, nullptr, s.TianPing.leftPan, s.TianPing.leftPanDy);
    place_pan(s, nullptr, s.TianPing.rightPan, s.TianPing.rightPanDy);
}

namespace {

// Offsets of the turned beam picture per whole degree -5..5, keeping the
// turned beam on its pivot.
constexpr int kBeamDx[11] = {1, 0, 0, 0, 0, 0, 0, -1, -2, -1, -2};
constexpr int kBeamDy[11] = {-12, -9, -6, -4, -2, 0, -3, -6, -9, -12, -16};

}  // namespace

void draw_TianPing(DrawContext& ctx) {
    const Scene& s = ctx.scene;
    const TianPingRecord& b = s.TianPing;
    if (b.used != 1) return;
    Canvas& c = ctx.canvas.canvas();
    const auto& pics = ctx.assets.TianPingPictures;
    // The step keeps the angle within ±5; a document's value outside is drawn
    // at the nearest end.
    const float angle = std::isfinite(b.beamAngle) ? std::clamp(b.beamAngle, -5.0f, 5.0f) : 0.0f;
    int whole = to_px(angle);
    const double th = double(b.beamAngle) * kPi / 180;
    const double sn = std::isfinite(th) ? std::sin(th) : 0.0;
    const double cs = std::isfinite(th) ? std::cos(th) : 1.0;

    if (pics[1]) c.draw(b.x - 27, b.y - 142, *pics[1]);

    const int dx = kBeamDx[whole + 5];
    const int dy = kBeamDy[whole + 5];
    if (whole < 0) whole += 360;
    Bitmap& turned = ctx.assets.TianPingBeamTurned;
    // While a button is held the drag redraws often; the beam keeps its picture.
    const Assets::TurnKey key{true, whole, 0, 0};
    if (s.mouseDown != 1 && pics[2] && !(ctx.assets.TianPingBeamKey == key)) {
        ctx.assets.TianPingBeamKey = key;
        rotate_bitmap(*pics[2], turned, float(whole));
    }
    turned.transparentColor = color::White;
    turned.transparent = true;
    if (!turned.empty()) c.draw(b.x + dx - 147, b.y + dy - 16, turned);

    if (pics[3]) {
        c.draw(b.x - 185, b.y + b.leftPanDy - 33, *pics[3]);
        c.draw(b.x + 61, b.y + b.rightPanDy - 33, *pics[3]);
    }
    if (pics[0]) c.draw(b.x - 174, b.y + 50, *pics[0]);
    if (pics[4])
        c.draw(to_px(b.x + b.riderPos - 75 + 13 * std::fabs(sn)),
               to_px(b.y + 13 - sn * (b.riderPos - 75)), *pics[4]);
    if (pics[5]) {
        const int ny = to_px(b.y - sn * (b.nutPos + 167));
        const int nx = std::fabs(b.beamAngle) <= 1 ? b.x + b.nutPos + 168 : b.x + b.nutPos + 167;
        c.draw(nx, ny, *pics[5]);
    }

    c.penColor = color::rgb(150, 20, 20);
    c.move_to(b.x, b.y - 13);
    const int tipX = b.beamAngle <= 0 ? to_px(b.x - 125 * sn) : to_px(b.x + 1 - 125 * sn);
    c.line_to(tipX, to_px(b.y - 13 - 125 * cs));
}

void draw_FaMa(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    const auto& pics = ctx.assets.FaMaPictures;
    const TianPingRecord& b = s.TianPing;
    auto on_pan = [](const PanEntry (&pan)[20], int i) {
        for (const PanEntry& en : pan)
            if (en.used != 0 && en.kind == kind::Weight && en.index == i) return true;
        return false;
    };
    // Every weight is visited, in the box or not; any negative `only`
    // visits them all, not just -1.
    const bool alone = only >= 0;
    for_drawn_slots(s.FaMa, [](const FaMaRecord&) { return true; }, skip, alone ? only : -1, [&](int i) {
        ctx.object(i);
        const FaMaRecord& w = s.FaMa[i];
        if (w.outOfBox != 1 || !pics[i]) return;
        if (alone) {
            c.draw(w.x - w.width / 2, w.y - w.height / 2, *pics[i]);
            return;
        }
        // A weight out of the box but on neither pan is in the hand: the
        // drag draws it, not this pass.
        if (on_pan(b.leftPan, i))
            c.draw(b.x + w.panDx - w.width / 2, b.y + w.panDy + b.leftPanDy - w.height / 2, *pics[i]);
        if (on_pan(b.rightPan, i))
            c.draw(b.x + w.panDx - w.width / 2, b.y + w.panDy + b.rightPanDy - w.height / 2,
                   *pics[i]);
    }, kWeights);
}

void draw_FaMaHe(DrawContext& ctx) {
    const Scene& s = ctx.scene;
    const FaMaHeRecord& box = s.FaMaHe;
    if (box.used != 1) return;
    Canvas& c = ctx.canvas.canvas();
    const auto& pics = ctx.assets.FaMaHePictures;
    if (pics[0]) c.draw(box.x - 91, box.y - 48, *pics[0]);
    // The two 20 g weights share one small picture.
    static constexpr int kSmall[kWeights] = {1, 2, 3, 3, 4, 5};
    for (int i = 0; i < kWeights; ++i) {
        if (s.FaMa[i].outOfBox != 0) continue;
        const auto& pic = pics[kSmall[i]];
        if (pic) c.draw(box.x + box.slotDx[i], box.y + box.slotDy[i], *pic);
    }
}

// Nearest-neighbour rotation about the centre. The target's size comes from
// the turned diagonals of the (w-1) x (h-1) pixel-centre box, so an unturned
// picture loses its last column and row; the balance and lever offsets are
// measured against that.
void rotate_bitmap(const Bitmap& src, Bitmap& dest, float degrees) {
    const int w = src.width();
    const int h = src.height();
    if (src.empty()) {
        dest.set_size(0, 0);
        return;
    }
    const double t = double(degrees) * (-3.14159265) / 180;
    const double sn = std::sin(t);
    const double cs = std::cos(t);

    const double ax = (w - 1) / 2.0;
    const double ay = (h - 1) / 2.0;
    auto rx = [&](double x, double y) { return cs * x + sn * y; };
    auto ry = [&](double x, double y) { return -sn * x + cs * y; };
    // Diagonals (-ax,-ay)-(ax,ay) and (ax,-ay)-(-ax,ay).
    const double dxw = std::max(std::fabs(rx(ax, ay) - rx(-ax, -ay)), std::fabs(rx(-ax, ay) - rx(ax, -ay)));
    const double dyh = std::max(std::fabs(ry(ax, ay) - ry(-ax, -ay)), std::fabs(ry(-ax, ay) - ry(ax, -ay)));
    const int W = to_px(dxw + 0.5);
    const int H = to_px(dyh + 0.5);
    dest.pixelFormatBits = 32;
    dest.set_size(W, H);
    dest.fill(color::White);
    if (dest.empty()) return;

    const double hx = (W - 1) / 2.0;
    const double hy = (H - 1) / 2.0;
    const double ox = hx - cs * hx - sn * hy;
    const double oy = hy + sn * hx - cs * hy;
    const int fx = W / 2 - w / 2;
    const int fy = H / 2 - h / 2;
    for (int i = 0; i < H; ++i) {
        std::uint32_t* out = dest.row(i);
        for (int j = 0; j < W; ++j) {
            const int sc = to_px(j * cs + i * sn + ox + 0.5) - fx;
            const int sr = to_px(-j * sn + i * cs + oy + 0.5) - fy;
            if (sc >= 0 && sc < w && sr >= 0 && sr < h) out[j] = src.row(sr)[sc];
        }
    }
}
