#include <gtest/gtest.h>

#include <string>

#include "heat/beaker.h"
#include "render/blend.h"
#include "tests/heat/heat_rig.h"

namespace {

constexpr Color kBlack = color::Black;

// Rows of a bitmap between two columns as characters: '.' white, 'L' the
// liquid colour, 'd' the given dark colour, 'k' black, '?' anything else.
std::string row_art(const Bitmap& b, int y, int x1, int x2, Color liquid, Color dark) {
    std::string s;
    for (int x = x1; x <= x2; ++x) {
        const Color c = b.pixel(x, y);
        s += c == color::White ? '.' : c == liquid ? 'L' : c == dark ? 'd' : c == kBlack ? 'k' : '?';
    }
    return s;
}

std::string repeat(char c, int n) { return std::string(std::size_t(n), c); }

TEST(FillLiquid, EmptyBeakerStripHasTheConcaveRowsAndTheDarkLineOnRowHMinus2) {
    SceneRig rig;
    DrawContext ctx = rig.ctx();
    Bitmap b(kBeakerW, kBeakerH, kBlack);
    const int H = kBeakerH, W = kBeakerW;
    // What the beaker passes at level 0: Rect(8, H - 6, W - 3, H - 1).
    fill_liquid(ctx, &b, Rect{8, H - 6, W - 3, H - 1}, kWaterColor, 2);
    const Color dark = color::rgb(100 - 70, 100 - 70, 130 - 70);
    // Columns 7 .. 99: the body covers 8 .. 98.
    EXPECT_EQ(row_art(b, H - 7, 7, 99, kWaterColor, dark), repeat('k', 93));
    EXPECT_EQ(row_art(b, H - 6, 7, 99, kWaterColor, dark), "k" + repeat('.', 91) + "k");
    EXPECT_EQ(row_art(b, H - 5, 7, 99, kWaterColor, dark), "k" + repeat('.', 91) + "k");
    EXPECT_EQ(row_art(b, H - 4, 7, 99, kWaterColor, dark), "k.L" + repeat('.', 87) + "L.k");
    EXPECT_EQ(row_art(b, H - 3, 7, 99, kWaterColor, dark), "k.LL" + repeat('.', 85) + "LL.k");
    EXPECT_EQ(row_art(b, H - 2, 7, 99, kWaterColor, dark), "k...." + repeat('d', 83) + "....k");
    EXPECT_EQ(row_art(b, H - 1, 7, 99, kWaterColor, dark), repeat('k', 93));
}

TEST(FillLiquid, ConcaveSurfaceClimbsTheWallsAboveAFullBody) {
    SceneRig rig;
    DrawContext ctx = rig.ctx();
    Bitmap b(40, 30, kBlack);
    fill_liquid(ctx, &b, Rect{2, 5, 30, 25}, kWaterColor, 2);
    const Color dark = color::rgb(30, 30, 60);
    EXPECT_EQ(row_art(b, 9, 2, 29, kWaterColor, dark), ".LLL" + repeat('d', 20) + "LLL.");
    EXPECT_EQ(row_art(b, 10, 2, 29, kWaterColor, dark), "." + repeat('L', 26) + ".");
    EXPECT_EQ(row_art(b, 24, 2, 29, kWaterColor, dark), repeat('.', 28));
}

TEST(FillLiquid, ConvexSurfaceRoundsTheCorners) {
    SceneRig rig;
    DrawContext ctx = rig.ctx();
    Bitmap b(40, 30, kBlack);
    fill_liquid(ctx, &b, Rect{2, 5, 30, 25}, kWaterColor, 1);
    const Color dark = color::rgb(30, 30, 60);
    // Row top + 1: corners white, the line from left + 3 to right - 5.
    EXPECT_EQ(row_art(b, 6, 2, 29, kWaterColor, dark), "..." + repeat('d', 21) + "....");
    EXPECT_EQ(row_art(b, 7, 2, 29, kWaterColor, dark), ".." + repeat('L', 24) + "..");
    EXPECT_EQ(row_art(b, 8, 2, 29, kWaterColor, dark), "." + repeat('L', 26) + ".");
}

TEST(FillLiquid, FlatSurfaceHasNoLine) {
    SceneRig rig;
    DrawContext ctx = rig.ctx();
    Bitmap b(40, 30, kBlack);
    fill_liquid(ctx, &b, Rect{2, 5, 30, 25}, kWaterColor, 0);
    for (int y = 6; y < 24; ++y)
        EXPECT_EQ(row_art(b, y, 2, 29, kWaterColor, 0), "." + repeat('L', 26) + ".") << y;
}

TEST(FillLiquid, SurfaceLineIsEachByte70DarkerDownToZero) {
    struct Case {
        Color liquid, line;
    } cases[] = {{0x202020, 0x000000}, {0x826464, color::rgb(30, 30, 60)},
                 {color::rgb(200, 128, 70), color::rgb(130, 58, 0)}, {0x464646, 0x000000},
                 {0x474747, 0x010101}};
    for (const Case& c : cases) {
        SceneRig rig;
        DrawContext ctx = rig.ctx();
        Bitmap b(40, 30, color::White);
        fill_liquid(ctx, &b, Rect{2, 5, 30, 25}, c.liquid, 2);
        for (int x = 6; x < 26; ++x) EXPECT_EQ(b.pixel(x, 9), c.line) << std::hex << c.liquid;
    }
}

TEST(FillLiquid, RestoresPenAndBrushColours) {
    SceneRig rig;
    DrawContext ctx = rig.ctx();
    Bitmap b(40, 30);
    b.canvas().penColor = 0x123456;
    b.canvas().brushColor = 0x654321;
    fill_liquid(ctx, &b, Rect{2, 5, 30, 25}, kWaterColor, 2);
    EXPECT_EQ(b.canvas().penColor, Color(0x123456));
    EXPECT_EQ(b.canvas().brushColor, Color(0x654321));
}

TEST(FillLiquid, BadStyleOrMissingBitmapIsReportedAndNothingIsDrawn) {
    for (int style : {3, -1}) {
        SceneRig rig;
        DrawContext ctx = rig.ctx();
        Bitmap b(40, 30, kBlack);
        const Bitmap before = b;
        fill_liquid(ctx, &b, Rect{2, 5, 30, 25}, kWaterColor, style);
        EXPECT_TRUE(rig.scene.pendingMessages.empty());  // the pass hands them on
        report_draw_faults(rig.scene, ctx.faults);
        ASSERT_EQ(rig.scene.pendingMessages.size(), 1u);
        EXPECT_EQ(rig.scene.pendingMessages[0], "Ao_Tu value error");
        EXPECT_TRUE(changed_box(before, b).empty());
    }
    SceneRig rig;
    DrawContext ctx = rig.ctx();
    fill_liquid(ctx, nullptr, Rect{2, 5, 30, 25}, kWaterColor, 2);
    report_draw_faults(rig.scene, ctx.faults);
    ASSERT_EQ(rig.scene.pendingMessages.size(), 1u);
    EXPECT_EQ(rig.scene.pendingMessages[0], "Image error");
}

// A damaged picture makes every redraw fail the same way: the pupil sees the
// box once while it lasts, not once per frame.
TEST(FillLiquid, AMissingBitmapIsReportedOnceWhileItLasts) {
    SceneRig rig;
    for (int tick = 0; tick < 5; ++tick) {
        DrawContext ctx = rig.ctx();
        fill_liquid(ctx, nullptr, Rect{2, 5, 30, 25}, kWaterColor, 2);
        fill_liquid(ctx, nullptr, Rect{2, 5, 30, 25}, kWaterColor, 2);
        fill_liquid(ctx, &rig.canvas, Rect{2, 5, 30, 25}, kWaterColor, 7);
        EXPECT_EQ(ctx.faults.count, 2) << tick;
        report_draw_faults(rig.scene, ctx.faults);
        rig.scene.end_tick_faults();
    }
    ASSERT_EQ(rig.scene.pendingMessages.size(), 2u);
    EXPECT_EQ(rig.scene.pendingMessages[0], "Image error");
    EXPECT_EQ(rig.scene.pendingMessages[1], "Ao_Tu value error");
}

TEST(BlendBitmap, WhiteLeavesMixesAndFills) {
    Bitmap source(3, 1), target(3, 1);
    source.set_pixel(0, 0, color::White);
    target.set_pixel(0, 0, color::rgb(1, 2, 3));
    source.set_pixel(1, 0, color::rgb(9, 8, 7));
    target.set_pixel(1, 0, color::White);
    source.set_pixel(2, 0, color::rgb(200, 0, 101));
    target.set_pixel(2, 0, color::rgb(100, 201, 51));
    blend_bitmap(0, 0, source, target, 0.5);
    EXPECT_EQ(target.pixel(0, 0), color::rgb(1, 2, 3));
    EXPECT_EQ(target.pixel(1, 0), color::rgb(9, 8, 7));
    EXPECT_EQ(target.pixel(2, 0), color::rgb(150, 100, 76));  // 100.5 and 76 truncate
}

TEST(BlendBitmap, ReadsTheSourceFromTheOffset) {
    Bitmap source(4, 3, color::White), target(2, 2, color::rgb(10, 10, 10));
    source.set_pixel(3, 2, color::rgb(110, 110, 110));
    blend_bitmap(2, 1, source, target, 0.75);
    EXPECT_EQ(target.pixel(1, 1), color::rgb(35, 35, 35));  // 110 / 4 + 10 * 3 / 4
    EXPECT_EQ(target.pixel(0, 0), color::rgb(10, 10, 10));
    // Where the source does not reach, the target stays.
    blend_bitmap(3, 2, source, target, 0.0);
    EXPECT_EQ(target.pixel(0, 0), color::rgb(110, 110, 110));
    EXPECT_EQ(target.pixel(1, 1), color::rgb(35, 35, 35));
}

// The containers' see-through finish in one pass: the same pixels as the
// glass blended in, a scratch copy of the glass overwritten by the scene
// under the composite, and that blended in, for composites on the scene,
// over its edges, with a glass of another size and without one, frame after
// frame while the composite and the scene under it change.
struct FinishCase {
    const char* name;
    int left, top;
    int glassW, glassH;  // 0: no glass
    double sceneKeep;
    bool spot = false;  // a spot colour kept between frames, dotted over the composite
};

class SeeThroughFinish : public ::testing::TestWithParam<FinishCase> {};

Bitmap speckled(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h, color::White);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = (std::uint32_t(x) * 2654435761u) ^ (std::uint32_t(y) * 40503u) ^ seed;
            if (v % 3 != 0) b.set_pixel(x, y, Color(v & 0x00FFFFFF));
        }
    return b;
}

TEST_P(SeeThroughFinish, SamePixelsAsBothBlendsThroughTheScratchCopy) {
    const FinishCase f = GetParam();
    Bitmap scene = speckled(60, 50, 7);
    Bitmap glass = f.glassW > 0 ? speckled(f.glassW, f.glassH, 11) : Bitmap();
    constexpr Color kLiquid = 0x00C87850;
    constexpr Color kSpot = 0x00808080;
    // One composite through several frames, as a container's is: the finish
    // keeps what it can between them.
    Bitmap got;
    for (int frame = 0; frame < 5; ++frame) {
        // Mostly the liquid's colour, with bubbles elsewhere each frame.
        Bitmap start = speckled(30, 24, 13 + std::uint32_t(frame));
        for (int y = 3; y < 24; ++y)
            for (int x = 0; x < 30; ++x)
                if ((x * 7 + y * 3 + frame) % 5 != 0) start.set_pixel(x, y, kLiquid);
        for (int y = 1; y < 24; y += 2)
            for (int x = (y + frame) % 4; x < 30; x += 7) start.set_pixel(x, y, kSpot);
        // A white row, as above the liquid, every other frame.
        if (frame % 2 == 0)
            for (int x = 0; x < 30; ++x) start.set_pixel(x, 2, color::White);
        // The scene changes under a few rows in the third frame, and back.
        if (frame == 2 || frame == 3)
            for (int x = 0; x < 60; ++x) scene.set_pixel(x, 20 + frame, Color(0x00102030 * std::uint32_t(frame)));

        Bitmap want = start;
        const int W = want.width(), H = want.height();
        Bitmap scratch;
        if (f.glassW > 0) {
            blend_bitmap(0, 0, glass, want, 0.1);
            scratch = glass;
        } else {
            scratch = Bitmap(W, H, color::White);
        }
        scratch.canvas().copy_rect(Rect{0, 0, W, H}, scene, Rect{f.left, f.top, f.left + W, f.top + H});
        blend_bitmap(0, 0, scratch, want, f.sceneKeep);

        got.assign(start);
        if (f.spot)
            blend_glass_and_scene(got, f.glassW > 0 ? &glass : nullptr, 0.1, scene, f.left, f.top, f.sceneKeep,
                                  kLiquid, kSpot);
        else
            blend_glass_and_scene(got, f.glassW > 0 ? &glass : nullptr, 0.1, scene, f.left, f.top, f.sceneKeep,
                                  kLiquid);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(got.row(y)[x], want.row(y)[x]) << f.name << " frame " << frame << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SeeThroughFinish,
                         ::testing::Values(FinishCase{"inside", 10, 12, 30, 24, 0.65},
                                           FinishCase{"tilted_keep", 10, 12, 30, 24, 0.4},
                                           FinishCase{"over_the_top_left", -9, -7, 30, 24, 0.65},
                                           FinishCase{"over_the_bottom_right", 44, 37, 30, 24, 0.65},
                                           FinishCase{"smaller_glass", 5, 5, 21, 17, 0.65},
                                           FinishCase{"larger_glass", 40, -3, 37, 29, 0.65},
                                           FinishCase{"no_glass_over_an_edge", -12, 30, 0, 0, 0.65},
                                           FinishCase{"spot_inside", 10, 12, 30, 24, 0.65, true},
                                           FinishCase{"spot_over_the_top_left", -9, -7, 30, 24, 0.65, true},
                                           FinishCase{"spot_no_glass", -12, 30, 0, 0, 0.65, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A beaker at (200, 200) on a 400 x 300 canvas; its composite lies at (149, 141).
struct BeakerScene {
    SceneRig rig{400, 300};
    Scene& s = rig.scene;
    Assets& a = rig.assets;
    BeakerScene() {}
    ShaoBeiRecord& beaker(int slot, float grams, int state = 1, int x = 200, int y = 200) {
        ShaoBeiRecord& b = put_beaker(s, slot, x, y, grams);
        b.state = state;
        give_beaker_assets(a, slot, state);
        return b;
    }
    // A frame of the beakers: the frame step moves bubbles and steam, then
    // the beakers are drawn.
    void frame(int skip = -1, int only = -1) { rig.frame(advance_ShaoBei, draw_ShaoBei, skip, only); }
    void draw(int skip = -1, int only = -1) {
        DrawContext ctx = rig.ctx();
        draw_ShaoBei(ctx, skip, only);
    }
    Bitmap& composite(int slot) { return *a.ShaoBeiBitmaps[slot]; }
};

TEST(BeakerDraw, EmptyBeakerShowsItsStripUnderTheGlass) {
    BeakerScene t;
    t.beaker(0, 0.0f);
    t.frame();
    const Bitmap& c = t.composite(0);
    // Liquid (100, 100, 130) under the picture's fill 192, keeping 0.1 of the liquid.
    EXPECT_EQ(c.pixel(9, kBeakerH - 4), color::rgb(182, 182, 185));
    // The dark line (30, 30, 60) under the picture's frame row 64 (row H - 2 is its frame).
    EXPECT_EQ(c.pixel(50, kBeakerH - 2), color::rgb(60, 60, 63));
    // Where the liquid was whitened the glass shows as it is.
    EXPECT_EQ(c.pixel(50, kBeakerH - 4), Color(0x00C0C0C0));
    // The canvas shows the composite where the scene behind was white.
    EXPECT_EQ(t.rig.canvas.pixel(149 + 9, 141 + kBeakerH - 4), color::rgb(182, 182, 185));
    EXPECT_TRUE(t.rig.platform.messages.empty());
}

TEST(BeakerDraw, TheSurfaceLineIsAtTheLevel) {
    BeakerScene t;
    ShaoBeiRecord& b = t.beaker(0, 60.0f);
    b.level = 60.0f;
    t.frame();
    const Bitmap& c = t.composite(0);
    const int line = kBeakerH - 2 - 60;
    EXPECT_EQ(c.pixel(50, line), color::rgb(int(192 * 0.9 + 30 * 0.1), int(192 * 0.9 + 30 * 0.1),
                                            int(192 * 0.9 + 60 * 0.1)));
    EXPECT_EQ(c.pixel(50, line + 1), color::rgb(182, 182, 185));
    EXPECT_EQ(c.pixel(50, line - 1), Color(0x00C0C0C0));
}

TEST(BeakerDraw, TheSceneBehindShowsThroughGlassAndLiquid) {
    BeakerScene t;
    t.beaker(0, 0.0f);
    t.rig.canvas.fill(kBlack);
    t.frame();
    const Bitmap& cv = t.rig.canvas;
    // Liquid under glass (182, 182, 185) keeps 0.65 over black.
    EXPECT_EQ(cv.pixel(149 + 9, 141 + kBeakerH - 4), color::rgb(118, 118, 120));
    // The picture's white corner lets the scene through unchanged.
    EXPECT_EQ(cv.pixel(149, 141), kBlack);
    // Glass alone: 192 * 0.65.
    EXPECT_EQ(cv.pixel(149 + 50, 141 + 30), color::rgb(124, 124, 124));
}

TEST(BeakerDraw, TiltedBeakerShowsAWedgeAndItsFrameIs118By102) {
    BeakerScene t;
    ShaoBeiRecord& b = t.beaker(0, 50.0f, 2);
    b.liquidVolume = 50.0f;
    t.s.selKind = kind::Beaker;
    t.s.selIndex = 0;
    t.frame();
    const Bitmap& cv = t.rig.canvas;
    const int x = b.x, y = b.y;
    EXPECT_EQ(cv.pixel(x - 59, y - 51), color::Red);
    EXPECT_EQ(cv.pixel(x + 58, y - 51), color::Red);
    EXPECT_EQ(cv.pixel(x - 59, y + 50), color::Red);
    EXPECT_EQ(cv.pixel(x + 58, y + 50), color::Red);
    EXPECT_NE(cv.pixel(x + 59, y), color::Red);
    EXPECT_NE(cv.pixel(x, y + 51), color::Red);
    EXPECT_NE(cv.pixel(x - 60, y), color::Red);
    EXPECT_NE(cv.pixel(x, y - 52), color::Red);
    // Wedge (1, 93), (115, 93), (115, 93 - 45): liquid under glass near the low corner.
    EXPECT_EQ(t.composite(0).pixel(110, 90), color::rgb(182, 182, 185));
    EXPECT_EQ(t.composite(0).pixel(20, 60), Color(0x00C0C0C0));
}

TEST(BeakerDraw, UprightFrameIs102By118) {
    BeakerScene t;
    ShaoBeiRecord& b = t.beaker(0, 50.0f);
    t.s.selKind = kind::Beaker;
    t.s.selIndex = 0;
    t.frame();
    const Bitmap& cv = t.rig.canvas;
    EXPECT_EQ(cv.pixel(b.x - 51, b.y - 59), color::Red);
    EXPECT_EQ(cv.pixel(b.x + 50, b.y + 58), color::Red);
    EXPECT_NE(cv.pixel(b.x + 51, b.y), color::Red);
    EXPECT_NE(cv.pixel(b.x, b.y + 59), color::Red);

    // The beaker being carried is skipped, and so is its frame.
    BeakerScene u;
    u.beaker(0, 50.0f);
    u.s.selKind = kind::Beaker;
    u.s.selIndex = 0;
    u.frame(0, -1);
    EXPECT_TRUE(changed_box(Bitmap(400, 300), u.rig.canvas).empty());
}

TEST(BeakerDraw, SlotsTenAndElevenAreNeverDrawn) {
    SceneRig rig{1400, 300};
    for (int i = 0; i < kSlots; ++i) {
        put_beaker(rig.scene, i, 60 + 110 * i, 150, 30.0f);
        give_beaker_assets(rig.assets, i);
    }
    DrawContext ctx = rig.ctx();
    draw_ShaoBei(ctx, -1, -1);
    for (int i = 0; i < kSlots; ++i)
        EXPECT_EQ(rig.canvas.pixel(60 + 110 * i, 150) == color::White, i >= kScanSlots) << i;
}

TEST(BeakerDraw, CarriedBeakerShowsItsLastCompositeWithoutRebuildingIt) {
    BeakerScene t;
    ShaoBeiRecord& b = t.beaker(0, 40.0f);
    t.frame();
    const Bitmap built = t.composite(0);
    b.level = 90.0f;
    b.x = 250;
    t.rig.canvas.fill(color::White);
    t.s.selKind = kind::Beaker;
    t.s.selIndex = 0;
    t.frame(-1, 0);
    EXPECT_TRUE(changed_box(built, t.composite(0)).empty());
    EXPECT_EQ(t.rig.canvas.pixel(250 - 51 + 9, 141 + kBeakerH - 4), built.pixel(9, kBeakerH - 4));
    EXPECT_EQ(t.rig.canvas.pixel(250 - 51, 141), color::Red);  // its frame, at the new place
}

TEST(BeakerDraw, BubblesShowInTheLiquidWhenTheStageSaysSo) {
    for (int stage : {0, 4}) {
        BeakerScene t;
        ShaoBeiRecord& b = t.beaker(0, 60.0f);
        b.level = 60.0f;
        b.bubbleStage = stage;
        b.bubblesOn = stage ? 1 : 0;
        for (int k = 0; k < 30; ++k) {
            t.rig.canvas.fill(color::White);
            t.frame();
        }
        // A bubble is a white hole in the liquid, so the glass shows there.
        int holes = 0;
        const Bitmap& c = t.composite(0);
        for (int y = kBeakerH - 2 - 60 + 6; y < kBeakerH - 3; ++y)
            for (int x = 12; x < kBeakerW - 6; ++x) holes += c.pixel(x, y) == Color(0x00C0C0C0);
        EXPECT_EQ(holes > 0, stage == 4) << stage;
    }
}

// Steam: 96 x 50 pixels from (x - 46, y - 109), above the beaker's mouth.
int steam_pixels(const Bitmap& canvas, const ShaoBeiRecord& b) {
    int n = 0;
    for (int y = b.y - 109; y < b.y - 59; ++y)
        for (int x = b.x - 46; x < b.x + 50; ++x) n += canvas.pixel(x, y) != color::White;
    return n;
}

struct SteamCase {
    float celsius;
    float grams;
    bool emits;
};

class BeakerSteam : public ::testing::TestWithParam<SteamCase> {};

TEST_P(BeakerSteam, EmitsFrom98PercentOfTheBoilingPointWithMoreThanFiveGrams) {
    const SteamCase& c = GetParam();
    BeakerScene t;
    ShaoBeiRecord& b = t.beaker(0, c.grams);
    b.temperature = c.celsius;
    t.frame();
    TParticle& steam = *t.a.ShaoBeiParticles[0];
    EXPECT_EQ(steam.emitting, c.emits);
    ASSERT_EQ(steam.puffCount, c.emits ? 10 : 0);
    // Emitted, then advanced once in the same redraw.
    for (int i = 0; i < steam.puffCount; ++i) EXPECT_LT(steam.puffs[i].y, 49.0f);
    for (int k = 0; k < 8; ++k) t.frame();
    EXPECT_EQ(steam_pixels(t.rig.canvas, b) > 0, c.emits);
}

INSTANTIATE_TEST_SUITE_P(Beaker, BeakerSteam,
                         ::testing::Values(SteamCase{98.0f, 100.0f, true},
                                           SteamCase{97.9f, 100.0f, false},
                                           SteamCase{100.0f, 5.0f, false},
                                           SteamCase{100.0f, 5.1f, true}));

TEST(BeakerSteam, FadingPuffsShowDownTo80PercentAndAreHiddenBelow) {
    for (float celsius : {80.0f, 79.9f}) {
        BeakerScene t;
        ShaoBeiRecord& b = t.beaker(0, 100.0f);
        b.temperature = 100.0f;
        for (int k = 0; k < 4; ++k) t.frame();
        b.temperature = celsius;
        TParticle& steam = *t.a.ShaoBeiParticles[0];
        const int puffs = steam.puffCount;
        const float life = steam.puffs[0].life;
        t.rig.canvas.fill(color::White);
        t.frame();
        EXPECT_FALSE(steam.emitting);
        EXPECT_EQ(steam.puffCount, puffs) << celsius;  // none new, none spent yet
        EXPECT_LT(steam.puffs[0].life, life) << celsius;  // they keep fading either way
        EXPECT_EQ(steam_pixels(t.rig.canvas, b) > 0, celsius >= 80.0f) << celsius;
    }
}

TEST(BeakerSteam, SteamFollowsThePressureDependentBoilingPoint) {
    BeakerScene t;
    t.s.atmosphericPressure = 86.0f;  // Tb = 105.56, 98 % of it = 103.45
    ShaoBeiRecord& b = t.beaker(0, 100.0f);
    b.temperature = 103.4f;
    t.frame();
    EXPECT_FALSE(t.a.ShaoBeiParticles[0]->emitting);
    b.temperature = 103.5f;
    t.frame();
    EXPECT_TRUE(t.a.ShaoBeiParticles[0]->emitting);
}

}  // namespace

namespace {

// The frame step moves bubbles and steam; the drawing only shows them, so
// drawing again without a step paints the same and moves nothing.
TEST(BeakerFrame, TheStepMovesBubblesAndSteamAndTheDrawingShowsThem) {
    BeakerScene t;
    ShaoBeiRecord& b = t.beaker(0, 100.0f);
    b.temperature = 100.0f;
    b.bubbleStage = 4;
    b.bubblesOn = 1;
    for (int k = 0; k < 12; ++k) t.frame();
    const TBuble& bubbles = *t.a.ShaoBeiBubbles[0];
    const TParticle& steam = *t.a.ShaoBeiParticles[0];
    const int rows = bubbles.rowCount, ticks = bubbles.tickCount, puffs = steam.puffCount;
    const Point lowest = bubbles.rows[rows - 1].pts[0];
    const TParticle::Puff puff = steam.puffs[0];

    t.rig.canvas.fill(color::White);
    t.draw();
    const Bitmap once = t.rig.canvas;
    t.rig.canvas.fill(color::White);
    t.draw();
    EXPECT_TRUE(changed_box(once, t.rig.canvas).empty());
    EXPECT_GT(steam_pixels(once, b), 0);
    EXPECT_EQ(bubbles.rowCount, rows);
    EXPECT_EQ(bubbles.tickCount, ticks);
    EXPECT_EQ(bubbles.rows[rows - 1].pts[0].y, lowest.y);
    EXPECT_EQ(steam.puffCount, puffs);
    EXPECT_EQ(steam.puffs[0].y, puff.y);
    EXPECT_EQ(steam.puffs[0].life, puff.life);

    VisualContext v = t.rig.visuals();
    advance_ShaoBei(v, -1, -1);
    EXPECT_NE(bubbles.tickCount, ticks);
    EXPECT_GT(steam.puffCount, puffs);
    EXPECT_LT(steam.puffs[0].y, puff.y);
}

// Passes that do not draw a beaker's bubbles and steam do not move them: the
// skipped one, and the carried one (shown as its last composite).
TEST(BeakerFrame, SkippedAndCarriedBeakersDoNotMove) {
    BeakerScene t;
    for (int slot : {0, 1}) {
        ShaoBeiRecord& b = t.beaker(slot, 100.0f, 1, 100 + 150 * slot);
        b.temperature = 100.0f;
    }
    t.frame();
    const int puffs0 = t.a.ShaoBeiParticles[0]->puffCount;
    const int puffs1 = t.a.ShaoBeiParticles[1]->puffCount;
    VisualContext v = t.rig.visuals();
    advance_ShaoBei(v, 0, -1);
    EXPECT_EQ(t.a.ShaoBeiParticles[0]->puffCount, puffs0);
    const int moved = t.a.ShaoBeiParticles[1]->puffCount;
    EXPECT_EQ(moved, puffs1 + 10);
    advance_ShaoBei(v, -1, 1);
    EXPECT_EQ(t.a.ShaoBeiParticles[0]->puffCount, puffs0);
    EXPECT_EQ(t.a.ShaoBeiParticles[1]->puffCount, moved);
}

}  // namespace
