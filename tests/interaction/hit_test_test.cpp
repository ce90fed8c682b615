/*
 * Checks which object a pointer position picks, how overlapping objects are ranked, and what
 * picking changes in the scene. Each case fills the Scene and Assets of a fresh SceneRig, passes
 * integer points to hit_test_left or hit_test_right, and compares the returned Hit. The table from
 * left_chain_cases feeds the parameterised LeftChain test, which probes both sides of each window
 * edge it covers. The tests after it cover overlaps, scan limits and the places where the right
 * chain differs from the left. The last test hands a Hit on to select_hit, which needs the same
 * scene and pointer position that produced it.
 */
#include "interaction/hit_test.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interaction/selection.h"
#include "tests/support/fixtures.h"

namespace {

using SceneSetup = std::function<void(Scene&, Assets&)>;

// Pointer positions are whole numbers, so where an edge falls on a half the probes use the nearest
// integers on either side. A button hit also carries code 0 and slot -1, so only the button field
// tells it from an empty result.
struct Probe {
    int X, Y;
    int code;       // expected kind code (0: nothing)
    int slot = -1;  // expected slot (-1: single record or nothing)
    SceneButton button = SceneButton::None;
};

// The setup runs once per case and all probes then read that one scene, so a probe can't rely on a
// change made for another. The name ends up in the test's identifier and has to stay unique in the
// table.
struct ChainCase {
    std::string name;
    SceneSetup setup;
    std::vector<Probe> probes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name when a case
// fails. A struct holding a std::function has no readable form of its own.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// Wood blocks, moving pictures and still pictures take their hit window from the size of their
// picture, so w and h here set the window: 40 by 40 at (400, 300) reaches 20 to each side.
Bitmap pic(int w, int h) { return plain_picture(w, h); }

// A balance well away from the point under test, so that the weights and the
// weight box (which need it) can be hit without it getting in the way.
void far_balance(Scene& s) {
    place(s.TianPing, 2000, 2000);
}

// One case per step of the left chain, in chain order: an object alone at
// (400, 300) or nearby; points just inside its window and on or past its
// edges, with the numbers of the window as stated for that step.
std::vector<ChainCase> left_chain_cases() {
    // The number that opens a name is the step of the chain, and cases sharing a number are
    // variants of one step. A miss is not always 0: where a later step also covers the point, the
    // probe expects that later object, which checks that the chain goes on after a failed step.
    return {
        {"01 rope end",
         [](Scene& s, Assets&) {
             auto& p = s.HuaLunZu[0];
             p.type = 1;
             p.x = 400;
             p.y = 300;
             // The handle lies at (x + ropeEndDx - 70, y + ropeEndDy - 90): 400 + 100.5 - 70 =
             // 430.5 and 300 + 50.25 - 90 = 260.25. The window reaches 6 to each side, so X 425 to
             // 436 hits while 424 and 437 miss.
             p.ropeEndDx = 100.5f;  // handle at (430.5, 260.25)
             p.ropeEndDy = 50.25f;
         },
         {{430, 260, kind::RopeEnd, 0}, {436, 266, kind::RopeEnd, 0}, {425, 255, kind::RopeEnd, 0},
          {437, 260, 0}, {424, 260, 0}, {430, 254, 0}, {430, 267, 0}}},
        {"02 gauge probe",
         [](Scene& s, Assets&) {
             // The probe has a position of its own, not an offset from the gauge. The U-tube
             // stands far off at (100, 100), so a miss of the probe gives 0 and not the gauge.
             auto& g = place(s.LianTongQi[0], 100, 100);
             g.probeX = 400;
             g.probeY = 300;
         },
         {{405, 295, kind::GaugeProbe, 0}, {395, 305, kind::GaugeProbe, 0}, {406, 300, 0}, {400, 294, 0}}},
        {"03 balancing nut, level beam",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
         },
         // x + 168 < X < x + 184, y < Y < y + 17; (584, 310) is right of the balance too.
         {{569, 301, kind::Nut}, {583, 316, kind::Nut}, {584, 310, 0}, {575, 317, kind::Balance}}},
        {"03 balancing nut, tilted beam",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
             // nutPos shifts the window right by 10, so its right edge is 400 + 184 + 10 = 594:
             // 593 hits and 594 misses. The window is 17 high from 284.57, which ends it at
             // 301.57, so 301 hits and 302 misses. The misses give 0 because X 580 is already the
             // open right edge of the balance's base.
             s.TianPing.nutPos = 10;
             s.TianPing.beamAngle = 5;  // b = 300 - 177 sin 5deg = 284.57
         },
         {{580, 285, kind::Nut}, {593, 301, kind::Nut}, {580, 302, 0}, {594, 290, 0}}},
        {"04 rider, level beam",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
             // The left edge is x + riderPos - 75, so 75 puts it exactly on the balance's own x.
             // The window is 14 wide and 23 high, and points on its open edges fall through to the
             // balance.
             s.TianPing.riderPos = 75;  // 400 < X < 414, 313 < Y < 336
         },
         {{401, 314, kind::Rider}, {413, 335, kind::Rider}, {400, 320, kind::Balance}, {405, 313, kind::Balance}}},
        {"04 rider, tilted beam",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
             s.TianPing.riderPos = 150;
             // The rider is now 150 - 75 = 75 to the right of x, and a negative angle lowers that
             // side, so the top moves down from 313 to 316.93. The integers inside are X 476 to
             // 489 and Y 317 to 339.
             s.TianPing.beamAngle = -3;  // r = 475 + 13 sin 3deg = 475.68, t = 313 + 75 sin 3deg = 316.93
         },
         {{476, 317, kind::Rider}, {489, 339, kind::Rider}, {475, 320, kind::Balance}, {480, 316, kind::Balance}}},
        {"05 chart buttons",
         [](Scene& s, Assets&) {
             // The three buttons repeat every 40 units: 399 to 434, 439 to 474, 479 to 514. They
             // are tried at step 5 and the card only at step 35, so a point in a gap, such as 436,
             // passes through the steps between before it finds the chart.
             place(s.wen_du_card, 400, 300);
         },
         {{399, 181, 0, -1, SceneButton::ChartStart},
          {434, 197, 0, -1, SceneButton::ChartStart},
          {439, 190, 0, -1, SceneButton::ChartStop},
          {474, 190, 0, -1, SceneButton::ChartStop},
          {479, 190, 0, -1, SceneButton::ChartClear},
          {514, 190, 0, -1, SceneButton::ChartClear},
          // Between the buttons and below their row: the card itself.
          {436, 190, kind::Chart},
          {400, 198, kind::Chart}}},
        {"06 stopwatch buttons",
         [](Scene& s, Assets&) {
             // Each button has its own rectangle on the watch. One unit past the right edge, at
             // 411 or 347, the point belongs to the watch body, which is step 33.
             place(s.Ting_Biao, 400, 300);
         },
         {{385, 180, 0, -1, SceneButton::StopwatchStartStop},
          {410, 203, 0, -1, SceneButton::StopwatchStartStop},
          {328, 207, 0, -1, SceneButton::StopwatchReset},
          {346, 227, 0, -1, SceneButton::StopwatchReset},
          {411, 190, kind::Stopwatch},
          {347, 220, kind::Stopwatch}}},
        {"07 weight in its box",
         [](Scene& s, Assets&) {
             far_balance(s);
             // Only the position of the box is set. The balance being in use is what makes the box
             // and the weights in it selectable. Slot windows are offsets from this position: slot
             // 0 starts at 400 - 78 = 322 and 300 - 43 = 257.
             s.FaMaHe.x = 400;
             s.FaMaHe.y = 300;
         },
         // Slot 0: 322 < X < 374, 257 < Y < 283; slot 5: 379 < X < 394, 280 < Y < 291.
         {{323, 258, kind::Weight, 0}, {373, 282, kind::Weight, 0}, {380, 281, kind::Weight, 5},
          {393, 290, kind::Weight, 5}, {322, 270, kind::WeightBox}, {374, 270, kind::WeightBox}}},
        {"07 weight on a pan",
         [](Scene& s, Assets&) {
             // A weight's centre is the balance position plus panDx and panDy, with the height of
             // its own pan added to Y: 500 - 41 + 4 = 463 on pan 1, which follows rightPanDy, and
             // 500 - 41 - 4 = 455 on pan 2, which follows leftPanDy. Opposite signs show that the
             // two are not mixed up.
             place(s.TianPing, 800, 500);
             s.TianPing.rightPanDy = 4;
             s.TianPing.leftPanDy = -4;
             auto& w = s.FaMa[4];  // 21 x 33: halves 10 and 16
             w.outOfBox = 1;
             w.pan = 1;
             w.panDx = 100;
             w.panDy = -41;  // centre (900, 463)
             auto& v = s.FaMa[5];  // 16 x 27: halves 8 and 13
             v.outOfBox = 1;
             v.pan = 2;
             v.panDx = -100;
             v.panDy = -41;  // centre (700, 455)
             // This weight would be centred at (800, 400), on the balance's column. The last probe
             // hits that very point and expects the balance, so pan 0 takes the weight out of the
             // test.
             auto& u = s.FaMa[3];
             u.outOfBox = 1;
             u.pan = 0;  // on no pan: not grasped
             u.panDx = 0;
             u.panDy = -100;
         },
         {{909, 478, kind::Weight, 4}, {891, 448, kind::Weight, 4}, {910, 470, kind::Balance},
          {900, 479, kind::Balance}, {707, 467, kind::Weight, 5}, {700, 468, kind::Balance},
          {800, 400, kind::Balance}}},
        {"08 wood block",
         [](Scene& s, Assets& a) {
             // The half-unit position gives 380.5 < X < 420.5, so 381 and 420 are the outermost
             // integers that hit.
             place(s.MuKuai[0], 400.5f, 300);
             a.MuKuaiPictures[0] = pic(41, 30);  // halves 20, 15
         },
         {{420, 314, kind::WoodBlock, 0}, {381, 286, kind::WoodBlock, 0}, {380, 300, 0}, {421, 300, 0},
          {400, 315, 0}}},
        {"09 stone block",
         [](Scene& s, Assets&) {
             place(s.ShiKuai[0], 400, 300);
         },
         {{427, 326, kind::StoneBlock, 0}, {374, 274, kind::StoneBlock, 0}, {373, 300, 0}, {428, 300, 0},
          {400, 327, 0}}},
        {"10 hook weight",
         [](Scene& s, Assets&) {
             place(s.GouMa[0], 400, 300);
         },
         {{419, 320, kind::HookWeight, 0}, {381, 281, kind::HookWeight, 0}, {420, 300, 0}, {400, 321, 0}}},
        {"11 spring scale",
         [](Scene& s, Assets&) {
             place(s.TanHuangCheng[0], 400, 300);
         },
         {{423, 375, kind::SpringScale, 0}, {377, 226, kind::SpringScale, 0}, {424, 300, 0}, {400, 376, 0}}},
        {"12 iron-stand ring",
         [](Scene& s, Assets&) {
             auto& t = place(s.TieJiaTai[0], 400, 300);
             // The window's top is y + 181 - ringHeight = 351 and its bottom y + 208 - ringHeight
             // = 378. The ring sticks out to the left of the stand, so X 304 finds nothing, while
             // 481 on the right still lies on the stand.
             t.ringHeight = 130;  // 304 < X < 481, 351 < Y < 378
         },
         {{305, 352, kind::StandRing, 0}, {480, 377, kind::StandRing, 0}, {304, 360, 0},
          {481, 360, kind::IronStand, 0}}},
        {"13 iron-stand clamp, not shown",
         [](Scene& s, Assets&) {
             auto& t = place(s.TieJiaTai[0], 400, 300);
             // Hidden parts can still be grasped: both the clamp and the ring are found with their
             // shown flags at 0. X 305 lies left of the stand itself, so those hits can only come
             // from the parts. The clamp uses the ring's formula: 300 + 181 - 300 = 181.
             t.clampShown = 0;
             t.ringShown = 0;
             t.clampHeight = 300;  // 181 < Y < 208
         },
         {{305, 182, kind::StandClamp, 0}, {480, 207, kind::StandClamp, 0}, {400, 208, kind::IronStand, 0},
          {305, 360, kind::StandRing, 0}}},
        {"14 fixed pulley",
         [](Scene& s, Assets&) {
             auto& p = s.HuaLunZu[0];
             p.type = 1;
             p.x = 400;
             p.y = 300;
             // The frame's lower edge is y + loadDrop - 90 + e, where e depends on the type and is
             // 0 for type 1: 300 + 100 - 90 = 310. The edge is open, so 309 hits and 310 misses.
             p.loadDrop = 100;  // 362 < X < 440, 219 < Y < 310
             p.ropeEndDx = 300;
         },
         {{439, 309, kind::PulleyBlock, 0}, {363, 220, kind::PulleyBlock, 0}, {439, 310, 0}, {440, 300, 0},
          {400, 219, 0}}},
        {"14 pulley block reaches lower",
         [](Scene& s, Assets&) {
             auto& p = s.HuaLunZu[0];
             p.type = 3;
             p.subType = 1;
             p.x = 400;
             p.y = 300;
             // By the same formula 300 + 100.5 - 90 + 109 = 419.5, so 419 hits and 420 misses.
             p.loadDrop = 100.5f;  // e = 109 for type 3: Y < 419.5
             p.ropeEndDx = 300;
         },
         {{400, 419, kind::PulleyBlock, 0}, {400, 420, 0}}},
        {"14 movable pulley with the small load",
         [](Scene& s, Assets&) {
             auto& p = s.HuaLunZu[0];
             p.type = 2;
             p.subType = 1;
             p.x = 400;
             p.y = 300;
             // Here 300 + 100 - 90 + 72 = 382, so 381 is the last Y that hits.
             p.loadDrop = 100;  // e = 72: Y < 382
             p.ropeEndDx = 300;
         },
         {{400, 381, kind::PulleyBlock, 0}, {400, 382, 0}}},
        {"15 ruler",
         [](Scene& s, Assets&) {
             place(s.ZhiChi[0], 400, 300);
         },
         {{161, 271, kind::Ruler, 0}, {639, 329, kind::Ruler, 0}, {160, 300, 0}, {400, 330, 0}}},
        {"16 thermometer",
         [](Scene& s, Assets&) {
             place(s.WenDuJi[0], 400, 300);
         },
         {{404, 479, kind::Thermometer, 0}, {397, 121, kind::Thermometer, 0}, {405, 300, 0}, {396, 300, 0}}},
        {"17 hot-air balloon",
         [](Scene& s, Assets&) {
             s.ReQiQiu[0].used = 1;
             s.ReQiQiu[0].x = 400.5f;  // 359.5 < X < 442.5
             s.ReQiQiu[0].y = 300;
         },
         {{360, 246, kind::Balloon, 0}, {442, 354, kind::Balloon, 0}, {359, 300, 0}, {400, 355, 0}}},
        {"18 gauge U-tube",
         [](Scene& s, Assets&) {
             auto& g = place(s.LianTongQi[0], 400, 300);
             // The probe is tried at step 2, long before the U-tube at step 18, so it is moved off
             // to keep it from taking these points.
             g.probeX = 1000;
             g.probeY = 1000;
         },
         {{382, 187, kind::Gauge, 0}, {419, 414, kind::Gauge, 0}, {381, 300, 0}, {400, 415, 0}}},
        {"19 submarine in its tank",
         [](Scene& s, Assets&) {
             auto& t = place(s.QianShuiTing, 400, 300);
             // The submarine lies within the tank's window, so it has to be tried before the tank,
             // or it could not be picked. The points on its open edges give the tank, not 0.
             t.subDx = 70;  // 299 < X < 507, 195 < Y < 240
             t.subDy = 8;
         },
         {{300, 196, kind::Submarine}, {506, 239, kind::Submarine}, {300, 240, kind::SubmarineTank},
          {507, 220, kind::SubmarineTank}}},
        {"20 barometer",
         [](Scene& s, Assets&) {
             place(s.QiYaJi, 400, 300);
         },
         {{368, 189, kind::Barometer}, {433, 411, kind::Barometer}, {367, 300, 0}, {400, 412, 0}}},
        {"21 moving picture",
         [](Scene& s, Assets& a) {
             s.moving_obj[0].used = 1;
             s.moving_obj[0].x = 400.5f;  // 385.5 < X < 415.5
             s.moving_obj[0].y = 300.5f;  // 290.5 < Y < 310.5
             a.movingObjBitmaps[0] = pic(30, 20);
         },
         {{386, 291, kind::MovingPicture, 0}, {415, 310, kind::MovingPicture, 0}, {385, 300, 0}, {400, 290, 0}}},
        {"22 measuring cylinder upright",
         [](Scene& s, Assets&) {
             place(s.LiangTong[0], 400, 300);
         },
         {{359, 131, kind::Cylinder, 0}, {441, 470, kind::Cylinder, 0}, {358, 300, 0}, {400, 471, 0}}},
        {"22 measuring cylinder tilted",
         [](Scene& s, Assets&) {
             // State 2 swaps the two extents: upright, 359 to 441 in X and 131 to 470 in Y hit;
             // tilted, 231 to 570 in X and 259 to 341 in Y.
             s.LiangTong[0].state = 2;
             s.LiangTong[0].x = 400;
             s.LiangTong[0].y = 300;
         },
         {{231, 259, kind::Cylinder, 0}, {570, 341, kind::Cylinder, 0}, {230, 300, 0}, {400, 342, 0}}},
        {"23 beaker upright",
         [](Scene& s, Assets&) {
             place(s.ShaoBei[0], 400, 300);
         },
         {{350, 242, kind::Beaker, 0}, {450, 358, kind::Beaker, 0}, {349, 300, 0}, {400, 359, 0}}},
        {"23 beaker tilted",
         [](Scene& s, Assets&) {
             // The extents swap as for the cylinder: the 50 and 58 to each side of the upright
             // beaker become 58 and 50.
             s.ShaoBei[0].state = 2;
             s.ShaoBei[0].x = 400;
             s.ShaoBei[0].y = 300;
         },
         {{342, 250, kind::Beaker, 0}, {458, 350, kind::Beaker, 0}, {341, 300, 0}, {400, 351, 0}}},
        {"24 cup",
         [](Scene& s, Assets&) {
             place(s.JiaoBei[0], 400, 300);
         },
         {{318, 225, kind::Cup, 0}, {483, 376, kind::Cup, 0}, {317, 300, 0}, {400, 377, 0}}},
        {"25 flask",
         [](Scene& s, Assets&) {
             place(s.ShaoPing[0], 400, 300);
         },
         {{341, 190, kind::Flask, 0}, {460, 410, kind::Flask, 0}, {340, 300, 0}, {400, 411, 0}}},
        {"26 alcohol lamp",
         [](Scene& s, Assets&) {
             place(s.JiuJingDeng[0], 400, 300);
         },
         {{350, 244, kind::Lamp, 0}, {450, 357, kind::Lamp, 0}, {349, 300, 0}, {400, 358, 0}}},
        {"27 annotation",
         [](Scene& s, Assets&) {
             // An annotation's x and y are its top left corner, not its centre: the window is 400
             // < X < 450 and 300 < Y < 320.
             auto& z = place(s.zhu_shi[0], 400, 300);
             z.width = 50;
             z.height = 20;
         },
         {{401, 301, kind::Annotation, 0}, {449, 319, kind::Annotation, 0}, {400, 310, 0}, {420, 320, 0}}},
        {"28 lever",
         [](Scene& s, Assets&) {
             place(s.GangGan, 400, 300);
         },
         // Foot 226 < X < 574, 400 < Y < 444; post 389 < X < 411, 159 < Y < 400.
         {{227, 401, kind::Lever}, {573, 443, kind::Lever}, {390, 160, kind::Lever}, {410, 399, kind::Lever},
          {226, 420, 0}, {388, 300, 0}, {400, 444, 0}, {400, 159, 0}}},
        {"29 weight box",
         [](Scene& s, Assets&) {
             // The weights in the box come at step 7 and would win over it, so the hits are taken
             // where no weight lies: (448, 252), for instance, is just left of slot 2, which
             // starts at 450.
             far_balance(s);
             s.FaMaHe.x = 400;
             s.FaMaHe.y = 300;
         },
         {{310, 349, kind::WeightBox}, {448, 252, kind::WeightBox}, {309, 300, 0}, {400, 251, 0}, {400, 350, 0}}},
        {"30 balance",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
         },
         // Base 220 < X < 580, 250 < Y < 400; column 375 < X < 425, 150 < Y < 400.
         {{221, 251, kind::Balance}, {579, 399, kind::Balance}, {376, 151, kind::Balance}, {220, 300, 0},
          {374, 200, 0}, {400, 150, 0}, {400, 400, 0}}},
        {"31 iron stand",
         [](Scene& s, Assets&) {
             place(s.TieJiaTai[0], 400, 300);
         },
         {{314, 110, kind::IronStand, 0}, {486, 491, kind::IronStand, 0}, {313, 300, 0}, {400, 492, 0}}},
        {"32 submarine tank",
         [](Scene& s, Assets&) {
             place(s.QianShuiTing, 400, 300);
         },
         {{230, 188, kind::SubmarineTank}, {571, 412, kind::SubmarineTank}, {229, 300, 0}, {400, 413, 0}}},
        {"33 stopwatch",
         [](Scene& s, Assets&) {
             place(s.Ting_Biao, 400, 300);
         },
         {{265, 146, kind::Stopwatch}, {535, 454, kind::Stopwatch}, {264, 300, 0}, {400, 455, 0}}},
        {"34 still picture",
         [](Scene& s, Assets& a) {
             place(s.pic_obj[0], 400, 300);
             // Halves are cut to whole numbers, and the probes depend on it: with 15.5 and 10.5 in
             // place of 15 and 10, both X 385 and Y 310 would fall inside.
             a.picObjBitmaps[0] = pic(31, 21);  // halves 15, 10
         },
         {{386, 291, kind::StillPicture, 0}, {414, 309, kind::StillPicture, 0}, {385, 300, 0}, {400, 310, 0}}},
        {"35 temperature chart",
         [](Scene& s, Assets&) {
             place(s.wen_du_card, 400, 300);
         },
         {{281, 400, kind::Chart}, {519, 419, kind::Chart}, {280, 300, 0}, {400, 420, 0}}},
    };
}

// The fixture holds no state; everything a case needs comes from its parameter and from the rig
// built in the test body.
class LeftChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LeftChain, HitsInsideAndMissesOnTheEdges) {
    SceneRig rig;
    GetParam().setup(rig.scene, rig.assets);
    // EXPECT rather than ASSERT lets the remaining probes run after a failure, so one run shows
    // which edges have moved.
    for (const Probe& p : GetParam().probes) {
        const Hit h = hit_test_left(rig.scene, rig.assets, p.X, p.Y);
        EXPECT_EQ(h.code, p.code) << "at " << p.X << "," << p.Y;
        EXPECT_EQ(h.slot, p.slot) << "at " << p.X << "," << p.Y;
        EXPECT_EQ(int(h.button), int(p.button)) << "at " << p.X << "," << p.Y;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, LeftChain, ::testing::ValuesIn(left_chain_cases()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, and names must be unique. "01 rope end" becomes
                             // 01_rope_end; two names that differ only in punctuation would
                             // collide.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Every step of the chain comes before the next: an object of each later
// step overlapping it does not win.
TEST(LeftChainOrder, EarlierStepsWin) {
    struct Case {
        const char* name;
        SceneSetup setup;
        int X, Y, code, slot;
    };
    // The probed point lies in the windows of at least two objects, except in the last case, so
    // the expected code shows which step comes first. Moving a step in the chain changes what
    // users can grasp and should fail here.
    const Case cases[] = {
        {"hook weight on a spring scale",
         [](Scene& s, Assets&) {
             s.TanHuangCheng[0] = {1, 400, 300, 0, 0, 0, 0, kind::HookWeight, 0};
             // The weight's window runs from Y 346 to 385 and the scale's from 226 to 375, so Y
             // 360 lies in both. Step 10 wins over step 11.
             place(s.GouMa[0], 400, 365);
             s.GouMa[0].parentKind = kind::SpringScale;
         },
         400, 360, kind::HookWeight, 0},
        {"hook weight on a pulley",
         [](Scene& s, Assets&) {
             auto& p = s.HuaLunZu[0];
             p.type = 1;
             p.x = 400;
             p.y = 300;
             p.loadDrop = 100;
             p.ropeEndDx = 300;
             place(s.GouMa[0], 380, 300);
         },
         380, 305, kind::HookWeight, 0},
        {"stone in a beaker",
         [](Scene& s, Assets&) {
             place(s.ShaoBei[0], 400, 300);
             s.ShaoBei[0].contentKind = kind::StoneBlock;
             place(s.ShiKuai[0], 400, 320);
             s.ShiKuai[0].containerKind = kind::Beaker;
         },
         400, 320, kind::StoneBlock, 0},
        {"weight on a pan before the balance",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
             s.FaMa[0].outOfBox = 1;
             s.FaMa[0].pan = 2;
             s.FaMa[0].panDx = -120;
             s.FaMa[0].panDy = 0;
         },
         280, 300, kind::Weight, 0},
        {"small weight over a large one",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
             // Both weights share the centre (520, 260), and the higher slot wins. Taking the
             // lower slot first would leave the smaller weight out of reach beneath the larger
             // one.
             for (int i : {0, 5}) {
                 s.FaMa[i].outOfBox = 1;
                 s.FaMa[i].pan = 1;
                 s.FaMa[i].panDx = 120;
                 s.FaMa[i].panDy = -40;
             }
         },
         520, 260, kind::Weight, 5},
        {"thermometer standing in a beaker",
         [](Scene& s, Assets&) {
             place(s.ShaoBei[0], 400, 300);
             place(s.WenDuJi[0], 400, 200);
         },
         400, 300, kind::Thermometer, 0},
        {"beaker on the ring of a stand over a lamp",
         [](Scene& s, Assets&) {
             place(s.TieJiaTai[0], 400, 300);
             place(s.ShaoBei[0], 400, 300);
             // The lamp covers Y 374 to 487 and so is not under the point; the contest is between
             // the beaker and the stand. The next case sets the lamp against the stand.
             place(s.JiuJingDeng[0], 400, 430);
         },
         400, 300, kind::Beaker, 0},
        {"lamp before the stand",
         [](Scene& s, Assets&) {
             place(s.TieJiaTai[0], 400, 300);
             place(s.JiuJingDeng[0], 400, 430);
         },
         400, 440, kind::Lamp, 0},
        {"still picture before the chart",
         [](Scene& s, Assets& a) {
             place(s.pic_obj[0], 400, 300);
             a.picObjBitmaps[0] = pic(400, 400);
             place(s.wen_du_card, 400, 300);
         },
         400, 300, kind::StillPicture, 0},
        {"rope end before its own pulley frame",
         [](Scene& s, Assets&) {
             auto& p = s.HuaLunZu[0];
             p.type = 1;
             p.x = 400;
             p.y = 300;
             p.loadDrop = 100;
             p.ropeEndDx = 89;  // handle at (419, 260), inside the frame
             p.ropeEndDy = 50;
         },
         419, 260, kind::RopeEnd, 0},
        {"second used slot, first one elsewhere",
         [](Scene& s, Assets&) {
             // The beakers stand at X 100, 400 and 700. The hit in slot 2 shows that the scan goes
             // on past slots that are in use but not under the point.
             for (int i = 0; i < 3; ++i) {
                 place(s.ShaoBei[i], 100 + 300 * i, 300);
             }
         },
         700, 300, kind::Beaker, 2},
    };
    for (const Case& c : cases) {
        SceneRig rig;
        c.setup(rig.scene, rig.assets);
        const Hit h = hit_test_left(rig.scene, rig.assets, c.X, c.Y);
        EXPECT_EQ(h.code, c.code) << c.name;
        EXPECT_EQ(h.slot, c.slot) << c.name;
    }
}

TEST(LeftChainLimits, SlotsTenAndElevenAreNeverHit) {
    SceneRig rig;
    Scene& s = rig.scene;
    for (int i = 0; i < kSlots; ++i) {
        // Slots 0 to 9 are filled and parked far off instead of being left free. A scan stops at
        // the first free slot, so with a gap the test would pass without touching the limit at
        // all.
        const bool far = i < 10;
        // This local lambda hides the fixture's place and sets the position only. The mark for
        // being in use differs by type, used for some and state for others, and is therefore set
        // separately for each.
        auto place = [&](auto& r) {
            r.x = far ? 2000 + 10 * i : 400;
            r.y = far ? 2000 : 300;
        };
        s.ShiKuai[i].used = 1;
        place(s.ShiKuai[i]);
        s.ShaoBei[i].state = 1;
        place(s.ShaoBei[i]);
        s.ZhiChi[i].used = 1;
        place(s.ZhiChi[i]);
        s.JiuJingDeng[i].state = 1;
        place(s.JiuJingDeng[i]);
        s.MuKuai[i].used = 1;
        place(s.MuKuai[i]);
        // Without a picture the block would have no size and would miss for that reason, not
        // because of its slot number. The same goes for the moving pictures below.
        rig.assets.MuKuaiPictures[i] = pic(40, 40);
        s.moving_obj[i].used = 1;
        place(s.moving_obj[i]);
        rig.assets.movingObjBitmaps[i] = pic(40, 40);
    }
    EXPECT_EQ(hit_test_left(s, rig.assets, 400, 300).code, 0);
}

TEST(LeftChainLimits, AnnotationsOneHundredAndOneHundredOneAreNeverHit) {
    SceneRig rig;
    Scene& s = rig.scene;
    for (int i = 0; i < kAnnotationSlots; ++i) {
        // Position is the top left corner, so a 20 by 20 annotation at (390, 290) is centred on
        // the probed point. The slots within the scan are in use but far away, which keeps the
        // scan running up to its limit.
        auto& z = place(s.zhu_shi[i], i < kAnnotationScan ? 2000 : 390, i < kAnnotationScan ? 2000 : 290);
        z.width = 20;
        z.height = 20;
    }
    EXPECT_EQ(hit_test_left(s, rig.assets, 400, 300).code, 0);
    // Slot 99 is still in reach.
    s.zhu_shi[99].x = 390;
    s.zhu_shi[99].y = 290;
    // The same size and place now give a hit, so the 0 above came from the slot limit and not from
    // a badly placed annotation.
    EXPECT_EQ(hit_test_left(s, rig.assets, 400, 300), (Hit{kind::Annotation, 99}));
}

TEST(LeftChainLimits, StillPicturesTwentyAndTwentyOneAreNeverHit) {
    SceneRig rig;
    Scene& s = rig.scene;
    for (int i = 0; i < kStillSlots; ++i) {
        // Slots within the scan are in use and out of the way; those beyond it sit right on the
        // probed point and must still not be found.
        place(s.pic_obj[i], i < kStillScan ? 3000 : 400, i < kStillScan ? 3000 : 300);
        rig.assets.picObjBitmaps[i] = pic(40, 40);
    }
    EXPECT_EQ(hit_test_left(s, rig.assets, 400, 300).code, 0);
}

// Objects of a kind therefore have to fill their slots from 0 without gaps. Code that frees a slot
// in the middle would make the objects after it impossible to pick.
TEST(LeftChainLimits, ScanStopsAtTheFirstSlotNotInUse) {
    SceneRig rig;
    Scene& s = rig.scene;
    s.ShaoBei[1].state = 1;  // slot 0 free: slot 1 is never reached
    s.ShaoBei[1].x = 400;
    s.ShaoBei[1].y = 300;
    EXPECT_EQ(hit_test_left(s, rig.assets, 400, 300).code, 0);
}

TEST(LeftChainLimits, TiltedCupIsNotSelectable) {
    SceneRig rig;
    Scene& s = rig.scene;
    // Cylinders and beakers stay selectable in state 2, but the cup does not. It still counts as
    // in use for the scan, so slot 1 behind it is reached.
    s.JiaoBei[0].state = 2;
    s.JiaoBei[0].x = 400;
    s.JiaoBei[0].y = 300;
    s.JiaoBei[1].state = 1;  // the scan goes on past the tilted cup
    s.JiaoBei[1].x = 600;
    s.JiaoBei[1].y = 300;
    EXPECT_EQ(hit_test_left(s, rig.assets, 400, 300).code, 0);
    EXPECT_EQ(hit_test_left(s, rig.assets, 600, 300), (Hit{kind::Cup, 1}));
}

TEST(LeftChainLimits, WeightsAndBoxNeedTheBalance) {
    SceneRig rig;
    Scene& s = rig.scene;
    place(s.FaMaHe, 400, 300);
    s.TianPing.used = 0;
    // This point lies in both the slot of weight 0 and the box around it, so 0 here means that
    // neither is tried while the balance is out of use.
    EXPECT_EQ(hit_test_left(s, rig.assets, 323, 258).code, 0);  // weight 0 in its slot
    EXPECT_EQ(hit_test_left(s, rig.assets, 310, 340).code, 0);  // the box
    s.TianPing.used = 1;
    s.TianPing.x = 2000;
    EXPECT_EQ(hit_test_left(s, rig.assets, 323, 258).code, kind::Weight);
    EXPECT_EQ(hit_test_left(s, rig.assets, 310, 340).code, kind::WeightBox);
    // "In use" for the balance means exactly 1.
    s.TianPing.used = 2;
    EXPECT_EQ(hit_test_left(s, rig.assets, 310, 340).code, 0);
}

TEST(LeftChainLimits, AbsentPicturesHaveNoSize) {
    SceneRig rig;
    Scene& s = rig.scene;
    place(s.MuKuai[0], 400, 300);
    place(s.pic_obj[0], 400, 300);
    place(s.moving_obj[0], 400, 300);
    // A missing picture gives a size of 0 and the window 400 < X < 400, which no point satisfies,
    // not even the object's own centre.
    EXPECT_EQ(hit_test_left(s, rig.assets, 400, 300).code, 0);
}

// The right chain has no handles, no buttons, no weights and no submarine
// inside its tank: what lies under them further down the chain is chosen.
TEST(RightChain, ChoosesWhatLiesUnderTheHandles) {
    // Both chains are asked about the same point in the same scene. Whole Hits are compared, so
    // slot, button and weightFromBox have to agree too; members left out of the braces take their
    // defaults, and empty braces mean nothing was hit.
    struct Case {
        const char* name;
        SceneSetup setup;
        int X, Y;
        Hit left, right;
    };
    const Case cases[] = {
        {"weight on a pan",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
             s.FaMa[0].outOfBox = 1;
             s.FaMa[0].pan = 2;
             s.FaMa[0].panDx = -120;
         },
         280, 300, {kind::Weight, 0}, {kind::Balance}},
        {"rider",
         [](Scene& s, Assets&) {
             place(s.TianPing, 400, 300);
             s.TianPing.riderPos = 75;
         },
         405, 320, {kind::Rider}, {kind::Balance}},
        {"nut",
         [](Scene& s, Assets&) {
             // X 570 is chosen from the overlap of the nut, 568 to 584, and the base, which ends
             // at 580. Further right the right chain would have no balance to fall back on.
             place(s.TianPing, 400, 300);
         },
         570, 310, {kind::Nut}, {kind::Balance}},
        {"rope end over the frame",
         [](Scene& s, Assets&) {
             auto& p = s.HuaLunZu[0];
             p.type = 1;
             p.x = 400;
             p.y = 300;
             p.loadDrop = 100;
             p.ropeEndDx = 89;
             p.ropeEndDy = 50;
         },
         419, 260, {kind::RopeEnd, 0}, {kind::PulleyBlock, 0}},
        {"probe in the U-tube",
         [](Scene& s, Assets&) {
             auto& g = place(s.LianTongQi[0], 400, 300);
             g.probeX = 405;
             g.probeY = 310;
         },
         405, 310, {kind::GaugeProbe, 0}, {kind::Gauge, 0}},
        {"submarine in the tank",
         [](Scene& s, Assets&) {
             place(s.QianShuiTing, 400, 300);
         },
         400, 220, {kind::Submarine}, {kind::SubmarineTank}},
        {"weight in its box",
         [](Scene& s, Assets&) {
             // For a weight still in its box the left chain also sets weightFromBox. The weight on
             // a pan in the first case expects the flag to stay false.
             far_balance(s);
             s.FaMaHe.x = 400;
             s.FaMaHe.y = 300;
         },
         323, 258, {kind::Weight, 0, SceneButton::None, true}, {kind::WeightBox}},
        {"above the weight box: the right chain reaches up to y - 92",
         [](Scene& s, Assets&) {
             // The upper edge for the right chain is 300 - 92 = 208 and is open, so Y 209 hits and
             // 208, in the next case, misses. The left chain's box only begins below 251 and finds
             // nothing at either point.
             far_balance(s);
             s.FaMaHe.x = 400;
             s.FaMaHe.y = 300;
         },
         310, 209, {}, {kind::WeightBox}},
        {"just outside the taller box",
         [](Scene& s, Assets&) {
             far_balance(s);
             s.FaMaHe.x = 400;
             s.FaMaHe.y = 300;
         },
         310, 208, {}, {}},
        {"chart button",
         [](Scene& s, Assets&) {
             place(s.wen_du_card, 400, 300);
         },
         400, 190, {0, -1, SceneButton::ChartStart}, {kind::Chart}},
        {"stopwatch button",
         [](Scene& s, Assets&) {
             place(s.Ting_Biao, 400, 300);
         },
         400, 190, {0, -1, SceneButton::StopwatchStartStop}, {kind::Stopwatch}},
        {"lamp", [](Scene& s, Assets&) {
             // Where no handle or button is involved, the two chains agree.
             place(s.JiuJingDeng[0], 400, 300);
         },
         400, 300, {kind::Lamp, 0}, {kind::Lamp, 0}},
        {"empty canvas", [](Scene&, Assets&) {}, 400, 300, {}, {}},
    };
    for (const Case& c : cases) {
        SceneRig rig;
        c.setup(rig.scene, rig.assets);
        EXPECT_EQ(hit_test_left(rig.scene, rig.assets, c.X, c.Y), c.left) << c.name;
        EXPECT_EQ(hit_test_right(rig.scene, rig.assets, c.X, c.Y), c.right) << c.name;
    }
}

// Follows a weight from the hit test into select_hit, which marks it as out of the box, gives it a
// position and records how far the pointer is from that position for the drag.
TEST(SelectHit, WeightTakenOutOfTheBox) {
    SceneRig rig;
    Scene& s = rig.scene;
    s.FaMaHe.x = 400;
    s.FaMaHe.y = 300;
    const Hit h = hit_test_left(s, rig.assets, 380, 281);  // nothing: balance not in use
    EXPECT_EQ(h.code, 0);
    far_balance(s);
    // Weight i's place: (x + dx_i, y + dy_i); taken out it is centred at
    // x + dx_i + C_i, with C = 25, 21, 14, 14, 12, 8.
    const int C[6] = {25, 21, 14, 14, 12, 8};
    // These offsets are the open left and top edges of the six slots, the same ones that give 322
    // and 257 for slot 0 at step 7.
    const int dx[6] = {-78, -11, 50, 53, 22, -21};
    const int dy[6] = {-43, -47, -44, -21, -22, -20};
    for (int i = 0; i < 6; ++i) {
        // select_hit changes the scene, so each weight gets a rig of its own. Only the balance and
        // the box are copied over; with an earlier weight already taken out, the later rounds
        // would start from a different state.
        SceneRig r2;
        r2.scene.TianPing = s.TianPing;
        r2.scene.FaMaHe = s.FaMaHe;
        // One unit inside the open corner is the first point that hits. For slot 5 that is (380,
        // 281).
        const int X = 400 + dx[i] + 1, Y = 300 + dy[i] + 1;
        const Hit hit = hit_test_left(r2.scene, r2.assets, X, Y);
        // ASSERT stops here on a wrong hit, since the checks below only make sense for weight i.
        ASSERT_EQ(hit.code, kind::Weight) << i;
        ASSERT_EQ(hit.slot, i);
        EXPECT_TRUE(hit.weightFromBox);
        select_hit(r2.scene, hit, X, Y);
        const auto& w = r2.scene.FaMa[i];
        EXPECT_EQ(w.outOfBox, 1);
        EXPECT_EQ(w.x, 400 + dx[i] + C[i]);
        EXPECT_EQ(w.y, 300 + dy[i]);
        // The offset is pointer minus weight. For slot 5 the weight lands at X 400 - 21 + 8 = 387,
        // so the offset is 380 - 387 = -7. Y has no half size added, which leaves the offset there
        // at 1 for each slot.
        EXPECT_EQ(r2.scene.dragOffsetX, X - w.x);
        EXPECT_EQ(r2.scene.dragOffsetY, 1);
    }
}

}  // namespace
