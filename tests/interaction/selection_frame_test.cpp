// The red selection frame, kind by kind through the drawing table: around
// the selected slot, in the full and in the carried ("only") form, never
// around a slot the pass leaves out, never for another kind's selection.
#include <string>

#include <gtest/gtest.h>

#include "interaction/drag_draw.h"
#include "platform/geometry.h"
#include "render/selection_frame.h"
#include "tests/support/fixtures.h"

namespace {

constexpr int kX = 700, kY = 350;    // the selected record
constexpr int kOtherX = 200;         // slot 0 of a table, away from it
constexpr int kSel = 1;              // the selected slot (kept by single records too)

struct FrameCase {
    const char* name;
    int code;
    DrawItem item;
    bool single;  // one record: no slot, no "only" form
    bool skips;   // the method honours skip
    // Puts slot `i`'s record at (x, y) and in use; single records ignore i.
    void (*place)(SceneRig& r, int i, int x, int y);
    Rect box;  // the frame, relative to (kX, kY)
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// Puts a record at (x, y), whole or real.
template <class R>
R& placed_at(R& rec, int x, int y) {
    rec.x = decltype(rec.x)(x);
    rec.y = decltype(rec.y)(y);
    return rec;
}

std::vector<FrameCase> frame_cases() {
    using enum DrawItem;
    using R = SceneRig;
    return {
        {"chart", kind::Chart, Chart, true, true,
         [](R& r, int, int x, int y) { placed_at(r.scene.wen_du_card, x, y).used = 1; }, {-120, -120, 120, 120}},
        {"stopwatch", kind::Stopwatch, Stopwatch, true, true,
         [](R& r, int, int x, int y) { placed_at(r.scene.Ting_Biao, x, y).used = 1; }, {-107, -121, 107, 122}},
        {"barometer", kind::Barometer, Barometer, true, true,
         [](R& r, int, int x, int y) { placed_at(r.scene.QiYaJi, x, y).used = 1; }, {-33, -112, 34, 112}},
        {"tank", kind::SubmarineTank, Submarine, true, true,
         [](R& r, int, int x, int y) { placed_at(r.scene.QianShuiTing, x, y).used = 1; }, {-171, -113, 172, 113}},
        {"still_picture", kind::StillPicture, StillPictures, false, true,
         [](R& r, int i, int x, int y) {
             placed_at(r.scene.pic_obj[i], x, y).used = 1;
             r.assets.picObjBitmaps[i] = Bitmap(20, 10, 0x00C0C0C0);
         },
         {-10, -5, 10, 5}},
        {"moving_picture", kind::MovingPicture, MovingPictures, false, true,
         [](R& r, int i, int x, int y) {
             placed_at(r.scene.moving_obj[i], x, y).used = 1;
             r.assets.movingObjBitmaps[i] = Bitmap(20, 10, 0x00C0C0C0);
         },
         {-10, -5, 10, 5}},
        {"ruler", kind::Ruler, Rulers, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.ZhiChi[i], x, y).used = 1; }, {-240, -30, 240, 30}},
        {"thermometer", kind::Thermometer, Thermometers, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.WenDuJi[i], x, y).state = 1; }, {-4, -180, 5, 180}},
        {"balloon", kind::Balloon, Balloons, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.ReQiQiu[i], x, y).used = 1; }, {-41, -55, 41, 55}},
        {"wood", kind::WoodBlock, WoodBlocks, false, true,
         [](R& r, int i, int x, int y) {
             placed_at(r.scene.MuKuai[i], x, y).used = 1;
             r.assets.MuKuaiPictures[i] = Bitmap(41, 31, 0x00306090);
         },
         {-20, -15, 21, 16}},
        {"stone", kind::StoneBlock, Stones, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.ShiKuai[i], x, y).used = 1; }, {-27, -27, 28, 27}},
        {"hook_weight", kind::HookWeight, HookWeights, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.GouMa[i], x, y).used = 1; }, {-20, -20, 20, 21}},
        {"spring_scale", kind::SpringScale, SpringScales, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.TanHuangCheng[i], x, y).used = 1; }, {-24, -75, 24, 77}},
        {"gauge", kind::Gauge, Gauges, false, true,
         [](R& r, int i, int x, int y) {
             LianTongQiRecord& g = placed_at(r.scene.LianTongQi[i], x, y);
             g.used = 1;
             g.probeX = x;
             g.probeY = y;
         },
         {-19, -114, 20, 115}},
        {"cylinder", kind::Cylinder, Cylinders, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.LiangTong[i], x, y).state = 1; }, {-42, -170, 42, 171}},
        {"cup", kind::Cup, Cups, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.JiaoBei[i], x, y).state = 1; }, {-83, -76, 84, 77}},
        {"beaker", kind::Beaker, Beakers, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.ShaoBei[i], x, y).state = 1; }, {-51, -59, 51, 59}},
        {"flask", kind::Flask, Flasks, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.ShaoPing[i], x, y).state = 1; }, {-60, -111, 61, 111}},
        {"lamp", kind::Lamp, Lamps, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.JiuJingDeng[i], x, y).state = 1; }, {-51, -57, 51, 58}},
        {"iron_stand", kind::IronStand, IronStands, false, true,
         [](R& r, int i, int x, int y) { placed_at(r.scene.TieJiaTai[i], x, y).state = 1; }, {-97, -192, 87, 191}},
        {"pulley_block", kind::PulleyBlock, Pulleys, false, true,
         [](R& r, int i, int x, int y) {
             HuaLunZuRecord& p = placed_at(r.scene.HuaLunZu[i], x, y);
             p.type = 3;
             p.subType = 2;
             p.loadDrop = 0;
         },
         {-38, -81, 39, 20}},
        // Annotations are left out of the still scene whole: no skip.
        {"annotation", kind::Annotation, Annotations, false, false,
         [](R& r, int i, int x, int y) {
             ZhuShiRecord& z = placed_at(r.scene.zhu_shi[i], x, y);
             z.used = 1;
             z.width = 50;
             z.height = 20;
         },
         {0, 0, 50, 20}},
    };
}

class SelectionFrame : public ::testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override {
        const FrameCase& c = GetParam();
        if (!c.single) c.place(r, 0, kOtherX, kY);
        c.place(r, kSel, kX, kY);
        r.scene.selKind = c.code;
        r.scene.selIndex = kSel;
    }
    void draw(int skip, int only) {
        r.canvas.fill(color::White);
        DrawContext ctx = r.ctx();
        kind_draws()[std::size_t(GetParam().item)](ctx, skip, only);
    }
    bool red(int dx, int dy) const { return r.canvas.pixel(kX + dx, kY + dy) == color::Red; }
    // Both corners of the outline, and a pixel just outside each.
    void expect_frame(bool framed, const char* what) const {
        const Rect& b = GetParam().box;
        EXPECT_EQ(red(b.left, b.top), framed) << what;
        EXPECT_EQ(red(b.right - 1, b.bottom - 1), framed) << what;
        EXPECT_FALSE(red(b.left - 1, b.top)) << what;
        EXPECT_FALSE(red(b.right, b.bottom - 1)) << what;
    }
    SceneRig r;
};

TEST_P(SelectionFrame, AroundTheSelectedSlotOnly) {
    const FrameCase& c = GetParam();
    draw(-1, -1);
    expect_frame(true, "full pass");
    if (!c.single) {
        draw(-1, kSel);
        expect_frame(true, "the selected slot alone");
    }
    if (c.skips) {
        draw(kSel, -1);
        expect_frame(false, "the selected slot left out");
    }
    r.scene.selKind = c.code == kind::Ruler ? kind::Thermometer : kind::Ruler;
    draw(-1, -1);
    expect_frame(false, "another kind selected at the same index");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SelectionFrame, ::testing::ValuesIn(frame_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A kind whose frame keeps the pen its drawing left draws a wide pen's
// frame wide; a thin frame sets the width first. Either leaves a clear
// brush and the red pen behind.
TEST(SelectionFramePen, ThinOrAsTheDrawingLeftIt) {
    for (FramePen pen : {FramePen::Thin, FramePen::AsLeft}) {
        SceneRig r(60, 60);
        Canvas& c = r.canvas.canvas();
        c.penWidth = 3;
        c.brushStyle = BrushStyle::Solid;
        DrawContext ctx = r.ctx();
        draw_selection_frame(ctx, Rect{10, 10, 40, 40}, pen);
        EXPECT_EQ(r.canvas.pixel(10, 20), color::Red);
        EXPECT_EQ(r.canvas.pixel(11, 20) == color::Red, pen == FramePen::AsLeft);
        EXPECT_EQ(r.canvas.pixel(25, 25), color::White);
        EXPECT_EQ(c.penWidth, pen == FramePen::Thin ? 1 : 3);
        EXPECT_EQ(c.penColor, color::Red);
        EXPECT_EQ(c.brushStyle, BrushStyle::Clear);
    }
}

}  // namespace
