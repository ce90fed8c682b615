#include <gtest/gtest.h>

#include "render/bubbles.h"
#include "tests/heat/heat_rig.h"

namespace {

// The set of a 102 x 118 beaker composite: left 8, right 99, bottom 117.
// New bubbles start at x = 8 + 5 + random(99 - 8 - 9) on row 117.
constexpr Rect kArea{8, 0, kBeakerW - 3, kBeakerH - 1};
constexpr int kLeftmost = 13;
constexpr int kSpreadDraw = 82;
constexpr Color kHighlight = 0x00808080;
constexpr Color kLiquid = 0x00336699;

// The rig's canvas stands for a beaker composite full of liquid.
struct BubbleRig : SceneRig {
    explicit BubbleRig(std::vector<int> seq = {})
        : SceneRig(kBeakerW, kBeakerH), random(platform.script(std::move(seq))) {
        bmp.fill(kLiquid);
    }
    FakePlatform& random;
    Bitmap& bmp = canvas;
    TBuble set{&bmp, kArea, color::White, 0.6f, &random};
    void draw(int surfaceOffset, int stage, int on, int small) {
        set.advance(random, surfaceOffset, bmp.height(), stage, on, small);
        set.draw_bubbles(bmp, kHighlight);
    }
};

int count_pixels(const Bitmap& b, Color c) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == c;
    return n;
}

TEST(Bubbles, CreationSpawnsOneRowOfFiveOnTheBottomLine) {
    ScriptedPlatform random({5, 0, 81, 40, 100});
    Bitmap bmp(kBeakerW, kBeakerH);
    TBuble set(&bmp, kArea, color::White, 0.6f, &random);
    ASSERT_EQ(set.rowCount, 1);
    const int expectX[5] = {kLeftmost + 5, kLeftmost, kLeftmost + 81, kLeftmost + 40, kLeftmost + 81};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(set.rows[0].pts[j].x, expectX[j]);
        EXPECT_EQ(set.rows[0].pts[j].y, kArea.bottom);
    }
    EXPECT_EQ(set.rows[0].radius, 2);
    EXPECT_TRUE(set.wobbleRight);

    // Without a generator the first row still lies inside the spread.
    TBuble plain(&bmp, kArea, color::White, 0.6f);
    ASSERT_EQ(plain.rowCount, 1);
    for (const Point& p : plain.rows[0].pts) {
        EXPECT_GE(p.x, kLeftmost);
        EXPECT_LT(p.x, kLeftmost + kSpreadDraw);
        EXPECT_EQ(p.y, kArea.bottom);
    }
}

struct Cadence {
    int stage, on;
    int period;  // draws between new rows
    int points;  // bubbles per row
};

class BubbleCadence : public ::testing::TestWithParam<Cadence> {};

TEST_P(BubbleCadence, NewRowEveryPeriodWithStagePlusOneBubbles) {
    const Cadence c = GetParam();
    BubbleRig r({0});  // every bubble at x = 13, next to the wall: no wobble
    // Surface near the top of the composite: no row bursts during the test.
    for (int k = 1; k <= 3 * c.period; ++k) {
        r.draw(115, c.stage, c.on, 1);
        ASSERT_EQ(r.set.rowCount, 1 + k / c.period) << k;
        if (k % c.period == 0) {
            // The new row was moved once after it was spawned.
            const TBuble::Row& newest = r.set.rows[r.set.rowCount - 1];
            for (int j = 0; j < c.points; ++j) {
                EXPECT_EQ(newest.pts[j].y, kArea.bottom - c.on) << k;
                EXPECT_EQ(newest.pts[j].x, kLeftmost) << k;
            }
        }
    }
}

// s = 5 - stage; a row every (5 - bubblesOn) * s draws with 6 - s bubbles.
INSTANTIATE_TEST_SUITE_P(Bubbles, BubbleCadence,
                         ::testing::Values(Cadence{1, 1, 16, 2}, Cadence{2, 1, 12, 3},
                                           Cadence{4, 1, 4, 5}, Cadence{4, 2, 3, 5}));

TEST(Bubbles, RowsRiseByBubblesOnPerMoveAndWobbleInsideTheWalls) {
    // random(82) -> 50 puts the bubbles at x = 63, well inside the walls;
    // every jitter draw gives 1, so each move shifts them 2 pixels sideways.
    BubbleRig r({50});
    // Draws 1..3 move twice (right then left, or left then right): net 0.
    // Draw 4 spawns, then moves once with wobbleRight flipped three times (false).
    for (int k = 1; k <= 4; ++k) r.draw(115, 4, 1, 0);
    ASSERT_EQ(r.set.rowCount, 2);
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(r.set.rows[0].pts[j].x, 61);
        EXPECT_EQ(r.set.rows[0].pts[j].y, kArea.bottom - 7);
        EXPECT_EQ(r.set.rows[0].jitter[j], 1);
        EXPECT_EQ(r.set.rows[1].pts[j].x, 61);
        EXPECT_EQ(r.set.rows[1].pts[j].y, kArea.bottom - 1);
    }
    EXPECT_FALSE(r.set.wobbleRight);
}

TEST(Bubbles, NoWobbleNextToTheWalls) {
    BubbleRig r({0});  // x = 13: not inside 8 + 7 < x
    for (int k = 0; k < 10; ++k) r.draw(115, 4, 1, 0);
    for (int i = 0; i < r.set.rowCount; ++i)
        for (const Point& p : r.set.rows[i].pts) EXPECT_EQ(p.x, kLeftmost);
}

TEST(Bubbles, SmallBubblesHaveRadiusOneAndNoHighlight) {
    BubbleRig r({20, 1, 0, 1, 60});
    for (int k = 0; k < 40; ++k) r.draw(110, 2, 1, 1);
    for (int i = 0; i < r.set.rowCount; ++i) EXPECT_EQ(r.set.rows[i].radius, 1);
    EXPECT_EQ(count_pixels(r.bmp, kHighlight), 0);
    EXPECT_GT(count_pixels(r.bmp, color::White), 0);
}

TEST(Bubbles, AtTheBoilBubblesGrowAsTheyRiseAndCarryHighlights) {
    BubbleRig r({50, 0});
    const int surfaceOffset = 115;  // top = 3, span 114: quarters at 28 and 57
    // 55 draws: the oldest row has risen about 96 of the 114 pixels.
    for (int k = 0; k < 55; ++k) r.draw(surfaceOffset, 4, 1, 0);
    ASSERT_GE(r.set.rowCount, 10);
    const int top = kBeakerH - surfaceOffset;
    const int span = kArea.bottom - top;
    std::array<int, 5> seen{};
    for (int i = 0; i < r.set.rowCount; ++i) {
        const TBuble::Row& row = r.set.rows[i];
        const int d = row.pts[0].y - top;
        const int expect = d < span / 4 ? 4 : (d < span / 2 ? 3 : 2);
        EXPECT_EQ(row.radius, expect) << i;
        ++seen[row.radius];
        const int x = row.pts[0].x, y = row.pts[0].y;
        if (row.radius == 2) { EXPECT_EQ(r.bmp.pixel(x, y - 1), kHighlight); }
        if (row.radius == 3) {
            EXPECT_EQ(r.bmp.pixel(x + 1, y - 1), kHighlight);
            EXPECT_EQ(r.bmp.pixel(x, y - 2), kHighlight);
        }
        if (row.radius == 4) {
            EXPECT_EQ(r.bmp.pixel(x + 1, y - 2), kHighlight);
            EXPECT_EQ(r.bmp.pixel(x, y - 3), kHighlight);
            EXPECT_EQ(r.bmp.pixel(x + 2, y - 1), kHighlight);
        }
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
}

TEST(Bubbles, InAnEmptyBeakerNothingIsPaintedAndRowsBurstAfterFiveMoves) {
    BubbleRig r({40});
    const Bitmap before = r.bmp;
    // level 0: surface offset 5, so the surface row is 113 and rows start on 117.
    for (int k = 1; k <= 60; ++k) {
        r.draw(5, 4, 1, 0);
        EXPECT_LE(r.set.rowCount, 1) << k;
        // Draws 1 and 2 move the first row four times; draw 3 moves it a fifth time.
        if (k == 2) { EXPECT_EQ(r.set.rowCount, 1); }
        if (k == 3) { EXPECT_EQ(r.set.rowCount, 0); }
    }
    EXPECT_TRUE(changed_box(before, r.bmp).empty());
}

TEST(Bubbles, NothingHappensWhileOffOrOnAStageWithoutBubbles) {
    for (auto [stage, on] : {std::pair{0, 1}, {4, 0}, {5, 1}, {7, 1}, {-3, 1}}) {
        BubbleRig r({40});
        const TBuble::Row first = r.set.rows[0];
        const Bitmap before = r.bmp;
        for (int k = 0; k < 20; ++k) r.draw(60, stage, on, 0);
        EXPECT_EQ(r.set.rowCount, 1) << stage;
        EXPECT_EQ(r.set.tickCount, 0) << stage;
        EXPECT_EQ(r.set.rows[0].pts[0].y, first.pts[0].y) << stage;
        EXPECT_TRUE(changed_box(before, r.bmp).empty()) << stage;
    }
}

TEST(Bubbles, NeverMoreThanAHundredRows) {
    ScriptedPlatform random({30});
    Bitmap tall(kBeakerW, 1000, kLiquid);
    TBuble set(&tall, Rect{8, 0, kBeakerW - 3, 999}, color::White, 0.6f, &random);
    int most = 0;
    for (int k = 0; k < 600; ++k) {
        set.advance(random, 995, tall.height(), 4, 1, 0);
        most = std::max(most, int(set.rowCount));
        ASSERT_LE(set.rowCount, TBuble::kMaxRows);
    }
    EXPECT_EQ(most, TBuble::kMaxRows);
}

TEST(Bubbles, TheOldestRowBurstsAtTheSurface) {
    BubbleRig r({30});
    // Surface at row 118 - 65 = 53: rows rise 7 pixels per 4 draws.
    int bursts = 0, lastCount = r.set.rowCount;
    for (int k = 0; k < 200; ++k) {
        r.draw(65, 4, 1, 0);
        if (r.set.rowCount < lastCount) ++bursts;
        lastCount = r.set.rowCount;
        for (int i = 0; i < r.set.rowCount; ++i) EXPECT_GE(r.set.rows[i].pts[4].y, 53);
        for (int i = 1; i < r.set.rowCount; ++i)
            EXPECT_LT(r.set.rows[i - 1].pts[0].y, r.set.rows[i].pts[0].y);  // oldest first, highest
    }
    EXPECT_GT(bursts, 10);
    EXPECT_LE(r.set.rowCount, 10);
}

}  // namespace

namespace {

// A frame without a new row moves the bubbles twice and shows them at both
// places; painting what one step left, twice, paints the same.
TEST(Bubbles, AFrameShowsBothMovesAndPaintsTheSameTwice) {
    // Bubbles at x = 63; every jitter 1: the first move takes them to 65 on
    // row 116, the second back to 63 on row 115.
    BubbleRig r({50});
    r.set.advance(r.random, 115, kBeakerH, 4, 1, 0);
    ASSERT_EQ(r.set.rowCount, 1);
    ASSERT_EQ(r.set.rows[0].pts[0].x, 63);
    ASSERT_EQ(r.set.rows[0].pts[0].y, kArea.bottom - 2);
    r.set.draw_bubbles(r.bmp, kHighlight);
    // Radius 2 near the bottom: the highlight one row above each centre.
    EXPECT_EQ(r.bmp.pixel(65, kArea.bottom - 2), kHighlight);
    EXPECT_EQ(r.bmp.pixel(63, kArea.bottom - 3), kHighlight);
    const Bitmap once = r.bmp;
    const int calls = r.random.calls;
    r.set.draw_bubbles(r.bmp, kHighlight);
    EXPECT_TRUE(changed_box(once, r.bmp).empty());
    EXPECT_EQ(r.random.calls, calls);
    EXPECT_EQ(r.set.rows[0].pts[0].y, kArea.bottom - 2);
}

}  // namespace
