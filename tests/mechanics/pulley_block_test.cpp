/*
 * Checks how a pulley block turns its load into forces, how the pull is written as text, and which
 * pixels its drawing sets. The force tests fill slots of a scene's HuaLunZu table, run a step and
 * read loadForce, pullForce and the pending messages back from the scene. The smooth line tests
 * draw on small bitmaps, since the slanted ropes depend on exact grey levels. The drawing tests
 * put a record into a SceneRig, draw it and probe single pixels, so their coordinates follow from
 * the record's position and offsets.
 */
#include <gtest/gtest.h>

#include "mechanics/pulley_block.h"
#include "render/smooth_line.h"
#include "mechanics/pulley_force_text.h"
#include "platform/bitmap.h"
#include "tests/mechanics/mech_rig.h"
#include "tests/platform/pixels.h"

namespace {

// Efficiency 100 and rope factor 1 make the pull equal to the load, so a test changes only the
// divisor it is about. At the default position the rope end offsets put the handle at (300 - 70 +
// 90, 300 - 90 + 150) = (320, 360).
HuaLunZuRecord pulley(int type, int x = 300, int y = 300) {
    HuaLunZuRecord p{};
    reset_HuaLunZu(p);
    p.x = x;
    p.y = y;
    p.type = type;
    p.efficiencyPct = 100;
    p.ropeFactor = 1;
    p.loadDrop = 100;
    p.ropeEndDx = 90;
    p.ropeEndDy = 150;
    return p;
}

struct ForceCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int builtinLoad;
    float hookGrams;  // one hook weight on the load hook, 0 none
    float ropeFactor, efficiencyPct;
    float wantLoad, wantPull;
};

// pullForce = loadForce / ropeFactor / (efficiencyPct / 100), gravity 9.8.
const ForceCase kForce[] = {
    {"hook_weight_50g", 0, 50, 1, 100, 0.49f, 0.49f},
    {"builtin_1_two_strands_80pct", 1, 0, 2, 80, 4900, 3062.5f},
    {"builtin_2", 2, 0, 1, 100, 1960, 1960},
    {"builtin_3_four_strands", 3, 0, 4, 50, 196, 98},
    {"builtin_wins_over_hooks", 1, 50, 1, 100, 4900, 4900},
    {"other_builtin_counts_nothing", 5, 50, 1, 100, 0, 0},
    // A document's zero divisor leaves the last force standing (7 here).
    {"zero_rope_factor", 0, 50, 0, 100, 0.49f, 7},
    {"zero_efficiency", 2, 0, 1, 0, 1960, 7},
};

class PulleyForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PulleyForce, LoadAndPull) {
    const ForceCase& c = GetParam();
    Scene s;
    s.HuaLunZu[0] = pulley(1);
    s.HuaLunZu[0].builtinLoad = c.builtinLoad;
    s.HuaLunZu[0].ropeFactor = c.ropeFactor;
    s.HuaLunZu[0].efficiencyPct = c.efficiencyPct;
    // A marker that no case computes: if the division is skipped, 7 is still there afterwards.
    s.HuaLunZu[0].pullForce = 7;
    if (c.hookGrams > 0) hang_chain(s, kind::PulleyBlock, 0, {0}, c.hookGrams);
    step_pulley_blocks(s);
    // The relative part allows for float rounding, about 0.049 at 4900; the fixed part keeps a
    // small margin when the expected force is 0.
    EXPECT_NEAR(s.HuaLunZu[0].loadForce, c.wantLoad, c.wantLoad * 1e-5 + 1e-6);
    EXPECT_NEAR(s.HuaLunZu[0].pullForce, c.wantPull, c.wantPull * 1e-5 + 1e-6);
    EXPECT_TRUE(s.pendingMessages.empty());
}

// The prefix makes this suite Cases/PulleyForce, so the plain PulleyForce tests below can share
// the name without a clash.
INSTANTIATE_TEST_SUITE_P(Cases, PulleyForce, ::testing::ValuesIn(kForce),
                         [](const auto& info) { return std::string(info.param.name); });

// Three weights of 50 g give 3 x 0.49 = 1.47 N, and two strands halve that to 0.735 N. The weight
// with the wrong parent is reported once but still counts towards the load.
TEST(PulleyForce, ChainOfWeightsAndMismatch) {
    Scene s;
    s.HuaLunZu[0] = pulley(2);
    s.HuaLunZu[1] = pulley(3);
    s.HuaLunZu[1].ropeFactor = 2;
    hang_chain(s, kind::PulleyBlock, 1, {3, 4, 5});
    s.GouMa[3].parentIndex = 0;  // names the other block
    step_pulley_blocks(s);
    EXPECT_NEAR(s.HuaLunZu[1].loadForce, 1.47, 1e-5);
    EXPECT_NEAR(s.HuaLunZu[1].pullForce, 0.735, 1e-5);
    ASSERT_EQ(s.pendingMessages.size(), 1u);
    EXPECT_EQ(s.pendingMessages[0], "数据有错!");
}

// Slot 0 stays free, so the scan ends before it reaches slot 1. Stepping slot 1 directly does
// compute it, which shows that the record itself was valid. Tests that use the scan must therefore
// fill the slots from 0 without gaps.
TEST(PulleyForce, ScanStopsAtFirstFreeSlot) {
    Scene s;
    s.HuaLunZu[1] = pulley(1);
    s.HuaLunZu[1].builtinLoad = 1;
    step_pulley_blocks(s);
    EXPECT_EQ(s.HuaLunZu[1].loadForce, 0);
    step_pulley_block(s, 1);
    EXPECT_NEAR(s.HuaLunZu[1].loadForce, 4900, 0.01);
    step_pulley_block(s, 12);  // outside the table: nothing
}

struct TextCase {
    float force;
    const char* text;
};

// The numbers follow the %.3g style: 3062.5 has exponent 3, too large for three digits, and
// becomes 3.06e+03. On the small side 0.000123 stays fixed, while 0.0000123 switches to an
// exponent.
const TextCase kText[] = {
    {0.49f, "大约0.49牛顿"}, {4.9f, "大约4.9牛顿"},        {49, "大约49牛顿"},
    {490, "大约490牛顿"},    {4900, "大约4.9e+03牛顿"},    {3062.5f, "大约3.06e+03牛顿"},
    {0, "大约0牛顿"},        {0.000123f, "大约0.000123牛顿"}, {0.0000123f, "大约1.23e-05牛顿"},
};

class PulleyText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PulleyText, ThreeSignificantDigits) {
    EXPECT_EQ(pull_force_text(GetParam().force), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, PulleyText, ::testing::ValuesIn(kText));

// In English the same number between "about" and "N".
TEST(PulleyText, InEnglish) {
    const std::pair<float, const char*> cases[] = {{0.49f, "about 0.49 N"}, {4900, "about 4.9e+03 N"}, {0, "about 0 N"}};
    for (const auto& [force, text] : cases) EXPECT_EQ(pull_force_text(force, Language::English), text) << force;
}

// ---- draw_smooth_line, exact pixels ----

TEST(SmoothLine, ShallowLineSharesTwoRows) {
    Bitmap b(6, 4, color::White);
    draw_smooth_line(b.canvas(), 0, 0, 4, 2);
    // Ends black; at x = 1 and 3 the line lies half-way: 127 above, 128 below.
    const Color g127 = color::rgb(127, 127, 127), g128 = color::rgb(128, 128, 128);
    // Indexed as want[y][x]. The bitmap is larger than the line's extent, so stray pixels beyond
    // the end would show up as well.
    const Color want[4][6] = {
        {color::Black, g127, color::White, color::White, color::White, color::White},
        {color::White, g128, color::Black, g127, color::White, color::White},
        {color::White, color::White, color::White, g128, color::Black, color::White},
        {color::White, color::White, color::White, color::White, color::White, color::White},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(b.pixel(x, y), want[y][x]) << x << "," << y;
}

// Steep: for each row, the pixel at trunc(xf) gets 255 - 255 f and the one
// at trunc(xf - 1) gets 255 f; the rows of both ends are drawn this way too.
TEST(SmoothLine, SteepLineSharesTwoColumns) {
    Bitmap b(5, 5, color::White);
    draw_smooth_line(b.canvas(), 2, 0, 3, 4);
    auto g = [](int v) { return color::rgb(v, v, v); };
    // The line moves 0.25 columns per row. In row 1 xf is 2.25: column 1 gets trunc(255 x 0.25) =
    // 63 and column 2 gets the rest, 255 - 63 = 192. In the last row xf is 3, so the black moves
    // on to column 2.
    const Color want[5][5] = {
        {color::White, g(0), g(255), color::White, color::White},
        {color::White, g(63), g(192), color::White, color::White},
        {color::White, g(127), g(128), color::White, color::White},
        {color::White, g(191), g(64), color::White, color::White},
        {color::White, color::White, g(0), g(255), color::White},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(b.pixel(x, y), want[y][x]) << x << "," << y;
}

TEST(SmoothLine, StraightLinesUseThePenAndRestoreIt) {
    Bitmap b(6, 4, color::White);
    b.canvas().penColor = color::Red;
    draw_smooth_line(b.canvas(), 1, 1, 4, 1);
    draw_smooth_line(b.canvas(), 5, 3, 5, 0);
    // The # marks are black although the pen was red, so the line colour replaces the pen's only
    // while drawing. The end point is left out: the first line stops at x = 3 and the second,
    // drawn upwards, at y = 1.
    EXPECT_EQ(art(b), (std::vector<std::string>{"......", ".###.#", ".....#", ".....#"}));
    EXPECT_EQ(b.canvas().penColor, color::Red);
}

TEST(SmoothLine, ColourComponents) {
    Bitmap b(6, 4, color::White);
    const Color k = color::rgb(0, 100, 200);
    draw_smooth_line(b.canvas(), 0, 0, 4, 2, k);
    EXPECT_EQ(b.pixel(0, 0), k);
    EXPECT_EQ(b.pixel(1, 0), color::rgb(127, 77, 27));
    EXPECT_EQ(b.pixel(1, 1), color::rgb(128, 178, 228));
}

// ---- draw_HuaLunZu ----

struct PulleyDraw : ::testing::Test {
    SceneRig rig{700, 600};
    // Refers into rig, so it must stay declared after it: members are initialised in the order of
    // declaration.
    Scene& s = rig.scene;
    // Each argument names a slot, and -1 names none. A slot given as skip is not drawn; a slot
    // given as only is drawn with plain, unsmoothed rope lines.
    void draw(int skip = -1, int only = -1) {
        rig.draw(draw_HuaLunZu, skip, only);
    }
};

// Handle at (x - 70 + ropeEndDx, y - 90 + ropeEndDy); the text starts 5
// pixels right of it, or ends 3 pixels left of it; none at exactly 70.
TEST_F(PulleyDraw, ForceTextBesideTheHandle) {
    struct Case {
        float dx;
        bool right;
    };
    for (Case c : {Case{90, true}, Case{30, false}, Case{70, false}}) {
        SCOPED_TRACE(c.dx);
        // The two scenes differ only in showForce, so whatever differs between their canvases is
        // the force text.
        SceneRig with(700, 600), without(700, 600);
        HuaLunZuRecord p = pulley(2);
        p.ropeEndDx = c.dx;
        p.pullForce = 0.49f;
        with.scene.HuaLunZu[0] = p;
        p.showForce = 0;
        without.scene.HuaLunZu[0] = p;
        with.draw(draw_HuaLunZu, -1, -1);
        without.draw(draw_HuaLunZu, -1, -1);
        if (c.dx == 70) {
            EXPECT_TRUE(diff_pixels(with.canvas, without.canvas).empty());
            continue;
        }
        // The same text with the same font, drawn by hand where it belongs.
        Canvas& cv = without.canvas.canvas();
        // Starts from a fresh font so that nothing left over from drawing the pulley affects the
        // comparison.
        cv.font = FontState{};
        cv.font.name = "MS Sans Serif";
        cv.font.set_height(-13);
        cv.brushStyle = BrushStyle::Clear;
        const std::string text = "大约0.49牛顿";
        const int hx = int(300 - 70 + c.dx), hy = 300 - 90 + 150;
        // For dx = 90 the handle is at x = 320 and the text starts at 325; for dx = 30 it is at
        // 260 and the text must end at 257, so its width has to be measured with the font set
        // above.
        const int tx = c.right ? hx + 5 : hx - 3 - cv.text_width(text);
        cv.text_out(tx, hy - 2, text);
        EXPECT_TRUE(diff_pixels(with.canvas, without.canvas).empty());
        // Guards the comparison above: if text drawing did nothing, both canvases would match
        // without proving anything.
        Bitmap blank(700, 600, color::White);
        blank.canvas().font = cv.font;
        blank.canvas().brushStyle = BrushStyle::Clear;
        blank.canvas().text_out(0, 0, text);
        EXPECT_TRUE(any_non_white(blank)) << "text drawing produced no pixels";
    }
}

TEST_F(PulleyDraw, HandleRectangle) {
    HuaLunZuRecord p = pulley(1);
    p.showForce = 0;
    p.ropeEndDx = 89;
    p.ropeEndDy = 151;
    s.HuaLunZu[0] = p;
    draw();
    // The handle point (319, 361) is the middle of the bottom edge, so the outline covers x 318 to
    // 320 and y 359 to 361.
    const int hx = 300 - 70 + 89, hy = 300 - 90 + 151;
    const Color dark = color::rgb(50, 0, 0);
    for (int y = hy - 2; y <= hy; ++y)
        for (int x = hx - 1; x <= hx + 1; ++x) {
            if (x == hx && y == hy - 1) continue;  // the inside takes the brush
            EXPECT_EQ(rig.canvas.pixel(x, y), dark) << x << "," << y;
        }
    EXPECT_NE(rig.canvas.pixel(hx + 2, hy), dark);
    EXPECT_NE(rig.canvas.pixel(hx, hy + 1), dark);
}

// Fixed pulley: load rope from (x - 20, y - 47) down to the load bar at
// y - 90 + D, pull rope from (x + 19, y - 47) down to the handle's height.
TEST_F(PulleyDraw, FixedPulleyRopes) {
    HuaLunZuRecord p = pulley(1);
    p.showForce = 0;
    p.loadDrop = 120.7f;
    // Puts the handle at (380, 410), well away from columns 280 and 319, so its outline cannot be
    // taken for rope.
    p.ropeEndDx = 150;
    p.ropeEndDy = 200;
    s.HuaLunZu[0] = p;
    draw();
    const Bitmap& c = rig.canvas;
    EXPECT_EQ(c.pixel(280, 253), color::Black);
    EXPECT_EQ(c.pixel(280, 329), color::Black);  // trunc(330.7) = 330 not set
    EXPECT_EQ(c.pixel(280, 330), color::White);
    EXPECT_EQ(c.pixel(319, 253), color::Black);
    EXPECT_EQ(c.pixel(319, 409), color::Black);
    EXPECT_EQ(c.pixel(319, 410), color::White);
}

TEST_F(PulleyDraw, BuiltinLoadPicturesAndHookLine) {
    const Color kLoad[3] = {color::rgb(0, 1, 90), color::rgb(0, 2, 90), color::rgb(0, 3, 90)};
    // Pictures 8, 9 and 10 belong to builtin loads 1, 2 and 3. Each gets its own colour, so a
    // wrong picture is told apart from a misplaced one.
    for (int b = 0; b < 3; ++b) rig.assets.HuaLunZuPictures[8 + b] = solid_picture(10, 10, kLoad[b]);
    struct Case {
        // px, py is the top left corner of the load picture, and hookX, hookY the topmost pixel of
        // the hook line.
        int type, subType, builtin, px, py, hookX, hookY;
    };
    // D = 100 at (300, 300); the hook line runs 5 pixels down to the load.
    const Case cases[] = {
        {1, 0, 1, 300 - 40, 300 - 90 + 100 + 13, 280, 318},
        {1, 0, 3, 300 - 44, 300 - 90 + 100 + 13, 280, 318},
        {2, 0, 2, 300 - 13, 300 - 98 + 100 + 13, 307, 310},
        {2, 0, 3, 300 - 16, 300 - 98 + 100 + 13, 307, 310},
        {3, 1, 1, 300 - 21, 300 - 27 + 100 + 13, 299, 381},
        {3, 2, 3, 300 - 26, 300 + 10 + 100 + 13, 299, 418},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.subType << "/" << c.builtin);
        // A new rig for each case keeps earlier drawings off the canvas; only the pictures are
        // carried over.
        SceneRig r(700, 600);
        r.assets.HuaLunZuPictures = rig.assets.HuaLunZuPictures;
        HuaLunZuRecord p = pulley(c.type);
        p.subType = c.subType;
        p.builtinLoad = c.builtin;
        p.showForce = 0;
        r.scene.HuaLunZu[0] = p;
        r.draw(draw_HuaLunZu, -1, -1);
        EXPECT_EQ(r.canvas.pixel(c.px, c.py), kLoad[c.builtin - 1]);
        EXPECT_EQ(r.canvas.pixel(c.px - 1, c.py), color::White);
        EXPECT_EQ(r.canvas.pixel(c.hookX, c.hookY), color::Black);
        // The line covers hookY to hookY + 4 and ends right above the picture: in the first case
        // rows 318 to 322, with the picture starting at 323.
        EXPECT_EQ(r.canvas.pixel(c.hookX, c.hookY + 4), color::Black);
        EXPECT_EQ(r.canvas.pixel(c.hookX, c.hookY - 1), color::White);
    }
}

// Pulley block rope: segment 0 has code 0 and is skipped; segment 1 runs
// from the top block (code > 0) to the moving block; segment 2 from the
// moving block (code < 0) to the handle (code 4), and the path ends there.
struct RopeRig : PulleyDraw {
    void SetUp() override {
        HuaLunZuRecord p = pulley(3);
        p.topBlockType = 1;
        p.subType = 1;
        p.showForce = 0;
        p.loadDrop = 150;
        p.ropeEndDx = 150;
        p.ropeEndDy = 100;
        // Top points at (230 + dx, 210 + dy), moving points at (230 + dx,
        // 300 - 260 + 150 + dy) = (230 + dx, 190 + dy), the handle at (380, 310).
        p.ropePath[0] = RopePoint{10, 5, 0};
        // Points pair up: segment n runs from ropePath[2n] to ropePath[2n + 1]. The first point's
        // code decides whether a segment is skipped, so the 0 in point 0 drops segment 0, while
        // the 0 in point 3 does not drop segment 1.
        p.ropePath[1] = RopePoint{10, 40, 1};
        p.ropePath[2] = RopePoint{60, 0, 1};     // top (290, 210)
        p.ropePath[3] = RopePoint{60, 80, 0};    // moving (290, 270)
        p.ropePath[4] = RopePoint{100, 10, -1};  // moving (330, 200)
        p.ropePath[5] = RopePoint{0, 0, 4};      // the handle
        p.ropePath[6] = RopePoint{20, 0, 1};     // after the handle: not drawn
        p.ropePath[7] = RopePoint{20, 60, 0};
        s.HuaLunZu[0] = p;
    }
};

TEST_F(RopeRig, SegmentsAndEnd) {
    draw();
    const Bitmap& c = rig.canvas;
    // Segment 1 is vertical, so it is drawn in plain black and leaves out its end point at y =
    // 270.
    EXPECT_EQ(c.pixel(290, 210), color::Black);
    EXPECT_EQ(c.pixel(290, 269), color::Black);
    EXPECT_EQ(c.pixel(240, 215), color::White);  // segment 0 skipped
    EXPECT_EQ(c.pixel(240, 230), color::White);
    // Segment 2 from (330, 200) to the handle (380, 310) is smoothed: grey
    // pixels along it.
    int grey = 0;
    for (int y = 201; y < 309; ++y)
        for (int x = 330; x <= 380; ++x) {
            const Color k = c.pixel(x, y);
            // Equal red and green pick out the greys of smoothing and exclude the handle's dark
            // outline, whose red is 50 and green 0.
            if (k != color::White && k != color::Black && color::red(k) == color::green(k)) ++grey;
        }
    EXPECT_GT(grey, 50);
    // Segment 3 would run down x = 250 from 210 to 250.
    for (int y = 205; y < 255; ++y) EXPECT_EQ(c.pixel(250, y), color::White) << y;
}

TEST_F(RopeRig, DraggedSlotUsesPlainLines) {
    draw(-1, 0);
    int grey = 0, black = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 700; ++x) {
            const Color k = rig.canvas.pixel(x, y);
            if (k == color::Black) ++black;
            else if (k != color::White && color::red(k) == color::green(k)) ++grey;
        }
    EXPECT_EQ(grey, 0);
    // Without this check an empty canvas would also pass as free of grey.
    EXPECT_GT(black, 100);
}

struct FrameCase {
    int type, subType;
    int bottom;  // relative to y + D
};

class PulleyFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PulleyFrame, RedRectangleOfSelectedSlot) {
    const FrameCase& c = GetParam();
    SceneRig r(700, 600);
    HuaLunZuRecord p = pulley(c.type);
    p.subType = c.subType;
    p.showForce = 0;
    // Moves the handle to (430, 460), outside even the largest frame, whose bottom is at 420.
    p.ropeEndDx = 200;
    p.ropeEndDy = 250;
    r.scene.HuaLunZu[0] = p;
    r.scene.selKind = kind::PulleyBlock;
    r.scene.selIndex = 0;
    r.draw(draw_HuaLunZu, -1, -1);
    // The bottom is exclusive: for type 1 it is 300 + 100 - 80 = 320, and the last red row is 319.
    const int b = 300 + 100 + c.bottom;
    EXPECT_EQ(r.canvas.pixel(300 - 38, 300 - 81), color::Red);
    EXPECT_EQ(r.canvas.pixel(300 + 38, b - 1), color::Red);
    EXPECT_NE(r.canvas.pixel(300 + 38, b), color::Red);
    EXPECT_NE(r.canvas.pixel(300 + 39, b - 1), color::Red);
}

INSTANTIATE_TEST_SUITE_P(Types, PulleyFrame,
                         ::testing::Values(FrameCase{1, 0, -80}, FrameCase{2, 0, -90}, FrameCase{3, 1, -18},
                                           FrameCase{3, 2, 20}));

TEST_F(PulleyDraw, NoFrameWhenSelectedSlotIsSkipped) {
    HuaLunZuRecord p = pulley(1);
    p.showForce = 0;
    s.HuaLunZu[0] = p;
    s.selKind = kind::PulleyBlock;
    s.selIndex = 0;
    // The slot is both selected and skipped, so a frame drawn from the selection alone would leave
    // red pixels on the white canvas.
    draw(0, -1);
    EXPECT_FALSE(any_non_white(rig.canvas));
}

}  // namespace
