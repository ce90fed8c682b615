/*
 * Presses the chart and stopwatch buttons through press_scene_button and checks the records, the
 * two clock marks and the sounds that come back. Each test keeps one scene through a sequence of
 * presses, so later expectations rest on what earlier presses left. The clock is set by hand in
 * rig.platform.now, which makes every stored time exact.
 */
#include "interaction/scene_buttons.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace {

TEST(SceneButtons, ChartStartStopClear) {
    SceneRig rig;
    Scene& s = rig.scene;
    std::int32_t chartMark = 0, watchMark = 0;
    rig.assets.WenDuCardCopy = Bitmap(4, 4, color::White);
    rig.assets.WenDuCardPicture = Bitmap(4, 4, color::Red);  // a recorded trace
    rig.platform.now = 5000;
    Sounds snd = press_scene_button(s, rig.assets, rig.platform, SceneButton::ChartStart, {chartMark, watchMark});
    EXPECT_EQ(snd.count, 0);
    EXPECT_EQ(s.wen_du_card.startClock, 5000);
    EXPECT_EQ(chartMark, 5000);
    EXPECT_EQ(rig.assets.WenDuCardPicture->pixel(2, 2), color::White);

    // A new red pixel lets the next two presses tell stop, which keeps the trace, from clear,
    // which wipes it.
    rig.assets.WenDuCardPicture->set_pixel(2, 2, color::Red);
    rig.platform.now = 6000;
    press_scene_button(s, rig.assets, rig.platform, SceneButton::ChartStop, {chartMark, watchMark});
    EXPECT_EQ(s.wen_du_card.startClock, 0);
    EXPECT_EQ(chartMark, 5000);
    EXPECT_EQ(rig.assets.WenDuCardPicture->pixel(2, 2), color::Red);  // traces kept

    // Set going again by hand, so the zero below comes from clear and not from the earlier stop.
    s.wen_du_card.startClock = 5500;
    press_scene_button(s, rig.assets, rig.platform, SceneButton::ChartClear, {chartMark, watchMark});
    EXPECT_EQ(s.wen_du_card.startClock, 0);
    EXPECT_EQ(rig.assets.WenDuCardPicture->pixel(2, 2), color::White);
    EXPECT_EQ(watchMark, 0);
}

TEST(SceneButtons, StopwatchStartStopReset) {
    SceneRig rig;
    Scene& s = rig.scene;
    std::int32_t chartMark = 0, watchMark = 0;
    // Time already counted moves the start back, so the watch resumes: 10000 - 8499 is 1501 ms,
    // the old reading give or take the rounding.
    s.Ting_Biao.elapsedMs = 1500.75f;
    rig.platform.now = 10000;
    Sounds snd =
        press_scene_button(s, rig.assets, rig.platform, SceneButton::StopwatchStartStop, {chartMark, watchMark});
    ASSERT_EQ(snd.count, 1);
    EXPECT_EQ(snd.names[0], "click.wav");
    EXPECT_EQ(s.Ting_Biao.running, 1);
    EXPECT_EQ(s.Ting_Biao.startClock, 8499);  // trunc(10000 - 1500.75)
    EXPECT_EQ(watchMark, 10000);

    rig.platform.now = 12000;
    snd = press_scene_button(s, rig.assets, rig.platform, SceneButton::StopwatchStartStop, {chartMark, watchMark});
    EXPECT_EQ(snd.count, 1);
    EXPECT_EQ(s.Ting_Biao.running, 0);
    EXPECT_EQ(s.Ting_Biao.startClock, 0);
    EXPECT_EQ(watchMark, 12000);

    rig.platform.now = 13000;
    snd = press_scene_button(s, rig.assets, rig.platform, SceneButton::StopwatchReset, {chartMark, watchMark});
    EXPECT_EQ(snd.count, 1);
    EXPECT_EQ(s.Ting_Biao.elapsedMs, 0.0f);
    // Reset stamps the current clock although the watch stays stopped.
    EXPECT_EQ(s.Ting_Biao.startClock, 13000);
    EXPECT_EQ(s.Ting_Biao.running, 0);
    EXPECT_EQ(watchMark, 12000);
    EXPECT_EQ(chartMark, 0);
}

}  // namespace
