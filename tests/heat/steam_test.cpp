/*
 * Checks a steam particle system from the start values of single puffs up to finished canvas
 * pixels. The tests that emit puffs feed it scripted random numbers, so that positions and
 * lifetimes can be worked out by hand. Puffs enter through emit at the bottom edge, and advance
 * moves, fades and finally removes them. For the picture, capture_backdrop has to come before
 * draw_to, which blurs the puff layer and mixes it with the captured scene. Several tests
 * overwrite puff fields directly to put a puff at an exact place or age.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/steam.h"
#include "tests/heat/heat_rig.h"

namespace {

constexpr Color kSteam = 0x00CDC8C8;  // red 200, green 200, blue 205

// The expected numbers below rest on this 96 by 50 area: the bottom row is 49, the start life of
// 0.25 comes from the height of 50, and the last blurred pixel is (94, 48).
std::unique_ptr<TParticle> make_steam() {
    return std::make_unique<TParticle>(Rect{0, 0, 96, 50}, color::White, kSteam);
}

// Entry 0 is the colour of a fresh puff and entry 255 that of a spent one. The steps between are
// truncated, not rounded: 55 * 128 / 255 is 27.6 and adds 27.
TEST(Steam, RampRunsFromTheSteamColourToTheBackground) {
    auto p = make_steam();
    EXPECT_EQ(p->colorRamp[0], kSteam);
    EXPECT_EQ(p->colorRamp[255], color::White);
    // 200 + 55 * 128 / 255 = 227; 205 + 50 * 128 / 255 = 230.
    EXPECT_EQ(p->colorRamp[128], color::rgb(227, 227, 230));
    EXPECT_TRUE(p->emitting);
    EXPECT_EQ(p->puffCount, 0);
    EXPECT_EQ(p->puffLayer.width(), 96);
    EXPECT_EQ(p->blurLayer.height(), 50);
}

struct EmitCase {
    int draw;  // every random(n) gives min(draw, n - 1)
    // The start values expected for that draw. With 200 each random(n) gives its highest value, n
    // - 1: x = 89 + 3 - 5 = 87 and fade = 0.01 + (2 + 2 - 1 + 2) / 640.
    float x, speed, heading, wobble, fade;
};

class SteamEmit : public ::testing::TestWithParam<EmitCase> {};

TEST_P(SteamEmit, NewPuffsStartAtTheBottomEdge) {
    const EmitCase& c = GetParam();
    auto p = make_steam();
    ScriptedPlatform random({c.draw});
    p->emit(random, 90, 10);
    ASSERT_EQ(p->puffCount, 10);
    // The script repeats one draw, so the ten puffs must come out identical; a puff that took its
    // numbers in another way would show up here.
    for (int i = 0; i < 10; ++i) {
        const TParticle::Puff& f = p->puffs[i];
        EXPECT_FLOAT_EQ(f.x, c.x);
        EXPECT_FLOAT_EQ(f.y, 49.0f);
        EXPECT_FLOAT_EQ(f.speed, c.speed);
        EXPECT_FLOAT_EQ(f.heading, c.heading);
        EXPECT_FLOAT_EQ(f.wobble, c.wobble);
        EXPECT_FLOAT_EQ(f.life, 0.25f);  // 50 * 0.01 - 0.25
        EXPECT_FLOAT_EQ(f.startLife, 0.25f);
        EXPECT_FLOAT_EQ(f.fade, c.fade);
        EXPECT_EQ(f.color, kSteam);
    }
}

// x = random(90) + (96 - 90) / 2 - 5; heading 65, 75 or 85 degrees;
// fade = 0.01 + (r3 + r3 - r2 + r3) / 640.
INSTANTIATE_TEST_SUITE_P(
    Steam, SteamEmit,
    ::testing::Values(EmitCase{0, -2.0f, 0.8f, 1.134464f, -0.02f, 0.01f},
                      EmitCase{1, -1.0f, 1.8f, float(1.134464 + std::numbers::pi / 18), 0.23f,
                               float(0.01 + 2 * 0.0015625)},
                      EmitCase{200, 87.0f, 1.8f, float(1.134464 + std::numbers::pi / 9), 0.48f,
                               float(0.01 + 5 * 0.0015625)}));

TEST(Steam, NoPuffsWhileNotEmittingAndNeverMoreThan4000) {
    auto p = make_steam();
    ScriptedPlatform random;
    p->set_emitting(false);
    p->emit(random, 90, 10);
    EXPECT_EQ(p->puffCount, 0);
    p->set_emitting(true);
    // 401 calls of 10 ask for 4010 puffs, 10 more than there is room for; the surplus must be
    // dropped without writing past the last slot.
    for (int i = 0; i < 401; ++i) p->emit(random, 90, 10);
    EXPECT_EQ(p->puffCount, TParticle::kMaxPuffs);
}

TEST(Steam, AdvanceMovesFadesAndColoursFromTheRamp) {
    auto p = make_steam();
    ScriptedPlatform random({1});
    p->emit(random, 90, 1);
    // A copy, because advance changes the puff in place and the new values are checked against the
    // old ones.
    const TParticle::Puff start = p->puffs[0];
    p->advance(random);
    const TParticle::Puff& f = p->puffs[0];
    // The sideways step uses the heading from before this advance, while the rise is the full
    // speed, without a sine.
    EXPECT_FLOAT_EQ(f.x, start.x + float(std::cos(start.heading) * start.speed));
    EXPECT_FLOAT_EQ(f.y, start.y - start.speed);
    EXPECT_FLOAT_EQ(f.heading, start.heading + start.wobble);  // random(2) gave 1
    EXPECT_FLOAT_EQ(f.life, start.life - start.fade);
    // Here fade is 0.013125, so life falls from 0.25 to 0.236875, and (1 - 0.9475) * 255 = 13.4
    // picks entry 13.
    const int index = int((1 - f.life / f.startLife) * 255);
    EXPECT_EQ(f.color, p->colorRamp[index]);
}

// The limits follow from the fade formula. The fastest fade, 0.01 + 6 / 640 = 0.019375, uses up
// 0.25 in 13 advances; the slowest, 0.01 - 1 / 640 = 0.0084375, takes 30. The three constant draws
// used here fall between these ends.
TEST(Steam, APuffLivesThirteenToThirtyAdvances) {
    for (int draw : {0, 1, 2}) {
        auto p = make_steam();
        ScriptedPlatform random({draw});
        p->emit(random, 90, 1);
        int advances = 0;
        // The bound of 100 ends the loop with a failed check, not a hang, if a puff is never
        // removed.
        while (p->puffCount > 0 && advances < 100) {
            p->advance(random);
            ++advances;
        }
        // The advance that removes it comes one after its life ran out.
        EXPECT_GE(advances - 1, 13) << draw;
        EXPECT_LE(advances - 1, 30) << draw;
    }
}

TEST(Steam, APuffWhoseLifeCrossesZeroTakesTheBackgroundThenGoes) {
    auto p = make_steam();
    ScriptedPlatform random;
    p->emit(random, 90, 2);
    p->puffs[0].life = 0.005f;  // fade 0.01 takes it below zero
    p->advance(random);
    EXPECT_EQ(p->puffCount, 2);
    EXPECT_LT(p->puffs[0].life, 0.0f);
    // The ramp formula would give (1 + 0.005 / 0.25) * 255 = 260 here, past the last entry 255, so
    // a life below zero has to be handled apart from the lookup.
    EXPECT_EQ(p->puffs[0].color, color::White);
    const float secondY = p->puffs[1].y;
    p->advance(random);
    ASSERT_EQ(p->puffCount, 1);
    EXPECT_FLOAT_EQ(p->puffs[0].y, secondY - p->puffs[0].speed);  // the other one, kept in order
}

// A canvas with something drawn where the steam goes: a black bar on white.
Bitmap scene_with_bar() {
    Bitmap b(200, 120, color::White);
    // Placed at (50, 10), the steam area covers rows 10 to 59, so the bar crosses its full width,
    // side borders included.
    for (int y = 30; y < 40; ++y)
        for (int x = 0; x < 200; ++x) b.set_pixel(x, y, color::Black);
    return b;
}

TEST(Steam, WithoutPuffsTheSceneStaysAsItWas) {
    auto p = make_steam();
    Bitmap canvas = scene_with_bar();
    const Bitmap before = canvas;
    // More than one frame matters because the blur leaves the layer's border pixels as the last
    // merge wrote them. Where the bar meets the border they are black, which counts as steam on a
    // white background, and mixing black with black must still give black.
    for (int frame = 0; frame < 3; ++frame) {
        p->capture_backdrop(50, 10, &canvas);
        p->draw_to(50, 10, canvas.canvas());
    }
    EXPECT_TRUE(changed_box(before, canvas).empty());
}

TEST(Steam, APuffIsBlurredAndMixedIntoTheSceneBehind) {
    auto p = make_steam();
    ScriptedPlatform random;
    p->emit(random, 90, 1);
    TParticle::Puff& f = p->puffs[0];
    // Moved away from the bottom edge, where emit puts it, so that the whole ellipse and its blur
    // fit inside the area.
    f.x = 40;
    f.y = 20;
    Bitmap canvas(200, 120, color::White);
    p->capture_backdrop(50, 10, &canvas);
    p->draw_to(50, 10, canvas.canvas());
    // Ellipse (40, 20)-(51, 27): deep inside, the blur keeps the steam colour,
    // which is then mixed 0.4 : 0.6 with the white behind.
    EXPECT_EQ(canvas.pixel(50 + 45, 10 + 23), color::rgb(233, 233, 235));
    // Outside the steam area nothing changed.
    Box box = changed_box(Bitmap(200, 120, color::White), canvas);
    // The blur reads the eight neighbours and so spreads a puff by one pixel at most: columns 40
    // to 51 become 39 to 52, rows 20 to 27 become 19 to 28.
    EXPECT_GE(box.left, 50 + 39);
    EXPECT_LE(box.right, 50 + 52);
    EXPECT_GE(box.top, 10 + 19);
    EXPECT_LE(box.bottom, 10 + 28);
}

// The blur and the merge against the rule written out pixel by pixel, over
// a scene of coloured bars, on and partly off the canvas, for several
// frames: the layer's border carries what the last merge left into the next.
TEST(Steam, BlurAndMergeFollowTheRuleFrameAfterFrame) {
    // The places cover the area fully on the canvas, past its left and bottom edges, and past its
    // right and top edges.
    struct Case {
        int left, top;
        Color background;
        int puffs;  // a few leave most rows and columns without any
        Color steam = color::rgb(60, 70, 90);
    };
    // A dark steam gives bytes below kSteamMixExactFrom, which take the table.
    for (const Case& k : {Case{50, 10, color::White, 120}, Case{-20, 90, color::White, 120},
                          Case{150, -8, color::rgb(180, 200, 220), 120}, Case{30, 40, color::White, 3},
                          Case{40, 20, color::White, 120, color::rgb(4, 30, 200)}}) {
        auto p = std::make_unique<TParticle>(Rect{0, 0, 96, 50}, k.background, k.steam);
        Bitmap canvas(200, 120, color::White);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                if ((x / 7 + y / 5) % 3 != 0) canvas.set_pixel(x, y, color::rgb(x, 3 * y % 256, (x * y) % 256));
        Bitmap kept = p->blurLayer;  // the layer as the last merge left it
        std::uint32_t seed = 12345;
        // A small generator of its own keeps the scene the same on each run. The unsigned product
        // wraps by definition, and the shift drops the low bits, which repeat after short cycles
        // in such a generator.
        const auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % std::uint32_t(n));
        };
        for (int frame = 0; frame < 4; ++frame) {
            p->puffCount = k.puffs;
            for (int i = 0; i < p->puffCount; ++i) {
                TParticle::Puff& f = p->puffs[i];
                // x runs from -8 to 101 and y from -6 to 55, so some ellipses are cut by the
                // layer's edges or miss it.
                f.x = float(next(110) - 8);
                f.y = float(next(62) - 6);
                f.life = 1;
                f.color = p->colorRamp[next(256)];
            }
            // The canvas is not cleared between frames: the steam of one frame is part of the
            // scene captured in the next. The copy must be taken before draw_to paints over it.
            const Bitmap before = canvas;
            p->capture_backdrop(k.left, k.top, &canvas);
            p->draw_to(k.left, k.top, canvas.canvas());
            const Bitmap& puffs = p->puffLayer;
            const Bitmap& behind = p->backdrop;
            // Starts from the last merge, because the blur below writes only columns 1 to 94 and
            // rows 1 to 48; the outermost pixels keep their old value.
            Bitmap want = kept;
            for (int y = 1; y + 1 < 50; ++y)
                for (int x = 1; x + 1 < 96; ++x) {
                    int r = 0, g = 0, b = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            if (dx == 0 && dy == 0) continue;
                            const Color c = puffs.pixel(x + dx, y + dy);
                            r += color::red(c), g += color::green(c), b += color::blue(c);
                        }
                    // The centre pixel is left out and the division truncates: seven neighbours of
                    // 255 and one of 200 sum to 1985 and give 248.
                    want.set_pixel(x, y, color::rgb(r / 8, g / 8, b / 8));
                }
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 96; ++x) {
                    const Color v = want.pixel(x, y);
                    const Color q = behind.pixel(x, y);
                    // One channel is enough, and it must be more than 29 darker than the
                    // background: on white, 226 still shows the plain scene and 225 is mixed.
                    const bool steamy = color::red(k.background) - color::red(v) > 29 ||
                                        color::green(k.background) - color::green(v) > 29 ||
                                        color::blue(k.background) - color::blue(v) > 29;
                    const auto mix = [](int a, int c) { return int(std::uint32_t(0.4 * a + 0.6 * c)); };
                    want.set_pixel(x, y, steamy ? color::rgb(mix(color::red(v), color::red(q)),
                                                             mix(color::green(v), color::green(q)),
                                                             mix(color::blue(v), color::blue(q)))
                                                : q);
                }
            // Kept after the merge, not after the blur, since the merged border is what the next
            // frame starts from.
            kept = want;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 200; ++x) {
                    const bool inside = x >= k.left && x < k.left + 96 && y >= k.top && y < k.top + 50;
                    const Color expected = inside ? want.pixel(x - k.left, y - k.top) : before.pixel(x, y);
                    ASSERT_EQ(canvas.pixel(x, y), expected) << "frame " << frame << " at " << x << "," << y;
                }
        }
    }
}

// The integer mix against the doubles' for every byte pair it takes; below
// its bound the doubles give some pairs one less, which it must leave alone.
TEST(Steam, TheIntegerMixIsTheDoublesMixFromItsBoundOn) {
    int below = 0;
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; ++c) {
            const std::uint32_t doubles = std::uint32_t(0.4 * a + 0.6 * c);
            if (a >= kSteamMixExactFrom)
                ASSERT_EQ(steam_mix_exact(a, c), doubles) << a << " " << c;
            else
                below += steam_mix_exact(a, c) != doubles;
        }
    // Shows that the bound is needed: with smaller bytes the two ways of mixing do differ.
    EXPECT_GT(below, 0);
    // The true sum is 17.2 + 130.8 = 148, but the doubles end just short of it and truncate to
    // 147. The 43 written out is meant as the byte just below the bound, so both must change
    // together.
    EXPECT_NE(steam_mix_exact(kSteamMixExactFrom - 1, 218), std::uint32_t(0.4 * 43 + 0.6 * 218));
}

TEST(Steam, APuffFarToTheRightIsNotDrawnButKeepsMoving) {
    auto p = make_steam();
    ScriptedPlatform random;
    p->emit(random, 90, 1);
    p->puffs[0].x = 107;  // x - 11 >= 96
    Bitmap canvas(200, 120, color::White);
    p->capture_backdrop(0, 0, &canvas);
    p->draw_to(0, 0, canvas.canvas());
    EXPECT_TRUE(changed_box(Bitmap(200, 120, color::White), canvas).empty());
    const float y = p->puffs[0].y;
    // Leaving the area on the right does not end a puff: it stays in the count and goes on rising.
    p->advance(random);
    EXPECT_EQ(p->puffCount, 1);
    EXPECT_LT(p->puffs[0].y, y);
}

TEST(Steam, BackdropWithoutASceneIsTheBackground) {
    auto p = std::make_unique<TParticle>(Rect{0, 0, 96, 50}, color::rgb(10, 20, 30), kSteam);
    // With a null canvas there is nothing to copy, so the whole backdrop up to its last pixel (95,
    // 49) must be filled with the background.
    p->capture_backdrop(0, 0, nullptr);
    EXPECT_EQ(p->backdrop.pixel(5, 5), color::rgb(10, 20, 30));
    EXPECT_EQ(p->backdrop.pixel(95, 49), color::rgb(10, 20, 30));
}

}  // namespace
