#include <gtest/gtest.h>

#include "heat/flame.h"
#include "heat/flask.h"
#include "heat/iron_stand.h"
#include "heat/lamp.h"
#include "tests/heat/heat_rig.h"

namespace {

TEST(FlameOutlines, MeetTheTellingRows) {
    const auto a = flame_outline_a();
    const std::pair<int, Point> rowsA[] = {
        {0, {42, 99}},  {1, {40, 97}},  {15, {29, 78}}, {16, {29, 65}}, {30, {36, 32}},
        {44, {44, 15}}, {45, {45, 14}}, {46, {45, 14}}, {60, {53, 31}}, {76, {61, 66}},
        {77, {61, 79}}, {90, {54, 96}}, {93, {51, 99}}, {94, {42, 99}}};
    for (auto [i, p] : rowsA) {
        EXPECT_EQ(a[i].x, p.x) << "A " << i;
        EXPECT_EQ(a[i].y, p.y) << "A " << i;
    }
    const auto b = flame_outline_b();
    const std::pair<int, Point> rowsB[] = {
        {0, {35, 99}},  {1, {35, 98}},  {14, {28, 77}}, {30, {20, 61}}, {44, {11, 50}},
        {45, {10, 49}}, {46, {79, 49}}, {47, {78, 50}}, {60, {71, 60}}, {76, {62, 77}},
        {89, {57, 99}}, {90, {57, 99}}, {91, {57, 99}}, {92, {57, 99}}, {93, {57, 99}},
        {94, {35, 99}}};
    for (auto [i, p] : rowsB) {
        EXPECT_EQ(b[i].x, p.x) << "B " << i;
        EXPECT_EQ(b[i].y, p.y) << "B " << i;
    }
    // A is narrowest at the tip and widest, x 29 to 61, between y 65 and 79;
    // B is widest at its top corners.
    for (const Point& p : a) {
        EXPECT_GE(p.x, 29);
        EXPECT_LE(p.x, 61);
        EXPECT_GE(p.y, 14);
        EXPECT_LE(p.y, 99);
    }
    for (const Point& p : b) {
        EXPECT_GE(p.x, 10);
        EXPECT_LE(p.x, 79);
        EXPECT_GE(p.y, 49);
    }
}

TEST(FlameOutlines, StepBetweenTheRowsAsAStaircase) {
    for (auto outline : {flame_outline_a(), flame_outline_b()}) {
        for (int i = 1; i < kFlamePoints; ++i) {
            const int dx = std::abs(outline[i].x - outline[i - 1].x);
            const int dy = std::abs(outline[i].y - outline[i - 1].y);
            // Telling rows may jump (the flat top of B, the bottom edge, the
            // corners); elsewhere a step moves along one axis only.
            const bool telling = i == 1 || i == 45 || i == 46 || i == 47 || i == 16 || i == 77 || i == 94;
            if (!telling) { EXPECT_TRUE(dx == 0 || dy == 0) << i; }
        }
    }
}

TEST(FlameColours, LampColoursMixAsStated) {
    // Glow white with tip yellow by 0.35, then with orange and red by 0.35.
    const Color outer = mix_color(0x00FFFFFF, 0x0000FFFF, 0.35);
    EXPECT_EQ(outer, color::rgb(255, 255, 165));
    const Color mid = mix_color(outer, 0x004080FF, 0.35);
    EXPECT_EQ(mid, color::rgb(255, 210, 129));
    EXPECT_EQ(mix_color(mid, 0x000000FF, 0.35), color::rgb(255, 136, 83));
}

// A lamp at (200, 300): its wick, the flame's base, is at y - 24 = 276.
constexpr int kLx = 200;
constexpr int kLy = 300;
constexpr int kWick = kLy - 24;

// The flame flickers by random(): the rig plays back `seq`.
struct LampScene : SceneRig {
    explicit LampScene(std::vector<int> seq = {0}) : SceneRig(400, 400) { platform.script(std::move(seq)); }
    Scene& s = scene;
    // A frame of the lamps: their frame step draws the flicker, then they are drawn.
    Bitmap draw(int skip = -1, int only = -1) {
        frame(advance_JiuJingDeng, draw_JiuJingDeng, skip, only);
        return canvas;
    }
};

TEST(Flame, FreeFlameFills66By66AboveTheWick) {
    // No flicker: every random() gives 0.
    LampScene t({0});
    put_lamp(t.s, 0, kLx, kLy, true);
    const Box box = changed_box(Bitmap(400, 400), t.draw());
    save_png_if_asked(t.canvas, "flame_free");
    // Rect (x - 31, wick - 66) .. (x + 35, wick). A spans x 29 % .. 61 % and
    // y 14 % .. 99 %; the soft edges lie 2 pixels left and 1 right of it.
    const int left = kLx - 31, top = kWick - 66;
    EXPECT_EQ(box.left, int(left + 29 * 0.66) - 2);
    EXPECT_EQ(box.right, int(left + 61 * 0.66) + 1);
    EXPECT_EQ(box.top, int(top + 14 * 0.66));
    EXPECT_EQ(box.bottom, int(top + 99 * 0.66));
    EXPECT_EQ(box.bottom, kWick - 1);
    EXPECT_GE(box.left, left);
    EXPECT_LT(box.right, left + 66);
}

TEST(Flame, LayersAreFilledWithTheMixedColours) {
    LampScene t({0});
    put_lamp(t.s, 0, kLx, kLy, true);
    const Bitmap c = t.draw();
    // Deep inside each layer (the inner one sits in the lowest quarter, the
    // middle one in the lower half, the outer one reaches the tip).
    EXPECT_EQ(c.pixel(kLx, kWick - 6), color::rgb(255, 136, 83));
    EXPECT_EQ(c.pixel(kLx, kWick - 20), color::rgb(255, 210, 129));
    EXPECT_EQ(c.pixel(kLx - 2, kWick - 45), color::rgb(255, 255, 165));
}

TEST(Flame, FlickerMovesTheUpperPartDownAndPalesTheOuterLayer) {
    // random(2) gives 1 (flick 0.1) and random(6) gives 5.
    LampScene t({99});
    put_lamp(t.s, 0, kLx, kLy, true);
    const Bitmap c = t.draw();
    const Box box = changed_box(Bitmap(400, 400), c);
    EXPECT_EQ(box.top, int(kWick - 66 + 14 * 0.66) + 5);
    EXPECT_EQ(box.bottom, kWick - 1);
    // k = 0.35 - 0.1: glow mixed with yellow by 0.25.
    EXPECT_EQ(c.pixel(kLx - 2, kWick - 40), color::rgb(255, 255, 191));
}

TEST(Flame, ABeaker40PixelsAboveTheWickFlattensItTo80High) {
    LampScene t({0});
    put_lamp(t.s, 0, kLx, kLy, true);
    ShaoBeiRecord& b = put_beaker(t.s, 0, kLx, kWick - 40 - 59, 100.0f);
    const Box box = changed_box(Bitmap(400, 400), t.draw());
    save_png_if_asked(t.canvas, "flame_flat");
    // Rect (x - 31, wick - 80) .. (x + 35, wick); B's flat top at 49 % is
    // just under the beaker bottom, its corners at 10 % and 79 %, wider
    // than the free flame.
    const int left = kLx - 31, top = kWick - 80;
    EXPECT_EQ(box.top, int(top + 49 * 0.80));
    EXPECT_EQ(box.top, b.y + 59 - 1);
    EXPECT_EQ(box.bottom, kWick - 1);
    // The left run (points 0..44) reaches 11 %, shifted 2 left; the right
    // run starts at the 10 % corner, unshifted on its first pass.
    EXPECT_EQ(box.left, std::min(int(left + 11 * 0.66) - 2, int(left + 10 * 0.66)));
    EXPECT_EQ(box.right, int(left + 79 * 0.66) + 1);

    // The flat top stays under the beaker while the rest flickers.
    LampScene f({99});
    put_lamp(f.s, 0, kLx, kLy, true);
    put_beaker(f.s, 0, kLx, kWick - 40 - 59, 100.0f);
    EXPECT_EQ(changed_box(Bitmap(400, 400), f.draw()).top, b.y + 59 - 1);
}

struct PressCase {
    const char* name;
    int gap;
    int bodyDx;  // lamp.x - 51 relative to the beaker's x
    bool flattened;
};

class FlamePress : public ::testing::TestWithParam<PressCase> {};

TEST_P(FlamePress, OnlyABeakerBottomInTheWindowFlattensTheFlame) {
    const PressCase& c = GetParam();
    LampScene alone({0});
    put_lamp(alone.s, 0, kLx, kLy, true);
    const Bitmap free = alone.draw();

    LampScene t({0});
    put_lamp(t.s, 0, kLx, kLy, true);
    put_beaker(t.s, 0, kLx - 51 - c.bodyDx, kWick - c.gap - 59, 100.0f);
    const Box box = changed_box(Bitmap(400, 400), t.draw());
    const Box freeBox = changed_box(Bitmap(400, 400), free);
    if (c.flattened) {
        EXPECT_EQ(box.top, int(kWick - 2 * c.gap + 0.49 * 2 * c.gap));
    } else {
        EXPECT_TRUE(changed_box(free, t.canvas).empty());
        EXPECT_EQ(box.top, freeBox.top);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flame, FlamePress,
    ::testing::Values(PressCase{"gap15", 15, -51, false}, PressCase{"gap16", 16, -51, true},
                      PressCase{"gap54", 54, -51, true}, PressCase{"gap55", 55, -51, false},
                      PressCase{"left80", 40, -80, false}, PressCase{"left79", 40, -79, true},
                      PressCase{"right16", 40, -16, true}, PressCase{"right15", 40, -15, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Flame, AStandRingFlattensItOnlyWhenShown) {
    for (int shown : {1, 0}) {
        LampScene t({0});
        put_lamp(t.s, 0, kLx, kLy, true);
        TieJiaTaiRecord& st = t.s.TieJiaTai[0];
        reset_TieJiaTai(st);
        // The ring's level is stand.y + 199 - ringHeight; put it 40 above the wick.
        place(st, kLx, kWick - 40 - 199 + st.ringHeight);
        st.ringShown = shown;
        const Box box = changed_box(Bitmap(400, 400), t.draw());
        EXPECT_EQ(box.top, shown ? int(kWick - 80 + 0.49 * 80) : int(kWick - 66 + 14 * 0.66)) << shown;
    }
}

// The flame is replayed from a sprite: the same pixels as its calls drawn
// straight onto the canvas and the same pen afterwards, for the heights a
// lamp gives (free, pressed flat by a ring or a beaker), every flicker, and
// positions on, at and over every edge of the canvas.
struct FlameCase {
    int left, top, height;
    bool free;
};

class FlameSprite : public ::testing::TestWithParam<FlameCase> {};

TEST_P(FlameSprite, SamePixelsAndPenAsTheCallsThemselves) {
    const FlameCase f = GetParam();
    constexpr Color kCore = 0x000000FF, kMid = 0x004080FF, kTip = 0x0000FFFF, kGlow = 0x00FFFFFF;
    for (int pale = 0; pale <= 2; ++pale)
        for (int drop = 0; drop <= 5; ++drop) {
            Bitmap calls(120, 100, color::White), sprite(120, 100, color::White);
            for (Bitmap* b : {&calls, &sprite})
                for (int y = 0; y < 100; y += 7) b->set_pixel(y, y, color::Blue);
            const Rect rect{f.left, f.top, f.left + 66, f.top + f.height};
            const FlameFlicker flicker{pale, drop};
            draw_flame_calls(rect, kCore, kMid, kTip, kGlow, calls.canvas(), 0.35, f.free, flicker);
            draw_flame(rect, kCore, kMid, kTip, kGlow, sprite.canvas(), 0.35, f.free, flicker);
            const Canvas& a = calls.canvas();
            const Canvas& b = sprite.canvas();
            ASSERT_EQ(b.penColor, a.penColor);
            ASSERT_EQ(b.penWidth, a.penWidth);
            ASSERT_EQ(b.pen_pos().x, a.pen_pos().x);
            ASSERT_EQ(b.pen_pos().y, a.pen_pos().y);
            const Rect box = flame_box(rect);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 120; ++x) {
                    ASSERT_EQ(sprite.pixel(x, y), calls.pixel(x, y))
                        << "pale " << pale << " drop " << drop << " at " << x << "," << y;
                    const bool painted = calls.pixel(x, y) != color::White && calls.pixel(x, y) != color::Blue;
                    ASSERT_TRUE(!painted || (x >= box.left && x < box.right && y >= box.top && y < box.bottom))
                        << "outside the flame's box at " << x << "," << y;
                }
            // The pen set without drawing is the pen the drawing leaves.
            Bitmap pen(4, 4);
            leave_flame_pen(rect, kCore, kMid, kTip, kGlow, pen.canvas(), 0.35, f.free, flicker);
            ASSERT_EQ(pen.canvas().penColor, a.penColor);
            ASSERT_EQ(pen.canvas().pen_pos().x, a.pen_pos().x);
            ASSERT_EQ(pen.canvas().pen_pos().y, a.pen_pos().y);
        }
}

INSTANTIATE_TEST_SUITE_P(Places, FlameSprite,
                         ::testing::Values(FlameCase{20, 10, 66, true}, FlameCase{27, 30, 40, false},
                                           FlameCase{13, 21, 80, false}, FlameCase{-17, -9, 66, true},
                                           FlameCase{-40, 50, 22, false}, FlameCase{80, 60, 66, true},
                                           FlameCase{3, -50, 66, true}, FlameCase{31, 2, 2, false}));

TEST(Lamp, UnlitShowsItsCapLitShowsTheFlame) {
    for (bool lit : {false, true}) {
        LampScene t({0});
        t.assets.JiuJingDengPictures[0] = plain_picture(102, 84, 0x00202020, 0x00A0A0A0);
        t.assets.JiuJingDengPictures[1] = plain_picture(28, 34, 0x00303030, 0x00505050);
        put_lamp(t.s, 0, kLx, kLy, lit);
        const Bitmap c = t.draw();
        EXPECT_EQ(c.pixel(kLx - 51 + 5, kLy - 26 + 5), Color(0x00A0A0A0));  // body
        EXPECT_EQ(c.pixel(kLx - 14 + 5, kLy - 57 + 5) == Color(0x00505050), !lit);  // cap
        EXPECT_EQ(c.pixel(kLx, kWick - 6) == color::rgb(255, 136, 83), lit);
    }
}

TEST(Lamp, SelectionFrameSkipAndOnly) {
    LampScene t({0});
    put_lamp(t.s, 0, kLx, kLy, false);
    put_lamp(t.s, 1, kLx + 120, kLy, true);
    t.s.selKind = kind::Lamp;
    t.s.selIndex = 0;
    Bitmap c = t.draw();
    EXPECT_EQ(c.pixel(kLx - 51, kLy - 57), color::Red);
    EXPECT_EQ(c.pixel(kLx + 50, kLy + 57), color::Red);
    EXPECT_NE(c.pixel(kLx + 51, kLy), color::Red);
    EXPECT_NE(c.pixel(kLx, kLy + 58), color::Red);

    LampScene skip({0});
    skip.s = t.s;
    const Bitmap s = skip.draw(0, -1);
    EXPECT_EQ(s.pixel(kLx - 51, kLy - 57), color::White);       // neither lamp 0 nor its frame
    EXPECT_EQ(s.pixel(kLx + 120, kWick - 6), color::rgb(255, 136, 83));  // lamp 1 burns

    LampScene only({0});
    only.s = t.s;
    const Bitmap o = only.draw(-1, 1);
    EXPECT_EQ(o.pixel(kLx + 120, kWick - 6), color::rgb(255, 136, 83));
    EXPECT_EQ(o.pixel(kLx - 51, kLy - 57), color::Red);  // the selected lamp keeps its frame
}

struct StandScene : SceneRig {
    Scene& s = scene;
    static constexpr Color kBase = 0x00110000, kRod = 0x00002200, kRing = 0x00000033, kClamp = 0x00444400;
    StandScene() : SceneRig(500, 700) {
        auto& p = assets.TieJiaTaiPictures;
        p[0] = plain_picture(180, 12, kBase, kBase);
        p[1] = plain_picture(10, 380, kRod, kRod);
        p[2] = plain_picture(90, 14, kRing, kRing);
        p[3] = plain_picture(90, 16, kClamp, kClamp);
    }
    TieJiaTaiRecord& stand(int x, int y) {
        TieJiaTaiRecord& st = s.TieJiaTai[0];
        reset_TieJiaTai(st);
        return place(st, x, y);
    }
    Bitmap draw(int skip = -1, int only = -1) {
        SceneRig::draw(draw_TieJiaTai, skip, only);
        return canvas;
    }
};

TEST(IronStand, BaseRodRingAndClampAtTheirPlaces) {
    StandScene t;
    TieJiaTaiRecord& st = t.stand(250, 300);
    const Bitmap c = t.draw();
    EXPECT_EQ(c.pixel(st.x - 87 + 1, st.y + 181 + 1), StandScene::kBase);
    EXPECT_EQ(c.pixel(st.x - 73 + 1, st.y - 192 + 1), StandScene::kRod);
    EXPECT_EQ(c.pixel(st.x - 96 + 1, st.y + 181 - 130 + 1), StandScene::kRing);
    EXPECT_EQ(c.pixel(st.x - 96 + 1, st.y + 181 - 300 + 1), StandScene::kClamp);
}

TEST(IronStand, HiddenRingAndClampAreNotDrawn) {
    StandScene t;
    TieJiaTaiRecord& st = t.stand(250, 300);
    st.ringShown = 0;
    st.clampShown = 2;  // only 1 shows it
    const Bitmap c = t.draw();
    EXPECT_EQ(c.pixel(st.x - 96 + 1, st.y + 181 - 130 + 1), color::White);
    EXPECT_EQ(c.pixel(st.x - 96 + 1, st.y + 181 - 300 + 1), color::White);
}

TEST(IronStand, FrameOnlyForTheStandItself) {
    for (int kindCode : {kind::IronStand, kind::StandRing, kind::StandClamp}) {
        StandScene t;
        TieJiaTaiRecord& st = t.stand(250, 300);
        t.s.selKind = kindCode;
        t.s.selIndex = 0;
        const Bitmap c = t.draw();
        const bool framed = kindCode == kind::IronStand;
        EXPECT_EQ(c.pixel(st.x - 97, st.y - 192) == color::Red, framed) << kindCode;
        EXPECT_EQ(c.pixel(st.x + 86, st.y + 190) == color::Red, framed) << kindCode;
        EXPECT_NE(c.pixel(st.x + 87, st.y), color::Red);
    }
}

TEST(Flask, ShowsOnlyItsFrameWhenSelected) {
    SceneRig rig{400, 400};
    ShaoPingRecord& f = place(rig.scene.ShaoPing[0], 200, 200);
    rig.draw(draw_ShaoPing, -1, -1);
    EXPECT_TRUE(changed_box(Bitmap(400, 400), rig.canvas).empty());
    rig.scene.selKind = kind::Flask;
    rig.scene.selIndex = 0;
    rig.draw(draw_ShaoPing, -1, 0);
    const Box box = changed_box(Bitmap(400, 400), rig.canvas);
    EXPECT_EQ(box.left, f.x - 60);
    EXPECT_EQ(box.top, f.y - 111);
    EXPECT_EQ(box.right, f.x + 60);
    EXPECT_EQ(box.bottom, f.y + 110);
    EXPECT_EQ(rig.canvas.pixel(f.x, f.y), color::White);
}

}  // namespace
