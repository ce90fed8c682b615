#include "mechanics/lever.h"
#include "platform/geometry.h"

#include <cmath>

#include "render/assets.h"
#include "render/draw_context.h"
#include "document/scene.h"
#include "mechanics/balance.h"
#include "mechanics/hook_chain.h"
#include "platform/bitmap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Fault sources of the lever's chain walks: one per hook position.
constexpr int kFaultLever = 0x4D40;

constexpr float kTiltDegrees = 30.0f;

}  // namespace

// Torques, in units of 0.01 N x 40 px: a weight at position n (1..5 units of
// 40 pixels from the pivot) adds mass x 0.01 x gravity x n on its side.
// A net torque of 1 or more tilts the beam fully (±30 degrees), toward the
// heavier side; less than 1 levels it. A new goal makes the beam pause one
// tick, then move there in ten equal steps.
void step_lever(Scene& s) {
    GangGanRecord& lv = s.GangGan;
    if (lv.used == 0) return;
    double tl = 0, tr = 0;
    for (int p = 0; p < 10; ++p) {
        if (lv.hooks[p].kind != kind::HookWeight) continue;
        const double f = chain_force(s, lv.hooks[p].index, kind::Lever, p, kFaultLever + p);
        // chain_force is mass x 0.001 x gravity; the torque uses mass x 0.01 x gravity.
        if (p < 5)
            tl += f * 10 * (p + 1);
        else
            tr += f * 10 * (p - 4);
    }
    if (tl - tr >= 1)
        lv.targetAngle = kTiltDegrees;
    else if (tl - tr <= -1)
        lv.targetAngle = -kTiltDegrees;
    if (std::fabs(tr - tl) < 1) lv.targetAngle = 0;

    float a = lv.beamAngle;
    float g = lv.swingGoal;
    if (a - g < -1) {
        a = a + lv.swingStep;
        s.sceneChanged = 1;
    } else if (a - g > 1) {
        a = a - lv.swingStep;
        s.sceneChanged = 1;
    } else {
        g = lv.targetAngle;
        lv.swingStep = std::fabs(g - a) * 0.1f;
    }
    lv.beamAngle = a;
    lv.swingGoal = g;
}

void draw_GangGan(DrawContext& ctx) {
    const Scene& s = ctx.scene;
    const GangGanRecord& lv = s.GangGan;
    if (lv.used != 1) return;
    Canvas& c = ctx.canvas.canvas();
    const auto& pics = ctx.assets.GangGanPictures;
    if (pics[0]) c.draw(lv.x - 174, lv.y + 100, *pics[0]);
    if (pics[1]) c.draw(lv.x - 10, lv.y - 141, *pics[1]);

    // A document angle that has no whole-degree form is drawn level.
    const double angle = std::isfinite(lv.beamAngle) ? std::trunc(double(lv.beamAngle)) : 0.0;
    int turn = std::fabs(angle) < 360 ? int(angle) : 0;
    const double a = std::fabs(double(turn));
    if (turn < 0) turn += 360;

    // While a button is held the beam keeps its last turned picture: the drag
    // redraws often and the beam does not move meanwhile.
    Bitmap& turned = ctx.assets.GangGanBeamTurned;
    const Assets::TurnKey key{true, turn, lv.leftNutDx, lv.rightNutDx};
    if (s.mouseDown != 1 && pics[2] && !(ctx.assets.GangGanBeamKey == key)) {
        ctx.assets.GangGanBeamKey = key;
        // The nuts are painted onto a copy of the beam so that they turn with it.
        Bitmap& beam = ctx.assets.scratch;
        beam.assign(*pics[2]);
        if (pics[3]) beam.canvas().draw(lv.leftNutDx + 14, 7, *pics[3]);
        if (pics[4]) beam.canvas().draw(lv.rightNutDx + 460, 7, *pics[4]);
        rotate_bitmap(beam, turned, float(turn));
    }
    turned.transparentColor = color::White;
    turned.transparent = true;
    if (turned.empty()) return;
    // Centres the turned 488 x 30 beam on (x, y - 117).
    const double al = a * kPi / 180;
    c.draw(to_px(lv.x - 244 * std::cos(al) - 15 * std::sin(al)),
           to_px(lv.y - 117 - 244 * std::sin(al) - 15 * std::cos(al)), turned);
}
