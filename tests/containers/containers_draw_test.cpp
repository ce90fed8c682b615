#include <gtest/gtest.h>

#include <cmath>

#include "tests/containers/container_rig.h"

namespace {

constexpr Color kWater = 0x00826464;     // the reset liquid
constexpr Color kWaterLine = 0x003C1E1E;  // each byte 70 lower
constexpr Color kWall = 0x00404040;
constexpr Color kMark = 0x00404040;

// A glass picture as the payload has it: white (transparent) inside, a dark
// wall one pixel in from the edge, and a scale mark down column markX.
Bitmap glass(int w, int h, int markX = -1) {
    Bitmap b(w, h, color::White);
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            if (x == 1 || y == 1 || x == w - 2 || y == h - 2 || x == markX) b.set_pixel(x, y, kWall);
    b.transparent = true;
    b.transparentColor = color::White;
    return b;
}

int mix(int s, int t, double keep) { return int(s * (1 - keep) + t * keep); }
Color mixed(Color s, Color t, double keep) {
    return color::rgb(mix(color::red(s), color::red(t), keep), mix(color::green(s), color::green(t), keep),
                      mix(color::blue(s), color::blue(t), keep));
}

struct CylinderRig : SceneRig {
    CylinderRig() : SceneRig(900, 700) {
        assets.LiangTongPictures[0] = glass(84, 341, 30);
        assets.LiangTongPictures[1] = glass(341, 84);
    }
    // Slot i at (x, y), its composite a copy of the picture of its state.
    LiangTongRecord& add(int i, int x, int y, int state, float level, float volume = 0) {
        LiangTongRecord& c = put_cylinder(scene, i, x, y);
        c.state = state;
        c.level = level;
        c.liquidVolume = volume;
        assets.LiangTongBitmaps[i] = *assets.LiangTongPictures[state == 2 ? 1 : 0];
        return c;
    }
    void draw(int skip = -1, int only = -1) { SceneRig::draw(draw_LiangTong, skip, only); }
};

// The concave surface's dark line lies 4 rows below the top passed,
// trunc(326 - level - 3): on row 327 - level for whole levels.
class CylinderSurface : public ::testing::TestWithParam<float> {};

TEST_P(CylinderSurface, DarkLineLiesOnTheLevel) {
    CylinderRig r;
    const float level = GetParam();
    r.add(0, 200, 300, 1, level);
    r.draw();
    const int row = int(326 - level - 3) + 4;
    const Bitmap& comp = *r.assets.LiangTongBitmaps[0];
    EXPECT_EQ(comp.pixel(40, row), kWaterLine);
    EXPECT_EQ(comp.pixel(17, row), kWaterLine);
    EXPECT_EQ(comp.pixel(63, row), kWaterLine);
    EXPECT_EQ(comp.pixel(40, row - 1), color::White);  // the concave rows
    EXPECT_EQ(comp.pixel(14, row - 1), kWater);        // climbing the wall
    EXPECT_EQ(comp.pixel(40, 328), color::White);
    // On the scene at (x - 42, y - 170).
    EXPECT_EQ(r.canvas.pixel(200 - 42 + 40, 300 - 170 + row), kWaterLine);
    EXPECT_EQ(r.canvas.pixel(200 - 42 + 40, 300 - 170 + 329), color::White);
}

INSTANTIATE_TEST_SUITE_P(Drawing, CylinderSurface, ::testing::Values(0.0f, 150.0f, 30.6f, 323.0f));

TEST(CylinderDrawing, AnEmptyCylinderShowsAStripWithItsLineOnRow327) {
    CylinderRig r;
    r.add(0, 200, 300, 1, 0);
    r.draw();
    const Bitmap& comp = *r.assets.LiangTongBitmaps[0];
    EXPECT_EQ(comp.pixel(40, 327), kWaterLine);
    EXPECT_EQ(comp.pixel(40, 326), color::White);
    EXPECT_EQ(comp.pixel(14, 326), kWater);
    EXPECT_EQ(comp.pixel(40, 322), color::White);
}

TEST(CylinderDrawing, BelowTheLevelTheLiquidFillsTheInnerWidth) {
    CylinderRig r;
    r.add(0, 200, 300, 1, 150);
    r.draw();
    const Bitmap& comp = *r.assets.LiangTongBitmaps[0];
    EXPECT_EQ(comp.pixel(14, 250), kWater);
    EXPECT_EQ(comp.pixel(66, 250), kWater);
    EXPECT_EQ(comp.pixel(13, 250), color::White);  // the body's white outline
    EXPECT_EQ(comp.pixel(67, 250), color::White);
    EXPECT_EQ(comp.pixel(40, 150), color::White);  // above the surface
}

TEST(CylinderDrawing, GlassShowsOverTheLiquidAndTheSceneThroughIt) {
    CylinderRig r;
    // Something black behind the cylinder's right part (composite columns 42 on).
    Canvas& c = r.canvas.canvas();
    c.penColor = color::Black;
    c.brushColor = color::Black;
    c.rectangle(200, 0, 900, 700);
    r.add(0, 200, 300, 1, 150);
    r.draw();
    const int left = 200 - 42, top = 300 - 170;
    // The scale mark over the liquid, white behind: glass at 0.9, liquid at 0.1.
    EXPECT_EQ(r.canvas.pixel(left + 30, top + 250), mixed(kMark, kWater, 0.1));
    // Liquid over black: the scene behind takes 0.35.
    EXPECT_EQ(r.canvas.pixel(left + 50, top + 250), mixed(color::Black, kWater, 0.65));
    // Clear glass above the surface, over black: the black shows unchanged.
    EXPECT_EQ(r.canvas.pixel(left + 50, top + 100), color::Black);
    // Outside the glass, over white: nothing drawn.
    EXPECT_EQ(r.canvas.pixel(left, top + 100), color::White);
}

TEST(CylinderDrawing, LaidDownWithOneHundredMillilitresTheWedgeReachesRow14) {
    CylinderRig r;
    r.add(0, 400, 300, 2, 0, 100);
    r.draw();
    const Bitmap& comp = *r.assets.LiangTongBitmaps[0];
    ASSERT_EQ(comp.width(), 341);
    EXPECT_EQ(comp.pixel(326, 14), kWater);
    EXPECT_EQ(comp.pixel(326, 13), color::White);
    EXPECT_EQ(comp.pixel(300, 30), kWater);  // the hypotenuse is at 18.4 there
    EXPECT_EQ(comp.pixel(100, 40), color::White);  // ... and at 52.1 here
    EXPECT_EQ(comp.pixel(200, 69), kWater);
    EXPECT_EQ(comp.pixel(200, 70), color::White);
    EXPECT_EQ(comp.pixel(330, 60), color::White);  // beyond the mouth end
    // On the scene at (x - 170, y - 42).
    EXPECT_EQ(r.canvas.pixel(400 - 170 + 300, 300 - 42 + 30), kWater);
}

TEST(CylinderDrawing, AnEmptyLaidDownCylinderShowsOnlyTheBottomEdge) {
    CylinderRig r;
    r.add(0, 400, 300, 2, 0, 0);
    r.draw();
    const Bitmap& comp = *r.assets.LiangTongBitmaps[0];
    EXPECT_EQ(comp.pixel(200, 68), color::White);
}

struct FrameCase {
    int state;
    int left, top, right, bottom;  // inclusive, relative to (x, y)
};

class CylinderFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(CylinderFrame, MatchesThePicturesBox) {
    const FrameCase& f = GetParam();
    CylinderRig r;
    r.add(0, 400, 300, f.state, 0);
    r.scene.selKind = kind::Cylinder;
    r.scene.selIndex = 0;
    r.draw();
    const int x = 400, y = 300;
    EXPECT_EQ(r.canvas.pixel(x + f.left, y), color::Red);
    EXPECT_EQ(r.canvas.pixel(x + f.right, y), color::Red);
    EXPECT_EQ(r.canvas.pixel(x + f.right + 1, y), color::White);
    EXPECT_EQ(r.canvas.pixel(x, y + f.top), color::Red);
    EXPECT_EQ(r.canvas.pixel(x, y + f.bottom), color::Red);
    EXPECT_EQ(r.canvas.pixel(x, y + f.bottom + 1), color::White);
    EXPECT_EQ(f.right - f.left + 1, f.state == 1 ? 84 : 340);
    EXPECT_EQ(f.bottom - f.top + 1, f.state == 1 ? 341 : 84);
}

INSTANTIATE_TEST_SUITE_P(Drawing, CylinderFrame,
                         ::testing::Values(FrameCase{1, -42, -170, 41, 170}, FrameCase{2, -170, -42, 169, 41}));

TEST(CylinderDrawing, NoFrameForTheSkippedSlot) {
    CylinderRig r;
    r.add(0, 400, 300, 1, 0);
    r.scene.selKind = kind::Cylinder;
    r.scene.selIndex = 0;
    r.draw(0, -1);
    EXPECT_EQ(r.canvas.pixel(400 - 42, 300), color::White);
}

TEST(CylinderDrawing, OnlyDrawsTheLastCompositeUnchanged) {
    CylinderRig r;
    LiangTongRecord& c = r.add(0, 200, 300, 1, 150);
    r.add(1, 500, 300, 1, 150);
    r.draw();
    c.level = 30;  // not rebuilt by the only form
    r.canvas.fill(color::White);
    r.draw(-1, 0);
    EXPECT_EQ(r.canvas.pixel(200 - 42 + 40, 300 - 170 + 177), kWaterLine);
    EXPECT_EQ(r.canvas.pixel(500 - 42 + 40, 300 - 170 + 177), color::White);  // slot 1 not drawn
}

TEST(CylinderDrawing, SkipLeavesOneOutAndAFreeSlotEndsTheScan) {
    CylinderRig r;
    r.add(0, 100, 300, 1, 150);
    r.add(1, 300, 300, 1, 150);
    r.add(3, 700, 300, 1, 150);  // slot 2 free
    r.draw(0, -1);
    EXPECT_EQ(r.canvas.pixel(100 - 42 + 40, 300 - 170 + 177), color::White);
    EXPECT_EQ(r.canvas.pixel(300 - 42 + 40, 300 - 170 + 177), kWaterLine);
    EXPECT_EQ(r.canvas.pixel(700 - 42 + 40, 300 - 170 + 177), color::White);
}

TEST(CylinderDrawing, ALiquidColourIsUsedForBodyAndLine) {
    CylinderRig r;
    LiangTongRecord& c = r.add(0, 200, 300, 1, 150);
    c.liquid.color = 0x00202080;  // red 0x80, green 0x20, blue 0x20: 0x20 <= 70 gives 0
    r.draw();
    const Bitmap& comp = *r.assets.LiangTongBitmaps[0];
    EXPECT_EQ(comp.pixel(40, 250), Color(0x00202080));
    EXPECT_EQ(comp.pixel(40, 177), Color(0x0000003A));
}

struct CupRig : SceneRig {
    CupRig() : SceneRig(900, 500) { assets.JiaoBeiPicture = glass(167, 153); }
    JiaoBeiRecord& add(int i, int x, int y, float level) {
        JiaoBeiRecord& c = put_cup(scene, i, x, y);
        c.level = level;
        assets.JiaoBeiBitmaps[i] = *assets.JiaoBeiPicture;
        return c;
    }
    void draw(int skip = -1, int only = -1) { SceneRig::draw(draw_JiaoBei, skip, only); }
};

class CupSurface : public ::testing::TestWithParam<float> {};

// The top passed is H - 1 - level - 4: the dark line lies on row 152 - level.
TEST_P(CupSurface, DarkLineLiesOnTheLevelAndTheSpoutStaysDry) {
    CupRig r;
    const float level = GetParam();
    r.add(0, 300, 200, level);
    r.draw();
    const Bitmap& comp = *r.assets.JiaoBeiBitmaps[0];
    const int row = int(153 - 1 - level - 4) + 4;
    EXPECT_EQ(comp.pixel(60, row), kWaterLine);
    EXPECT_EQ(comp.pixel(7, row), kWaterLine);
    EXPECT_EQ(comp.pixel(117, row), kWaterLine);
    EXPECT_EQ(comp.pixel(130, row), color::White);  // the spout, 45 px on the right
    EXPECT_EQ(r.canvas.pixel(300 - 83 + 60, 200 - 76 + row), kWaterLine);
}

INSTANTIATE_TEST_SUITE_P(Drawing, CupSurface, ::testing::Values(20.0f, 100.0f, 147.5f));

TEST(CupDrawing, TheLiquidSpansTheBodyOnly) {
    CupRig r;
    r.add(0, 300, 200, 100);
    r.draw();
    const Bitmap& comp = *r.assets.JiaoBeiBitmaps[0];
    EXPECT_EQ(comp.pixel(4, 100), kWater);
    EXPECT_EQ(comp.pixel(120, 100), kWater);
    EXPECT_EQ(comp.pixel(3, 100), color::White);
    EXPECT_EQ(comp.pixel(121, 100), color::White);
    EXPECT_EQ(comp.pixel(122, 100), color::White);
    EXPECT_EQ(comp.pixel(60, 150), kWater);
}

TEST(CupDrawing, FrameIs167By153) {
    CupRig r;
    r.add(0, 300, 200, 50);
    r.scene.selKind = kind::Cup;
    r.scene.selIndex = 0;
    r.draw();
    EXPECT_EQ(r.canvas.pixel(300 - 83, 200), color::Red);
    EXPECT_EQ(r.canvas.pixel(300 + 83, 200), color::Red);
    EXPECT_EQ(r.canvas.pixel(300 + 84, 200), color::White);
    EXPECT_EQ(r.canvas.pixel(300, 200 - 76), color::Red);
    EXPECT_EQ(r.canvas.pixel(300, 200 + 76), color::Red);
    EXPECT_EQ(r.canvas.pixel(300, 200 + 77), color::White);
}

TEST(CupDrawing, OnlyFormAndAFrameOnlyForACupInUse) {
    CupRig r;
    JiaoBeiRecord& c = r.add(0, 300, 200, 100);
    r.draw();
    c.level = 20;
    r.canvas.fill(color::White);
    r.draw(-1, 0);
    EXPECT_EQ(r.canvas.pixel(300 - 83 + 60, 200 - 76 + 52), kWaterLine);  // the old level

    r.canvas.fill(color::White);
    r.scene.selKind = kind::Cup;
    r.scene.selIndex = 1;  // a free slot: no frame
    r.draw();
    EXPECT_EQ(r.canvas.pixel(300 - 83, 200), color::White);
}

}  // namespace
