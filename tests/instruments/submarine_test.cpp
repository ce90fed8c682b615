#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "document/scene.h"
#include "mechanics/submarine.h"
#include "mechanics/submarine_dialog.h"
#include "tests/instruments/instrument_rig.h"

namespace {

struct RunCase {
    const char* name;
    float ballast;
    int startDepth;
    std::vector<int> depths;  // subDy after each tick
};

// Read off the ballast table: each band has its resting depth and its pace.
const RunCase kRuns[] = {
    {"default_14_stays_at_8", 14, 8, {8, 8, 8}},
    {"14_from_the_surface", 14, 5, {6, 7, 8, 8}},
    {"14_from_below", 14, 11, {10, 9, 8, 8}},
    {"17_grows_to_12_then_jumps_to_14", 17, 8, {9, 10, 11, 12, 14, 14}},
    {"17_from_13", 17, 13, {14, 14}},
    {"17_from_deep", 17, 16, {15, 14, 14}},
    {"28_sinks_by_2_to_the_bottom", 28, 168, {170, 172, 172}},
    {"28_from_171", 28, 171, {172, 172}},
    {"0_rises_by_2_from_an_odd_depth", 0, 7, {5, 3, 1, 0, 0}},
    {"4_still_rises_by_2", 4, 4, {2, 0, 0}},
    {"4.5_rests_at_4_from_above", 4.5f, 9, {7, 5, 3, 4, 4}},
    {"8_rests_at_4_from_above", 8, 6, {4, 4}},
    {"8.5_rests_at_6", 8.5f, 3, {4, 5, 6, 6}},
    {"12_rests_at_6", 12, 9, {8, 7, 6, 6}},
    {"15_rests_at_8", 15, 10, {9, 8, 8}},
    {"16_rests_at_10", 16, 12, {11, 10, 10}},
    {"18_rests_at_18", 18, 16, {17, 18, 18}},
    {"19_rests_at_22", 19, 24, {23, 22, 22}},
    {"20_grows_to_29", 20, 27, {28, 29, 29}},
    {"22_stays_below_29", 22, 40, {40, 40}},
    {"23_lifts_to_12_and_holds_there", 23, 5, {12, 12}},
    {"23_sinks_from_13", 23, 13, {14, 15}},
    {"24_grows_from_deep", 24, 100, {101, 102}},
    {"above_28_leaves_the_depth", 29, 50, {50, 50}},
    {"below_0_leaves_the_depth", -1, 50, {50, 50}},
    {"out_of_range_depth_is_clamped", -1, 200, {172, 172}},
    {"negative_depth_is_clamped", 30, -5, {0, 0}},
    {"nan_ballast_leaves_the_depth", std::numeric_limits<float>::quiet_NaN(), 50, {50}},
};

class SubmarineRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(SubmarineRun, DepthPerTick) {
    const RunCase& c = GetParam();
    Scene s;
    s.QianShuiTing.ballast = c.ballast;
    s.QianShuiTing.subDy = c.startDepth;
    int before = c.startDepth;
    for (std::size_t t = 0; t < c.depths.size(); ++t) {
        s.sceneChanged = 0;
        step_submarine(s);
        EXPECT_EQ(s.QianShuiTing.subDy, c.depths[t]) << "tick " << t + 1;
        // A redraw is asked for exactly when the depth changed.
        EXPECT_EQ(s.sceneChanged, c.depths[t] != before ? 1 : 0) << "tick " << t + 1;
        before = c.depths[t];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmarineRun, ::testing::ValuesIn(kRuns), [](const auto& i) {
    std::string n = i.param.name;
    for (char& ch : n)
        if (ch == '.') ch = '_';
    return n;
});

TEST(SubmarineStep, RunsWhateverUsedSays) {
    Scene s;
    s.QianShuiTing.used = 0;
    s.QianShuiTing.ballast = 28;
    s.QianShuiTing.subDy = 10;
    step_submarine(s);
    EXPECT_EQ(s.QianShuiTing.subDy, 12);
}

// Tank 12 x 8 of water colour with a white strip at the top; submarine 4 x 3
// with a white left column and a dark body.
constexpr Color kWaterTank = color::rgb(40, 100, 200);
constexpr Color kHull = color::rgb(200, 60, 20);

struct SubRig : SceneRig {
    SubRig() : SceneRig(40, 30) {
        QianShuiTingRecord& q = scene.QianShuiTing;
        reset_QianShuiTing(q);
        q.used = 1;
        q.x = 171 + 5;  // tank's top-left at (5, 2)
        q.y = 113 + 2;
        q.subDx = 3;
        q.subDy = 1;
        Bitmap tank = solid_picture(12, 8, kWaterTank);
        for (int x = 0; x < 12; ++x) tank.set_pixel(x, 0, color::White);
        Bitmap sub = solid_picture(4, 3, kHull);
        for (int y = 0; y < 3; ++y) sub.set_pixel(0, y, color::White);
        assets.QianShuiTingPictures[0] = tank;
        assets.QianShuiTingPictures[1] = sub;
    }
    void draw(int skip, int only) {
        auto c = ctx();
        draw_QianShuiTing(c, skip, only);
    }
};

TEST(SubmarineDraw, ComposedFormIsSeeThrough) {
    SubRig r;
    r.draw(-1, -1);
    // Body over water: half and half, per channel, truncated.
    const Color mixed = color::rgb((200 + 40) / 2, (60 + 100) / 2, (20 + 200) / 2);
    // The submarine sits at (5 + 3, 2 + 1); its body starts one column in.
    EXPECT_EQ(r.canvas.pixel(9, 3), mixed);
    EXPECT_EQ(r.canvas.pixel(11, 5), mixed);
    // Its white column takes the tank's water.
    EXPECT_EQ(r.canvas.pixel(8, 3), kWaterTank);
    // The tank's white top row stays see-through.
    EXPECT_EQ(r.canvas.pixel(9, 2), color::White);
    EXPECT_EQ(r.canvas.pixel(5, 4), kWaterTank);
    EXPECT_EQ(r.canvas.pixel(12, 3), kWaterTank);
    // The pictures themselves are not touched.
    EXPECT_EQ(r.assets.QianShuiTingPictures[1]->pixel(1, 0), kHull);
    EXPECT_EQ(r.assets.QianShuiTingPictures[0]->pixel(4, 2), kWaterTank);
}

TEST(SubmarineDraw, BodyOverTheTanksWhiteTakesTheTanksWhite) {
    SubRig r;
    r.scene.QianShuiTing.subDy = 0;  // body row 0 lies on the tank's white row
    r.draw(-1, -1);
    // Blending leaves the body where the tank is white; drawn over the tank.
    EXPECT_EQ(r.canvas.pixel(9, 2), kHull);
}

TEST(SubmarineDraw, FastFormDrawsBothPicturesPlain) {
    SubRig r;
    r.draw(-1, 0);
    EXPECT_EQ(r.canvas.pixel(9, 3), kHull);
    EXPECT_EQ(r.canvas.pixel(8, 3), kWaterTank);  // the white column shows the tank
}

TEST(SubmarineDraw, NothingWhenNotUsed) {
    SubRig r;
    r.scene.QianShuiTing.used = 0;
    r.scene.selKind = kind::SubmarineTank;
    r.draw(-1, -1);
    EXPECT_EQ(non_white_in(r.canvas, 0, 0, 40, 30), 0);
}

TEST(SubmarineDraw, FrameForTheTankOnly) {
    SceneRig r(400, 300);
    QianShuiTingRecord& q = r.scene.QianShuiTing;
    reset_QianShuiTing(q);
    place(q, 200, 150);
    r.scene.selKind = kind::SubmarineTank;
    r.scene.selIndex = 0;
    r.draw(draw_QianShuiTing, -1, -1);
    EXPECT_EQ(r.canvas.pixel(29, 100), color::Red);   // x - 171
    EXPECT_EQ(r.canvas.pixel(371, 100), color::Red);  // x + 172 - 1
    EXPECT_EQ(r.canvas.pixel(200, 37), color::Red);   // y - 113
    EXPECT_EQ(r.canvas.pixel(200, 262), color::Red);  // y + 113 - 1

    SceneRig skipped(400, 300);
    skipped.scene.QianShuiTing = q;
    skipped.scene.selKind = kind::SubmarineTank;
    skipped.scene.selIndex = 0;
    skipped.draw(draw_QianShuiTing, 0, -1);
    EXPECT_EQ(count_of(skipped.canvas, color::Red), 0);

    SceneRig inner(400, 300);
    inner.scene.QianShuiTing = q;
    inner.scene.selKind = kind::Submarine;
    inner.draw(draw_QianShuiTing, -1, -1);
    EXPECT_EQ(count_of(inner.canvas, color::Red), 0);
}

// The dialog's logic.

struct PositionCase {
    float ballast;
    int position;
};

const PositionCase kPositions[] = {
    {14, 14}, {10, 18}, {10.5f, 17}, {0, 28}, {28, 0}, {17, 11},
    // Beyond the bar's range a document's value is held on the bar.
    {-3, 28}, {40, 0},
};

class TrackPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(TrackPosition, IsTheTruncatedComplement) {
    EXPECT_EQ(submarine_dialog::track_position(GetParam().ballast), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackPosition, ::testing::ValuesIn(kPositions));

// Rows of the water colour in one pixel column of a 73 x 74 view.
int water_rows(const Bitmap& b, int x) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        if (b.pixel(x, y) == submarine_dialog::kWater) ++n;
    return n;
}

TEST(SubmarineDialog, WaterHeightFollowsThePosition) {
    // A fully see-through overlay shows the whole water rectangle.
    Bitmap clear = submarine_dialog::make_overlay(Bitmap(73, 74, color::Red));
    const struct {
        int position, rows;
    } cases[] = {{0, 55}, {14, 27}, {18, 19}, {27, 1}, {28, 0}};
    for (const auto& c : cases) {
        Bitmap view(73, 74, color::Black);
        submarine_dialog::paint_tank_view(view, clear, c.position);
        EXPECT_EQ(water_rows(view, 36), c.rows) << "position " << c.position;
        EXPECT_EQ(view.pixel(36, 0), color::White) << "position " << c.position;
        if (c.rows > 0) {
            EXPECT_EQ(view.pixel(36, 73), submarine_dialog::kWater);
        }
    }
}

TEST(SubmarineDialog, OpeningAtBallast10ShowsBar18And19PixelsOfWater) {
    Scene s;
    s.QianShuiTing.ballast = 10;
    s.runAllowed = 0;
    bool timer = false;
    SubmarineDialogLogic d(s, timer);
    EXPECT_FALSE(d.has_overlay());
    const int position = d.FormActivate();
    EXPECT_EQ(position, 18);
    EXPECT_TRUE(timer);
    EXPECT_EQ(s.runAllowed, 1);
    EXPECT_TRUE(d.has_overlay());
    d.repaint_image1(position);
    keep_shot(d.image1, "submarine_dialog_18");
    // The water shows only through the tanks, and stands 19 rows high there.
    int deepest = 0;
    for (int x = 0; x < 73; ++x) deepest = std::max(deepest, water_rows(d.image1, x));
    EXPECT_GT(deepest, 0);
    EXPECT_LE(deepest, 19);
    for (int x = 0; x < 73; ++x)
        for (int y = 0; y < 55; ++y) EXPECT_NE(d.image1.pixel(x, y), submarine_dialog::kWater);
    // Outside the hull the picture's white covers the water.
    EXPECT_EQ(d.image1.pixel(0, 73), color::White);
    // No red is left on screen: it is the overlay's see-through colour.
    EXPECT_EQ(count_of(d.image1, color::Red), 0);
}

TEST(SubmarineDialog, TrackBarActsAtOnceAndCancelKeepsIt) {
    Scene s;
    bool timer = false;
    SubmarineDialogLogic d(s, timer);
    EXPECT_EQ(d.FormActivate(), 14);
    d.TrackBar1Change(11);
    EXPECT_FLOAT_EQ(s.QianShuiTing.ballast, 17);
    // The next ticks already follow the new ballast.
    s.QianShuiTing.subDy = 8;
    step_submarine(s);
    EXPECT_EQ(s.QianShuiTing.subDy, 9);
    d.TrackBar1Change(0);
    EXPECT_FLOAT_EQ(s.QianShuiTing.ballast, 28);
    EXPECT_TRUE(d.FormCloseQuery());
    EXPECT_FALSE(d.has_overlay());
    EXPECT_FLOAT_EQ(s.QianShuiTing.ballast, 28);
}

TEST(SubmarineDialog, FullTanksShowMoreWaterThanEmptyOnes) {
    Scene s;
    bool timer = false;
    SubmarineDialogLogic d(s, timer);
    d.FormActivate();
    d.TrackBar1Change(0);
    const int full = count_of(d.image1, submarine_dialog::kWater);
    d.TrackBar1Change(20);
    const int some = count_of(d.image1, submarine_dialog::kWater);
    d.TrackBar1Change(28);
    keep_shot(d.image1, "submarine_dialog_28");
    EXPECT_GT(full, some);
    EXPECT_GT(some, 0);
    EXPECT_EQ(count_of(d.image1, submarine_dialog::kWater), 0);
    d.TrackBar1Change(0);
    keep_shot(d.image1, "submarine_dialog_0");
}

}  // namespace
