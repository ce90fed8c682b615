#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/hook_chain.h"
#include "mechanics/hook_weight.h"
#include "mechanics/spring_scale.h"
#include "tests/mechanics/mech_rig.h"

namespace {

Scene scale_scene(int x = 300, int y = 100) {
    Scene s;
    place(s.TanHuangCheng[0], x, y);
    return s;
}

// A 50 g weight hung on an empty scale: F = 0.49 N, swinging as
// F + sin(t) (F - 0) e^(-t/2).
TEST(SpringScale, FirstSixReadingsOf50Grams) {
    Scene s = scale_scene();
    hang_chain(s, kind::SpringScale, 0, {0});
    const float want[6] = {0.490f, 0.740f, 0.654f, 0.505f, 0.440f, 0.451f};
    for (int t = 0; t < 6; ++t) {
        step_spring_scales(s);
        EXPECT_NEAR(s.TanHuangCheng[0].reading, want[t], 0.0005) << "tick " << t;
    }
}

TEST(SpringScale, SettlesAndFreezesAfter24Ticks) {
    Scene s = scale_scene();
    hang_chain(s, kind::SpringScale, 0, {0});
    for (int t = 0; t < 24; ++t) step_spring_scales(s);
    EXPECT_EQ(s.TanHuangCheng[0].oscTime, 24);
    EXPECT_NEAR(s.TanHuangCheng[0].reading, 0.49, 0.0005);
    // A heavier load without a restart is not shown.
    s.GouMa[0].mass = 100;
    s.sceneChanged = 0;
    step_spring_scales(s);
    EXPECT_NEAR(s.TanHuangCheng[0].reading, 0.49, 0.0005);
    EXPECT_EQ(s.TanHuangCheng[0].oscTime, 24);
    EXPECT_EQ(s.sceneChanged, 0);
    // The restart that the drop rules make shows it.
    s.TanHuangCheng[0].startReading = s.TanHuangCheng[0].reading;
    s.TanHuangCheng[0].oscTime = 0;
    for (int t = 0; t < 24; ++t) step_spring_scales(s);
    EXPECT_NEAR(s.TanHuangCheng[0].reading, 0.98, 0.0005);
}

// 600 g is 5.88 N: the reading and the hook stop at 5.2 N.
TEST(SpringScale, StopsAt5_2Newtons) {
    Scene s = scale_scene(300, 100);
    hang_chain(s, kind::SpringScale, 0, {0, 1, 2}, 200.0f);
    float highest = 0;
    for (int t = 0; t < 30; ++t) {
        step_spring_scales(s);
        highest = std::max(highest, s.TanHuangCheng[0].reading);
    }
    EXPECT_FLOAT_EQ(highest, 5.2f);
    EXPECT_FLOAT_EQ(s.TanHuangCheng[0].reading, 5.2f);
    place_hook_weights(s);
    // 20 px/N: about 104 pixels below the empty hook, and no further for more.
    const int hookY = s.GouMa[0].y;
    EXPECT_GE(hookY, 100 + 111 + 103);
    EXPECT_LE(hookY, 100 + 111 + 104);
    s.GouMa[2].mass = 500;
    s.TanHuangCheng[0].startReading = s.TanHuangCheng[0].reading;
    s.TanHuangCheng[0].oscTime = 0;
    for (int t = 0; t < 30; ++t) step_spring_scales(s);
    place_hook_weights(s);
    EXPECT_EQ(s.GouMa[0].y, hookY);
    EXPECT_EQ(s.GouMa[2].y, hookY + 74);
}

TEST(SpringScale, RemovedLoadSwingsClampedAtZero) {
    Scene s = scale_scene();
    TanHuangChengRecord& sc = s.TanHuangCheng[0];
    sc.reading = 0.49f;
    sc.startReading = 0.49f;
    sc.oscTime = 0;
    s.sceneChanged = 0;
    step_spring_scales(s);
    EXPECT_EQ(sc.reading, 0);
    EXPECT_EQ(s.sceneChanged, 1);
    for (int t = 0; t < 30; ++t) {
        step_spring_scales(s);
        EXPECT_GE(sc.reading, 0);
    }
    EXPECT_LT(sc.reading, 0.001);
}

// Changes of a hundredth of a newton or less do not redraw.
TEST(SpringScale, SmallChangeDoesNotRedraw) {
    Scene s = scale_scene();
    hang_chain(s, kind::SpringScale, 0, {0}, 1.0f);  // 0.0098 N
    s.sceneChanged = 0;
    step_spring_scales(s);
    EXPECT_NEAR(s.TanHuangCheng[0].reading, 0.0098, 1e-6);
    EXPECT_EQ(s.sceneChanged, 0);
}

TEST(SpringScale, OtherLoadKindWeighsNothing) {
    Scene s = scale_scene();
    s.TanHuangCheng[0].loadKind = 7;
    step_spring_scales(s);
    EXPECT_EQ(s.TanHuangCheng[0].reading, 0);
    EXPECT_TRUE(s.pendingMessages.empty());
}

TEST(SpringScale, ScanStopsAtFirstUnused) {
    Scene s = scale_scene();
    s.TanHuangCheng[2].used = 1;
    s.TanHuangCheng[2].loadKind = kind::HookWeight;
    s.TanHuangCheng[2].loadIndex = 3;
    s.GouMa[3] = GouMaRecord{1, 0, 0, 0, 0, 0, 50, kind::SpringScale, 2, 0, 0};
    step_spring_scales(s);
    EXPECT_EQ(s.TanHuangCheng[2].reading, 0);
}

// ---- chains ----

struct ChainFault : ::testing::Test {
    Scene s = scale_scene();
    void run_ticks(int n) {
        for (int t = 0; t < n; ++t) {
            step_spring_scales(s);
            s.end_tick_faults();
        }
    }
};

// A weight that does not name the scale back is reported once while the
// state lasts, and still counts.
TEST_F(ChainFault, TopNotNamingHolder) {
    hang_chain(s, kind::SpringScale, 0, {0, 1});
    s.GouMa[0].parentIndex = 4;
    run_ticks(30);
    ASSERT_EQ(s.pendingMessages.size(), 1u);
    EXPECT_EQ(s.pendingMessages[0], "数据有错!");
    EXPECT_NEAR(s.TanHuangCheng[0].reading, 0.98, 0.0005);
    // Fixed, then broken again: shown again.
    s.GouMa[0].parentIndex = 0;
    run_ticks(1);
    s.GouMa[0].parentIndex = 4;
    run_ticks(1);
    EXPECT_EQ(s.pendingMessages.size(), 2u);
}

TEST_F(ChainFault, LowerWeightNotNamingUpper) {
    hang_chain(s, kind::SpringScale, 0, {0, 1, 2});
    s.GouMa[2].parentIndex = 0;
    run_ticks(30);
    ASSERT_EQ(s.pendingMessages.size(), 1u);
    EXPECT_NEAR(s.TanHuangCheng[0].reading, 1.47, 0.0005);
}

// A cycle in a document ends the walk after the table's worth of weights.
TEST_F(ChainFault, CycleDoesNotHang) {
    hang_chain(s, kind::SpringScale, 0, {0, 1});
    s.GouMa[1].childKind = kind::HookWeight;
    s.GouMa[1].childIndex = 0;
    run_ticks(3);
    EXPECT_FALSE(s.pendingMessages.empty());
    EXPECT_LE(s.TanHuangCheng[0].reading, 5.2f);
    EXPECT_EQ(place_hook_weight(s, 0), 0);
}

TEST_F(ChainFault, IndexOutsideTable) {
    s.TanHuangCheng[0].loadKind = kind::HookWeight;
    s.TanHuangCheng[0].loadIndex = 12;
    run_ticks(1);
    ASSERT_EQ(s.pendingMessages.size(), 1u);
    EXPECT_EQ(s.TanHuangCheng[0].reading, 0);

    Scene t = scale_scene();
    hang_chain(t, kind::SpringScale, 0, {0});
    t.GouMa[0].childKind = kind::HookWeight;
    t.GouMa[0].childIndex = -3;
    step_spring_scales(t);
    EXPECT_EQ(t.pendingMessages.size(), 1u);
    EXPECT_NEAR(t.TanHuangCheng[0].reading, 0.49, 0.0005);
}

// ---- drawing ----

TEST(SpringScaleDraw, PartsFollowTheReading) {
    SceneRig rig(600, 400);
    Scene& s = rig.scene;
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 200, 150, 0, 1.25f, 0, 24, 0, 0};
    // Body: a frame with a see-through inside, so the rod shows through it.
    Bitmap body(48, 152, color::White);
    for (int x = 0; x < 48; ++x) body.set_pixel(x, 0, color::rgb(0, 0, 9));
    body.transparent = true;
    rig.assets.TanHuangChengPictures[0] = body;
    rig.assets.TanHuangChengPictures[1] = solid_picture(18, 4, color::rgb(0, 9, 0));
    rig.assets.TanHuangChengPictures[2] = solid_picture(14, 120, color::rgb(9, 0, 0));
    rig.draw(draw_TanHuangCheng, -1, -1);
    const Bitmap& c = rig.canvas;
    EXPECT_EQ(c.pixel(200 - 24, 150 - 75), color::rgb(0, 0, 9));        // body over the rod
    EXPECT_EQ(c.pixel(200 - 7, 150 - 65 + 25), color::rgb(9, 0, 0));    // rod top, 20 px/N
    EXPECT_EQ(c.pixel(200 - 7, 150 - 65 + 24), color::White);
    EXPECT_EQ(c.pixel(200 - 9, 150 - 46 + 25), color::rgb(0, 9, 0));    // pointer over the rod
    EXPECT_EQ(c.pixel(200 - 10, 150 - 46 + 25), color::White);
}

TEST(SpringScaleDraw, SelectionFrame) {
    SceneRig rig(600, 400);
    Scene& s = rig.scene;
    s.TanHuangCheng[0] = TanHuangChengRecord{1, 200, 150, 0, 0, 0, 24, 0, 0};
    s.TanHuangCheng[1] = TanHuangChengRecord{1, 400, 150, 0, 0, 0, 24, 0, 0};
    s.selKind = kind::SpringScale;
    s.selIndex = 1;
    rig.draw(draw_TanHuangCheng, -1, -1);
    EXPECT_EQ(rig.canvas.pixel(400 - 24, 150 - 75), color::Red);
    EXPECT_EQ(rig.canvas.pixel(400 + 23, 150 + 76), color::Red);
    EXPECT_EQ(rig.canvas.pixel(200 - 24, 150 - 75), color::White);

    // The scale being dragged is skipped, and so is its frame.
    SceneRig rig2(600, 400);
    rig2.scene.TanHuangCheng = s.TanHuangCheng;
    rig2.scene.selKind = kind::SpringScale;
    rig2.scene.selIndex = 1;
    rig2.draw(draw_TanHuangCheng, 1, -1);
    EXPECT_FALSE(any_non_white(rig2.canvas));
}

}  // namespace
