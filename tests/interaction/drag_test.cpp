/*
 * Moves selections with drag_selection and checks where they and the things tied to them end up. A
 * typical test fills a Scene, grasps a slot through select_hit, which fixes the offsets from
 * pointer to anchor, and then feeds in pointer positions. The anchor goes to the pointer less
 * those offsets, while carried blocks and pan contents move by the step since prevDragX and
 * prevDragY. So the grasp must come before the drag, and a step must leave the previous point up
 * to date for the next.
 */
#include "interaction/drag.h"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "interaction/hit_test.h"
#include "interaction/selection.h"
#include "tests/support/fixtures.h"

namespace {

// Grasps `code` (slot `slot`) at the pointer (gx, gy) as a left press would,
// with the button held.
void grasp(Scene& s, int code, int slot, int gx, int gy) {
    // The hit is handed over directly, without a hit test, so the pointer need not lie on the
    // instrument's picture. The offsets are taken here, so the anchor has to be placed before this
    // call.
    select_hit(s, Hit{code, slot}, gx, gy);
    ASSERT_EQ(s.selKind, code);
    s.mouseDown = 1;
    s.prevDragX = gx;
    s.prevDragY = gy;
}

struct Pos {
    double x, y;
};

// Every row that carries its anchor to the pointer less the offsets: after
// grasping at (gx, gy) and moving by (30, -20) the anchor moved by the same.
struct MoveRow {
    const char* name;
    int code;
    // -1 for instruments that exist once and have no table.
    int slot;
    std::function<void(Scene&)> place;  // anchor at (100, 200)
    std::function<Pos(const Scene&)> anchor;
};

void PrintTo(const MoveRow& r, std::ostream* os) { *os << r.name; }

template <class R>
void at(R& r) {
    r.x = decltype(r.x)(100);
    r.y = decltype(r.y)(200);
}

// A row reads back the same fields it sets, in the slot it names, so a drag that moved a
// neighbouring slot instead would leave the anchor at (100, 200) and fail.
std::vector<MoveRow> move_rows() {
    return {
        {"ruler", kind::Ruler, 1, [](Scene& s) { at(s.ZhiChi[1]); }, [](const Scene& s) { return Pos{double(s.ZhiChi[1].x), double(s.ZhiChi[1].y)}; }},
        {"spring scale", kind::SpringScale, 2, [](Scene& s) { at(s.TanHuangCheng[2]); },
         [](const Scene& s) { return Pos{double(s.TanHuangCheng[2].x), double(s.TanHuangCheng[2].y)}; }},
        {"cylinder", kind::Cylinder, 0, [](Scene& s) { at(s.LiangTong[0]); },
         [](const Scene& s) { return Pos{double(s.LiangTong[0].x), double(s.LiangTong[0].y)}; }},
        {"thermometer", kind::Thermometer, 3, [](Scene& s) { at(s.WenDuJi[3]); },
         [](const Scene& s) { return Pos{double(s.WenDuJi[3].x), double(s.WenDuJi[3].y)}; }},
        {"gauge", kind::Gauge, 0, [](Scene& s) { at(s.LianTongQi[0]); },
         [](const Scene& s) { return Pos{double(s.LianTongQi[0].x), double(s.LianTongQi[0].y)}; }},
        {"iron stand", kind::IronStand, 0, [](Scene& s) { at(s.TieJiaTai[0]); },
         [](const Scene& s) { return Pos{double(s.TieJiaTai[0].x), double(s.TieJiaTai[0].y)}; }},
        {"lever", kind::Lever, -1, [](Scene& s) { at(s.GangGan); },
         [](const Scene& s) { return Pos{double(s.GangGan.x), double(s.GangGan.y)}; }},
        {"pulley block", kind::PulleyBlock, 0, [](Scene& s) { at(s.HuaLunZu[0]); },
         [](const Scene& s) { return Pos{double(s.HuaLunZu[0].x), double(s.HuaLunZu[0].y)}; }},
        {"hook weight", kind::HookWeight, 4, [](Scene& s) { at(s.GouMa[4]); },
         [](const Scene& s) { return Pos{double(s.GouMa[4].x), double(s.GouMa[4].y)}; }},
        {"beaker", kind::Beaker, 0, [](Scene& s) { at(s.ShaoBei[0]); },
         [](const Scene& s) { return Pos{double(s.ShaoBei[0].x), double(s.ShaoBei[0].y)}; }},
        {"flask", kind::Flask, 0, [](Scene& s) { at(s.ShaoPing[0]); },
         [](const Scene& s) { return Pos{double(s.ShaoPing[0].x), double(s.ShaoPing[0].y)}; }},
        {"lamp", kind::Lamp, 0, [](Scene& s) { at(s.JiuJingDeng[0]); },
         [](const Scene& s) { return Pos{double(s.JiuJingDeng[0].x), double(s.JiuJingDeng[0].y)}; }},
        {"wood block", kind::WoodBlock, 5, [](Scene& s) { at(s.MuKuai[5]); },
         [](const Scene& s) { return Pos{s.MuKuai[5].x, s.MuKuai[5].y}; }},
        {"stone", kind::StoneBlock, 0, [](Scene& s) { at(s.ShiKuai[0]); },
         [](const Scene& s) { return Pos{s.ShiKuai[0].x, s.ShiKuai[0].y}; }},
        {"balloon", kind::Balloon, 0, [](Scene& s) { at(s.ReQiQiu[0]); },
         [](const Scene& s) { return Pos{s.ReQiQiu[0].x, s.ReQiQiu[0].y}; }},
        {"submarine tank", kind::SubmarineTank, -1, [](Scene& s) { at(s.QianShuiTing); },
         [](const Scene& s) { return Pos{double(s.QianShuiTing.x), double(s.QianShuiTing.y)}; }},
        {"barometer", kind::Barometer, -1, [](Scene& s) { at(s.QiYaJi); },
         [](const Scene& s) { return Pos{double(s.QiYaJi.x), double(s.QiYaJi.y)}; }},
        {"stopwatch", kind::Stopwatch, -1, [](Scene& s) { at(s.Ting_Biao); },
         [](const Scene& s) { return Pos{double(s.Ting_Biao.x), double(s.Ting_Biao.y)}; }},
        {"cup", kind::Cup, 0, [](Scene& s) { at(s.JiaoBei[0]); },
         [](const Scene& s) { return Pos{double(s.JiaoBei[0].x), double(s.JiaoBei[0].y)}; }},
        {"gauge probe", kind::GaugeProbe, 1,
         [](Scene& s) {
             // The probe's anchor is kept apart from the gauge's x and y, so at() does not fit.
             s.LianTongQi[1].probeX = 100;
             s.LianTongQi[1].probeY = 200;
         },
         [](const Scene& s) { return Pos{double(s.LianTongQi[1].probeX), double(s.LianTongQi[1].probeY)}; }},
        {"moving picture", kind::MovingPicture, 0, [](Scene& s) { at(s.moving_obj[0]); },
         [](const Scene& s) { return Pos{s.moving_obj[0].x, s.moving_obj[0].y}; }},
        {"still picture", kind::StillPicture, 19, [](Scene& s) { at(s.pic_obj[19]); },
         [](const Scene& s) { return Pos{double(s.pic_obj[19].x), double(s.pic_obj[19].y)}; }},
        {"balance", kind::Balance, -1, [](Scene& s) { at(s.TianPing); },
         [](const Scene& s) { return Pos{double(s.TianPing.x), double(s.TianPing.y)}; }},
        {"weight box", kind::WeightBox, -1, [](Scene& s) { at(s.FaMaHe); },
         [](const Scene& s) { return Pos{double(s.FaMaHe.x), double(s.FaMaHe.y)}; }},
        {"weight", kind::Weight, 5, [](Scene& s) { at(s.FaMa[5]); },
         [](const Scene& s) { return Pos{double(s.FaMa[5].x), double(s.FaMa[5].y)}; }},
        {"chart", kind::Chart, -1, [](Scene& s) { at(s.wen_du_card); },
         [](const Scene& s) { return Pos{double(s.wen_du_card.x), double(s.wen_du_card.y)}; }},
        {"annotation", kind::Annotation, 101, [](Scene& s) { at(s.zhu_shi[101]); },
         [](const Scene& s) { return Pos{double(s.zhu_shi[101].x), double(s.zhu_shi[101].y)}; }},
    };
}

class DragRow : public ::testing::TestWithParam<MoveRow> {};

// The grasp at (117, 209) gives offsets (17, 9). Pointer (147, 189) less these is (130, 180), and
// (140, 300) gives (123, 291); the second result depends on the offsets of the grasp and not on
// where the first step ended.
TEST_P(DragRow, AnchorFollowsThePointer) {
    const MoveRow& row = GetParam();
    Scene s;
    row.place(s);
    grasp(s, row.code, row.slot, 117, 209);
    const DragStep step = drag_selection(s, 147, 189);
    EXPECT_TRUE(step.active);
    EXPECT_EQ(step.sounds.count, 0);
    const Pos p = row.anchor(s);
    EXPECT_EQ(p.x, 130);
    EXPECT_EQ(p.y, 180);
    // A second step goes on from there.
    drag_selection(s, 140, 300);
    EXPECT_EQ(row.anchor(s).x, 123);
    EXPECT_EQ(row.anchor(s).y, 291);
}

// gtest takes only letters, digits and underscores in a parameter name, hence the blanks are
// replaced; the names must also stay unique among the rows.
INSTANTIATE_TEST_SUITE_P(Rows, DragRow, ::testing::ValuesIn(move_rows()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
});

// Dragging needs both a selection and mouseDown equal to 1. Each block breaks one of the two
// conditions while the other holds.
TEST(Drag, NothingWithoutAHeldSelection) {
    Scene s;
    at(s.ShaoBei[0]);
    select_hit(s, Hit{kind::Beaker, 0}, 110, 210);
    s.mouseDown = 0;  // moving with no button held
    EXPECT_FALSE(drag_selection(s, 200, 300).active);
    EXPECT_EQ(s.ShaoBei[0].x, 100);
    s.mouseDown = 1;
    s.selKind = 0;  // a click that selected nothing
    EXPECT_FALSE(drag_selection(s, 200, 300).active);
    EXPECT_EQ(s.ShaoBei[0].x, 100);
    s.selKind = kind::Beaker;
    // Non-zero is not enough: 2 does not count as held.
    s.mouseDown = 2;
    EXPECT_FALSE(drag_selection(s, 200, 300).active);
}

TEST(Drag, AnIndexOutsideTheTableMovesNothing) {
    Scene s;
    s.mouseDown = 1;
    for (int code : {kind::Beaker, kind::Weight, kind::Annotation, kind::StillPicture, kind::RopeEnd, kind::StandRing}) {
        s.selKind = code;
        // One below the table, one past its end and one so large that using it unchecked would
        // address memory far outside the scene.
        for (int bad : {-1, 200, 1 << 30}) {
            s.selIndex = bad;
            const DragStep step = drag_selection(s, 50, 60);
            EXPECT_TRUE(step.active) << code;  // the snapshot is still restored
            // Even a rope end is silent here, though with a valid slot a step of it plays a sound.
            EXPECT_EQ(step.sounds.count, 0);
        }
    }
}

// Values are held at the limit instead of the step being refused: rider 0 to 150, nut -15 to 15,
// submarine 7 to 130 across and 0 to 172 down, ring and clamp 50 to 350.
TEST(Drag, RiderNutSubmarineRingAndClampStopAtTheirLimits) {
    Scene s;
    s.TianPing.riderPos = 75;
    grasp(s, kind::Rider, -1, 500, 300);
    drag_selection(s, 1000, -400);
    EXPECT_EQ(s.TianPing.riderPos, 150);
    // Grasped at 500 with position 75, the offset is 425, so 480 gives 55. Had the step been
    // counted from the held value 150 at pointer 1000, the result would be 0.
    drag_selection(s, 480, 300);
    EXPECT_EQ(s.TianPing.riderPos, 55);
    drag_selection(s, -1000, 300);
    EXPECT_EQ(s.TianPing.riderPos, 0);

    s.TianPing.nutPos = 0;
    grasp(s, kind::Nut, -1, 570, 310);
    drag_selection(s, 580, 0);
    EXPECT_EQ(s.TianPing.nutPos, 10);
    drag_selection(s, 900, 0);
    EXPECT_EQ(s.TianPing.nutPos, 15);
    drag_selection(s, 0, 0);
    EXPECT_EQ(s.TianPing.nutPos, -15);

    s.QianShuiTing.subDx = 70;
    s.QianShuiTing.subDy = 8;
    grasp(s, kind::Submarine, -1, 300, 200);
    drag_selection(s, 310, 250);
    EXPECT_EQ(s.QianShuiTing.subDx, 80);
    EXPECT_EQ(s.QianShuiTing.subDy, 58);
    drag_selection(s, -500, -500);
    EXPECT_EQ(s.QianShuiTing.subDx, 7);
    EXPECT_EQ(s.QianShuiTing.subDy, 0);
    drag_selection(s, 5000, 5000);
    EXPECT_EQ(s.QianShuiTing.subDx, 130);
    EXPECT_EQ(s.QianShuiTing.subDy, 172);

    auto& st = s.TieJiaTai[2];
    st.ringHeight = 130;
    st.clampHeight = 300;
    grasp(s, kind::StandRing, 2, 400, 300);
    // Heights grow upwards while screen y grows downwards: 300 to 290 raises the ring from 130 to
    // 140.
    drag_selection(s, 900, 290);  // up by 10, sideways ignored
    EXPECT_EQ(st.ringHeight, 140);
    EXPECT_EQ(s.prevDragY, 290);
    drag_selection(s, 0, -1000);
    EXPECT_EQ(st.ringHeight, 350);
    drag_selection(s, 0, 5000);
    EXPECT_EQ(st.ringHeight, 50);
    // The ring has passed the clamp's height of 300 on its way from 350 to 50 without moving it;
    // neither limits the other.
    EXPECT_EQ(st.clampHeight, 300);

    grasp(s, kind::StandClamp, 2, 400, 300);
    drag_selection(s, 400, 320);
    EXPECT_EQ(st.clampHeight, 280);
    drag_selection(s, 400, -5000);
    EXPECT_EQ(st.clampHeight, 350);
    drag_selection(s, 400, 5000);
    EXPECT_EQ(st.clampHeight, 50);
    EXPECT_EQ(st.ringHeight, 50);
}

// Rope-end cases: a fixed, a movable pulley and a pulley block, grasped at
// the handle and moved.
struct RopeCase {
    const char* name;
    std::function<void(HuaLunZuRecord&)> setup;
    int dx, dy;  // pointer motion
    float loadDrop, ropeEndDx, ropeEndDy;
};

// loadDrop grows as the load sinks, ropeEndDy as the rope end sinks. A step that would break a
// limit is undone as a whole: load and rope end both go back, with no stop at the limit itself.
// The sideways part of the motion is ignored, which is why each row expects ropeEndDx 100.
TEST(DragRopeEnd, Cases) {
    // Over a fixed pulley the two ends move by equal amounts in opposite senses, so loadDrop plus
    // ropeEndDy stays 150 for a start of 100 and 50. From 65, a pull down by 10 would give 55,
    // under 60, and the step is undone.
    auto fixed = [](float drop) {
        return [drop](HuaLunZuRecord& p) {
            p.type = 1;
            p.loadDrop = drop;
            p.ropeEndDx = 100;
            p.ropeEndDy = 50;
        };
    };
    // The load moves by the rope end's way divided by factor, in the direction given by the sign
    // of codeBefore: up by 10 over 4 strands is 2.5, so 200 becomes 202.5 for code 1 and 197.5 for
    // code -1. Code 0 leaves the load while the rope end still moves.
    auto block = [](int codeBefore, float factor, int topType, int subType = 1) {
        return [=](HuaLunZuRecord& p) {
            p.type = 3;
            // Decides the least loadDrop: 85 for top type 1, 120 for type 2. A row with type 0
            // goes as low as 40.
            p.topBlockType = topType;
            p.subType = subType;
            // With 0.5 the load moves twice the rope end's way. For code -1, a pull of 60 puts the
            // load at 80, above the rope end at 90, and is undone; a pull of 40 gives 120 and 110
            // and stands. Code -2 allows 40 pixels of slack: load 40 against rope end 70 stands, 0
            // against 50 does not. Zero or NaN gives no usable quotient, so the load stays put.
            p.ropeFactor = factor;
            p.loadDrop = 200;
            p.ropeEndDx = 100;
            // The rope end's own upper limit depends on the code before it: 150 - 71 = 79 is
            // undone for code 1, whose limit is 80, and 150 - 31 = 119 for code 2, whose limit is
            // 120.
            p.ropeEndDy = 150;
            p.ropePath[0].code = 1;
            p.ropePath[2].code = codeBefore;  // entry before the rope end
            p.ropePath[3].code = 4;           // ends at the rope end
        };
    };
    const RopeCase cases[] = {
        {"sideways moves nothing", fixed(100), 40, 0, 100, 100, 50},
        {"fixed: up by 10 lowers the load by 10", fixed(100), 0, -10, 110, 100, 40},
        {"fixed: down by 10 raises it", fixed(100), 5, 10, 90, 100, 60},
        {"fixed: below 60 is undone", fixed(65), 0, 10, 65, 100, 50},
        {"fixed: above 270 is undone", fixed(265), 0, -10, 265, 100, 50},
        {"movable: up by 10 raises the load by 5",
         [](HuaLunZuRecord& p) {
             // Under a movable pulley the load goes half as far as the rope end and in the same
             // sense: 10 up takes loadDrop from 100 to 95.
             p.type = 2;
             p.loadDrop = 100;
             p.ropeEndDx = 100;
             p.ropeEndDy = 50;
         },
         0, -10, 95, 100, 40},
        {"movable: below 80 is undone",
         [](HuaLunZuRecord& p) {
             // 82 less half of 10 is 77, under the limit of 80 for a movable pulley, so the rope
             // end goes back to 50 too.
             p.type = 2;
             p.loadDrop = 82;
             p.ropeEndDx = 100;
             p.ropeEndDy = 50;
         },
         0, -10, 82, 100, 50},
        {"block, positive segment: up by 10 over 4 strands", block(1, 4, 1), 0, -10, 202.5f, 100, 140},
        {"block, negative segment", block(-1, 4, 1), 0, -10, 197.5f, 100, 140},
        {"block, code 2 segment", block(2, 2, 2), 0, -10, 205, 100, 140},
        {"block, code 0 segment leaves the load", block(0, 4, 1), 0, -10, 200, 100, 140},
        {"block, code 1: rope end above 80 is undone", block(1, 4, 1), 0, -71, 200, 100, 150},
        {"block, code 2: rope end above 120 is undone", block(2, 4, 1), 0, -31, 200, 100, 150},
        // Half a strand: the load moves twice as far as the rope end.
        {"block, code -1: load above the rope end is undone", block(-1, 0.5f, 0), 0, -60, 200, 100, 150},
        {"block, code -1: load still below the rope end", block(-1, 0.5f, 0), 0, -40, 120, 100, 110},
        {"block, code -2: beyond 40 pixels of slack is undone", block(-2, 0.5f, 0), 0, -100, 200, 100, 150},
        {"block, code -2: within the slack", block(-2, 0.5f, 0), 0, -80, 40, 100, 70},
        {"block, top type 1 stops at 85",
         [](HuaLunZuRecord& p) {
             // One strand and a positive code: down by 10 would take the load from 90 to 80, under
             // the 85 of top type 1, and the step is undone.
             p.type = 3;
             p.topBlockType = 1;
             p.subType = 1;
             p.ropeFactor = 1;
             p.loadDrop = 90;
             p.ropeEndDx = 100;
             p.ropeEndDy = 150;
             p.ropePath[0].code = 3;
             p.ropePath[1].code = 4;  // the segment code is c(1), entry 0
         },
         0, 10, 90, 100, 150},
        {"block, top type 2 stops at 120", block(1, 1, 2), 0, 90, 200, 100, 150},
        {"block, the rope end first: the code is subType",
         [](HuaLunZuRecord& p) {
             // With 4 in entry 0 no entry comes before the rope end, so subType supplies the code;
             // 2 is positive, and 10 over 2 strands sinks the load from 200 to 205.
             p.type = 3;
             p.topBlockType = 1;
             p.subType = 2;  // c(0)
             p.ropeFactor = 2;
             p.loadDrop = 200;
             p.ropeEndDx = 100;
             p.ropeEndDy = 150;
             p.ropePath[0].code = 4;
         },
         0, -10, 205, 100, 140},
        {"block, no rope end: the last entry's code",
         [](HuaLunZuRecord& p) {
             // No entry holds 4, so the code is taken from entry 19, the last one: -1 raises the
             // load by 10 / 2 to 195.
             p.type = 3;
             p.topBlockType = 1;
             p.subType = 1;
             p.ropeFactor = 2;
             p.loadDrop = 200;
             p.ropeEndDx = 100;
             p.ropeEndDy = 150;
             p.ropePath[19].code = -1;
         },
         0, -10, 195, 100, 140},
        {"block, zero strands leaves the load", block(1, 0, 1), 0, -10, 200, 100, 140},
        {"block, strands not a number leaves the load", block(1, std::nanf(""), 1), 0, -10, 200, 100, 140},
    };
    for (const RopeCase& c : cases) {
        Scene s;
        auto& p = s.HuaLunZu[3];
        p.x = 400;
        p.y = 300;
        c.setup(p);
        const int gx = 330 + int(p.ropeEndDx), gy = 210 + int(p.ropeEndDy);
        grasp(s, kind::RopeEnd, 3, gx, gy);
        const DragStep step = drag_selection(s, gx + c.dx, gy + c.dy);
        EXPECT_FLOAT_EQ(p.loadDrop, c.loadDrop) << c.name;
        EXPECT_FLOAT_EQ(p.ropeEndDx, c.ropeEndDx) << c.name;
        EXPECT_FLOAT_EQ(p.ropeEndDy, c.ropeEndDy) << c.name;
        ASSERT_EQ(step.sounds.count, 1) << c.name;  // every step, undone or not
        EXPECT_EQ(step.sounds.names[0], "Enter.wav");
    }
}

// The values put back are truncated copies, not the old floats. From 60.5 the load would reach
// 59.25, under 60, so the step is undone and 60.5, 100.25 and 50.75 come back as 60, 100 and 50.
TEST(DragRopeEnd, UndoneStepFallsBackToWholePixels) {
    Scene s;
    auto& p = s.HuaLunZu[0];
    p.type = 1;
    p.x = 400;
    p.y = 300;
    p.loadDrop = 60.5f;
    p.ropeEndDx = 100.25f;
    p.ropeEndDy = 50.75f;
    grasp(s, kind::RopeEnd, 0, 430, 260);  // offsets trunc(329.75), trunc(209.25)
    EXPECT_EQ(s.dragOffsetY, 209);
    drag_selection(s, 430, 261);  // rope end to 52: down 1.25, load to 59.25
    EXPECT_EQ(p.loadDrop, 60.0f);
    EXPECT_EQ(p.ropeEndDx, 100.0f);
    EXPECT_EQ(p.ropeEndDy, 50.0f);
}

// The beaker follows the pointer by its offsets (5, 7); the stone gets the pointer's step added,
// (27, 44) and then (8, -1), in total (35, 43). That keeps its fractions: 210.5 + 35 = 245.5 and
// 220.25 + 43 = 263.25.
TEST(DragContainer, CarriesItsBlockByWholePixelSteps) {
    Scene s;
    s.ShaoBei[2] = {};
    place(s.ShaoBei[2], 200, 200);
    s.ShaoBei[2].contentKind = kind::StoneBlock;
    s.ShaoBei[2].contentIndex = 4;
    auto& stone = s.ShiKuai[4];
    stone.x = 210.5f;
    stone.y = 220.25f;
    stone.containerKind = kind::Beaker;
    stone.containerIndex = 2;
    // Linked to other containers: stay.
    s.ShiKuai[1].x = 5;
    s.ShiKuai[1].containerKind = kind::Beaker;
    s.ShiKuai[1].containerIndex = 1;
    s.MuKuai[0].x = 7;
    s.MuKuai[0].containerKind = kind::Cylinder;
    s.MuKuai[0].containerIndex = 2;
    // A second block naming the same beaker (a bad document): the search
    // ends at the first, stones before wood blocks of the same slot.
    s.MuKuai[4].x = 9;
    s.MuKuai[4].containerKind = kind::Beaker;
    s.MuKuai[4].containerIndex = 2;

    grasp(s, kind::Beaker, 2, 205, 207);
    drag_selection(s, 232, 251);
    // This step comes out right only if the first one moved prevDragX and prevDragY to its own
    // pointer; otherwise the first 27 by 44 would be added to the stone twice.
    drag_selection(s, 240, 250);
    EXPECT_EQ(s.ShaoBei[2].x, 235);
    EXPECT_EQ(s.ShaoBei[2].y, 243);
    EXPECT_FLOAT_EQ(stone.x, 245.5f);  // same offset from the beaker as before
    EXPECT_FLOAT_EQ(stone.y, 263.25f);
    EXPECT_EQ(s.prevDragX, 240);
    EXPECT_EQ(s.prevDragY, 250);
    EXPECT_EQ(s.ShiKuai[1].x, 5.0f);
    EXPECT_EQ(s.MuKuai[0].x, 7.0f);
    EXPECT_EQ(s.MuKuai[4].x, 9.0f);
}

// No content is entered on the cylinder, so the block is found through its own containerKind and
// containerIndex, and both have to match. The step (11, -11) takes it from (300, 310) to (311,
// 299).
TEST(DragContainer, CylinderCarriesOnlyTheBlockNamingIt) {
    Scene s;
    s.LiangTong[2].x = 300;
    s.LiangTong[2].y = 300;
    s.MuKuai[0].x = 10;  // names cylinder 1
    s.MuKuai[0].containerKind = kind::Cylinder;
    s.MuKuai[0].containerIndex = 1;
    s.MuKuai[3].x = 300;
    s.MuKuai[3].y = 310;
    s.MuKuai[3].containerKind = kind::Cylinder;
    s.MuKuai[3].containerIndex = 2;
    s.ShiKuai[3].x = 20;  // names a beaker of the same slot
    s.ShiKuai[3].containerKind = kind::Beaker;
    s.ShiKuai[3].containerIndex = 2;
    grasp(s, kind::Cylinder, 2, 300, 300);
    drag_selection(s, 311, 289);
    EXPECT_EQ(s.MuKuai[3].x, 311.0f);
    EXPECT_EQ(s.MuKuai[3].y, 299.0f);
    EXPECT_EQ(s.MuKuai[0].x, 10.0f);
    EXPECT_EQ(s.ShiKuai[3].x, 20.0f);
}

TEST(DragContainer, CupCarriesItsWoodBlock) {
    Scene s;
    s.JiaoBei[0].x = 300;
    s.JiaoBei[0].y = 300;
    s.MuKuai[6].x = 290.5f;
    s.MuKuai[6].y = 320;
    s.MuKuai[6].containerKind = kind::Cup;
    s.MuKuai[6].containerIndex = 0;
    grasp(s, kind::Cup, 0, 300, 300);
    drag_selection(s, 290, 330);
    EXPECT_EQ(s.MuKuai[6].x, 280.5f);
    EXPECT_EQ(s.MuKuai[6].y, 350.0f);
}

// The pan lists are followed one level further: an entry names a beaker or cup, whose contentKind
// and contentIndex name the block inside. What is carried moves by the step (10, -20) once,
// including the weight that is both out of its box and listed on the pan.
TEST(DragBalance, CarriesWeightsAndPanContents) {
    Scene s;
    auto& b = place(s.TianPing, 400, 300);
    // Weight 0 on the left pan (out of the box), weight 1 in its box.
    s.FaMa[0].outOfBox = 1;
    s.FaMa[0].x = 280;
    s.FaMa[0].y = 260;
    s.FaMa[0].panDx = -120;
    s.FaMa[1].outOfBox = 0;
    s.FaMa[1].x = 50;
    b.leftPan[0] = {1, kind::Weight, 0};
    // A beaker with a stone on the left pan, a cup with a wood block and a
    // stone directly on the right pan.
    b.leftPan[3] = {1, kind::Beaker, 1};
    s.ShaoBei[1].x = 275;
    s.ShaoBei[1].y = 218;
    s.ShaoBei[1].contentKind = kind::StoneBlock;
    s.ShaoBei[1].contentIndex = 2;
    s.ShiKuai[2].x = 270.5f;
    s.ShiKuai[2].y = 230;
    b.rightPan[0] = {1, kind::Cup, 0};
    s.JiaoBei[0].x = 543;
    s.JiaoBei[0].y = 198;
    s.JiaoBei[0].contentKind = kind::WoodBlock;
    s.JiaoBei[0].contentIndex = 1;
    s.MuKuai[1].x = 540;
    s.MuKuai[1].y = 210;
    b.rightPan[5] = {1, kind::StoneBlock, 0};
    s.ShiKuai[0].x = 500;
    s.ShiKuai[0].y = 250;
    // Entries that name slots outside the tables, and a free entry, are passed over.
    b.rightPan[6] = {1, kind::Beaker, 99};
    b.rightPan[7] = {1, kind::StoneBlock, -3};
    b.rightPan[8] = {0, kind::WoodBlock, 2};
    // Marks the block named by the free entry above: it must still be 1 after the drag.
    s.MuKuai[2].x = 1;
    s.ShaoBei[2].contentKind = kind::StoneBlock;

    // Offsets (0, 20): the press is below the anchor, so pointer (410, 300) puts the balance at
    // (410, 280).
    grasp(s, kind::Balance, -1, 400, 320);
    drag_selection(s, 410, 300);
    EXPECT_EQ(b.x, 410);
    EXPECT_EQ(b.y, 280);
    EXPECT_EQ(s.FaMa[0].x, 290);
    EXPECT_EQ(s.FaMa[0].y, 240);
    EXPECT_EQ(s.FaMa[0].panDx, -120);  // relative to the balance
    EXPECT_EQ(s.FaMa[1].x, 50);
    EXPECT_EQ(s.ShaoBei[1].x, 285);
    EXPECT_EQ(s.ShaoBei[1].y, 198);
    EXPECT_EQ(s.ShiKuai[2].x, 280.5f);
    EXPECT_EQ(s.ShiKuai[2].y, 210.0f);
    EXPECT_EQ(s.JiaoBei[0].x, 553);
    EXPECT_EQ(s.MuKuai[1].x, 550.0f);
    EXPECT_EQ(s.MuKuai[1].y, 190.0f);
    EXPECT_EQ(s.ShiKuai[0].x, 510.0f);
    EXPECT_EQ(s.MuKuai[2].x, 1.0f);
    EXPECT_EQ(s.prevDragX, 410);
    EXPECT_EQ(s.prevDragY, 300);
}

// The weight and its holder name each other, and both ends of the link must be cleared, or one
// would go on naming the other after they part. The last two cases name a parent outside its
// table: there is no slot to free, so slotFree just returns true, but the weight's own parent
// fields must still become 0.
TEST(DragHookWeight, TakenOffItsHolderAtOnce) {
    struct Case {
        const char* name;
        int parentKind, parentIndex;
        std::function<void(Scene&)> link;
        std::function<bool(const Scene&)> slotFree;
    };
    const Case cases[] = {
        {"spring scale", kind::SpringScale, 1,
         [](Scene& s) {
             s.TanHuangCheng[1].loadKind = kind::HookWeight;
             s.TanHuangCheng[1].loadIndex = 3;
         },
         [](const Scene& s) { return s.TanHuangCheng[1].loadKind == 0 && s.TanHuangCheng[1].loadIndex == 0; }},
        {"upper hook weight", kind::HookWeight, 0,
         [](Scene& s) {
             s.GouMa[0].childKind = kind::HookWeight;
             s.GouMa[0].childIndex = 3;
         },
         [](const Scene& s) { return s.GouMa[0].childKind == 0 && s.GouMa[0].childIndex == 0; }},
        {"lever", kind::Lever, 7,
         [](Scene& s) { s.GangGan.hooks[7] = {kind::HookWeight, 3}; },
         [](const Scene& s) { return s.GangGan.hooks[7].kind == 0 && s.GangGan.hooks[7].index == 0; }},
        {"pulley", kind::PulleyBlock, 2,
         [](Scene& s) {
             s.HuaLunZu[2].loadKind = kind::HookWeight;
             s.HuaLunZu[2].loadIndex = 3;
         },
         [](const Scene& s) { return s.HuaLunZu[2].loadKind == 0 && s.HuaLunZu[2].loadIndex == 0; }},
        {"a parent outside its table", kind::PulleyBlock, 40, [](Scene&) {}, [](const Scene&) { return true; }},
        {"a lever hook outside the list", kind::Lever, 20, [](Scene&) {}, [](const Scene&) { return true; }},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& g = place(s.GouMa[3], 100, 200);
        g.parentKind = c.parentKind;
        g.parentIndex = c.parentIndex;
        g.childKind = kind::HookWeight;  // the chain below stays on it
        g.childIndex = 5;
        c.link(s);
        grasp(s, kind::HookWeight, 3, 100, 200);
        // One pixel is enough; no distance has to be covered before the weight comes off.
        drag_selection(s, 101, 200);
        EXPECT_TRUE(c.slotFree(s)) << c.name;
        EXPECT_EQ(g.parentKind, 0) << c.name;
        EXPECT_EQ(g.parentIndex, 0) << c.name;
        EXPECT_EQ(g.childKind, kind::HookWeight) << c.name;
        EXPECT_EQ(g.childIndex, 5) << c.name;
        EXPECT_EQ(g.x, 101) << c.name;
    }
}

// The two ways of moving come apart here: the beaker goes to the pointer less its offsets, (300 -
// 10, 400 - 15), and the block by the pointer's step from (500, 500), which is (-200, -100). After
// an ordinary grasp the two agree, and the block keeps its place in the beaker.
TEST(DragMiddleButton, MovesTheOldSelectionByItsOldOffsets) {
    Scene s;
    at(s.ShaoBei[0]);
    grasp(s, kind::Beaker, 0, 110, 215);  // offsets (10, 15)
    s.mouseDown = 0;                       // the left button was released
    s.prevDragX = 500;                     // left from some later gesture
    s.prevDragY = 500;
    s.ShiKuai[0].containerKind = kind::Beaker;
    s.ShiKuai[0].containerIndex = 0;
    s.ShiKuai[0].x = 100;
    s.ShiKuai[0].y = 200;
    // A middle press sets mouseDown and keeps everything else.
    s.mouseDown = 1;
    drag_selection(s, 300, 400);
    EXPECT_EQ(s.ShaoBei[0].x, 290);
    EXPECT_EQ(s.ShaoBei[0].y, 385);
    // The block is carried by the step since the stale previous point.
    EXPECT_EQ(s.ShiKuai[0].x, 100 + (300 - 500));
    EXPECT_EQ(s.ShiKuai[0].y, 200 + (400 - 500));
}

}  // namespace
