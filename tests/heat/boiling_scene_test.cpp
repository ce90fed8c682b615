#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <string>

#include "heat/heating.h"
#include "heat/iron_stand.h"
#include "heat/lamp.h"
#include "heat/thermometer.h"
#include "tests/heat/heat_rig.h"

namespace {

// The boiling-water experiment: 100 g of water in a beaker on the ring of an
// iron stand, a lit lamp under it (wick 40 pixels below the bottom) and a
// thermometer standing in the water.
struct BoilingScene {
    SceneRig rig{640, 480, 7};
    Scene& s = rig.scene;
    Assets& a = rig.assets;

    BoilingScene() {
        ShaoBeiRecord& b = put_beaker(s, 0, 300, 250, 100.0f, 20.0f);
        b.level = 100.0f;
        give_beaker_assets(a, 0);

        put_lamp(s, 0, 300, 250 + 59 + 40 + 24, true);
        a.JiuJingDengPictures[0] = plain_picture(102, 84, 0x00303060, 0x00A0A0D0);
        a.JiuJingDengPictures[1] = plain_picture(28, 34);

        TieJiaTaiRecord& st = s.TieJiaTai[0];
        reset_TieJiaTai(st);
        st.state = 1;
        st.x = 330;
        st.y = 250 + 59 - 199 + st.ringHeight;  // the ring holds the beaker bottom
        a.TieJiaTaiPictures[0] = plain_picture(180, 12, 0x00202020, 0x00505050);
        a.TieJiaTaiPictures[1] = plain_picture(10, 380, 0x00202020, 0x00707070);
        a.TieJiaTaiPictures[2] = plain_picture(90, 8, 0x00202020, 0x00606060);
        a.TieJiaTaiPictures[3] = plain_picture(90, 16, 0x00202020, 0x00606060);

        WenDuJiRecord& t = s.WenDuJi[0];
        reset_WenDuJi(t);
        t.state = 1;
        t.x = 320;
        t.y = 250 + 40 - 177;  // bulb 40 pixels up in the water
        a.WenDuJiPicture = plain_picture(10, 361, 0x00808080, 0x00F0F0F0);
    }

    // One running tick as the clock does it for these kinds, then a full redraw.
    void tick() {
        s.sceneChanged = 1;  // a burning lamp redraws every tick
        step_beakers(s, a);
        // The level of a beaker without a block is its volume.
        s.ShaoBei[0].level = s.ShaoBei[0].liquidVolume;
        step_thermometers(s);
        redraw();
    }
    // The frame step of the redraw's kinds in its order, then their drawing.
    void redraw() {
        VisualContext v = rig.visuals();
        advance_JiuJingDeng(v, -1, -1);
        advance_WenDuJi(v, -1, -1);
        advance_ShaoBei(v, -1, -1);
        draw();
    }
    void draw() {
        rig.canvas.fill(color::White);
        DrawContext ctx = rig.ctx();
        draw_JiuJingDeng(ctx, -1, -1);
        draw_WenDuJi(ctx, -1, -1);
        draw_ShaoBei(ctx, -1, -1);
        draw_TieJiaTai(ctx, -1, -1);
    }
};

// The model, worked out independently in double precision.
struct Model {
    double T = 20, m = 100, reading = 20;
    int stage = 0;
    void tick() {
        double q = 25 - (T - 20) * 0.2;
        T += q / 4.2 / m;
        if (T > 100 && q > 0) {
            T = 100;
            m -= q / 2260;
        }
        if (T < 70) stage = 0;
        if (T >= 85) stage = 1;
        if (T >= 90) stage = 2;
        if (T >= 98) stage = 4;
        reading += (T - reading) * 0.07;
    }
};

int bubble_holes(const Bitmap& composite, float level) {
    int holes = 0;
    for (int y = int(kBeakerH - 2 - level + 6); y < kBeakerH - 3; ++y)
        for (int x = 12; x < kBeakerW - 6; ++x) holes += composite.pixel(x, y) == Color(0x00C0C0C0);
    return holes;
}

// Pixels of the steam area (above the beaker's mouth) that the steam
// changed: the same frame is drawn again without the steam system and compared.
int steam_pixels(BoilingScene& scene) {
    const ShaoBeiRecord& b = scene.s.ShaoBei[0];
    const Bitmap frame = scene.rig.canvas;
    std::unique_ptr<TParticle> steam = std::move(scene.a.ShaoBeiParticles[0]);
    scene.draw();
    scene.a.ShaoBeiParticles[0] = std::move(steam);
    int n = 0;
    for (int y = b.y - 109; y < b.y - 59; ++y)
        for (int x = b.x - 46; x < b.x + 50; ++x) n += frame.pixel(x, y) != scene.rig.canvas.pixel(x, y);
    scene.rig.canvas = frame;
    return n;
}

void save_frame(const Bitmap& b, int tick) { save_png_if_asked(b, "boil_" + std::to_string(tick)); }

TEST(BoilingScene, FollowsTheModelAndShowsBubblesAndSteam) {
    BoilingScene scene;
    Model model;
    const ShaoBeiRecord& b = scene.s.ShaoBei[0];
    const WenDuJiRecord& t = scene.s.WenDuJi[0];
    int firstBoil = -1, firstStage[5] = {-1, -1, -1, -1, -1};
    bool bubblesSeen = false, steamSeen = false;
    scene.redraw();
    save_frame(scene.rig.canvas, 0);
    EXPECT_EQ(steam_pixels(scene), 0);

    for (int tick = 1; tick <= 3000; ++tick) {
        scene.tick();
        model.tick();
        ASSERT_NEAR(b.temperature, model.T, 0.02) << tick;
        ASSERT_NEAR(b.liquidMass, model.m, 1e-3) << tick;
        ASSERT_NEAR(t.reading, model.reading, 0.02) << tick;
        ASSERT_LE(b.temperature, 100.0f) << tick;
        if (std::fabs(b.temperature - model.T) < 0.005) {  // away from a threshold's rounding
            ASSERT_EQ(b.bubbleStage, model.stage) << tick;
        }
        if (firstStage[b.bubbleStage] < 0) firstStage[b.bubbleStage] = tick;
        if (firstBoil < 0 && b.temperature == 100.0f) firstBoil = tick;

        if (b.bubbleStage == 0) { EXPECT_EQ(bubble_holes(*scene.a.ShaoBeiBitmaps[0], b.level), 0) << tick; }
        if (b.bubbleStage == 4 && bubble_holes(*scene.a.ShaoBeiBitmaps[0], b.level) > 0) bubblesSeen = true;
        if (tick % 50 == 0) {
            const bool steaming = steam_pixels(scene) > 0;
            if (b.temperature < 80.0f) { EXPECT_FALSE(steaming) << tick; }
            if (b.temperature >= 98.0f && steaming) steamSeen = true;
        }

        if (tick == 1600 || tick == 1800 || tick == 2100 || tick == 3000) save_frame(scene.rig.canvas, tick);
    }

    // (T - 20) = 125 (1 - exp(-t / 2100)): 85, 90, 98 and 100 degC at about
    // 1541, 1724, 2054 and 2145 ticks.
    EXPECT_NEAR(firstStage[1], 2100 * std::log(125.0 / 60), 5);
    EXPECT_NEAR(firstStage[2], 2100 * std::log(125.0 / 55), 5);
    EXPECT_NEAR(firstStage[4], 2100 * std::log(125.0 / 47), 5);
    EXPECT_NEAR(firstBoil, 2100 * std::log(125.0 / 45), 5);
    // Boiling at 9 J a tick takes 9 / 2260 g a tick.
    EXPECT_NEAR(100.0f - b.liquidMass, (3000 - firstBoil) * 9.0 / 2260, 0.05);
    EXPECT_TRUE(bubblesSeen);
    EXPECT_TRUE(steamSeen);
    EXPECT_NEAR(t.reading, 100.0f, 0.01);
}

TEST(BoilingScene, RunsTheSameTwice) {
    BoilingScene one, two;
    for (int tick = 0; tick < 300; ++tick) {
        one.tick();
        two.tick();
    }
    EXPECT_EQ(std::memcmp(&one.s.ShaoBei[0], &two.s.ShaoBei[0], sizeof(ShaoBeiRecord)), 0);
    EXPECT_TRUE(changed_box(one.rig.canvas, two.rig.canvas).empty());
}

}  // namespace
