/*
 * Checks tile regions, clipped drawing, the paint log and the canvas's drawing shortcuts, for the
 * most part by comparing small pictures pixel by pixel. One table of drawing calls serves two
 * suites: each call is drawn under each clip and compared with its unclipped picture, then drawn
 * under a log that must box what it writes. The later tests set a shortcut beside a plain
 * reference drawing of the same thing. Regions are reset, filled and sealed before their runs are
 * read, and a clip or log is handed to a canvas by address and taken off again after the drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/paint_log.h"
#include "platform/region.h"

namespace {

// ------------------------------------------------------------------ region

struct RegionCase {
    // Becomes the test's name with spaces turned to underscores, so it may hold only letters,
    // digits and spaces and must differ from the other cases.
    const char* name;
    std::vector<Rect> boxes;
    Rect bounds;             // tile-aligned, clipped to the 40 x 30 canvas
    // Counted in pixels on the canvas, not in whole tiles: the bottom tile row is only 6 pixels
    // high, so one tile of it counts 8 * 6 = 48.
    std::int64_t area;
    std::vector<Point> in;   // pixels inside
    std::vector<Point> out;  // pixels outside
    // An exact count, so it also pins how far tiles are merged: the ring needs one rectangle for
    // its top, two for its sides and one for its bottom, 4 in all.
    std::size_t made = 0;    // rectangles boxes() makes of it
};

class RegionTiles : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionTiles, BoxesTakeTheTilesTheyTouch) {
    const RegionCase& c = GetParam();
    TileRegion r;
    r.reset(40, 30);
    for (const Rect& b : c.boxes) r.add(b);
    // The runs read below come from the sealed region; the unsealed one further down is only used
    // as a source for add.
    r.seal();
    EXPECT_EQ(r.empty(), c.area == 0);
    EXPECT_EQ(r.bounds().left, c.bounds.left);
    EXPECT_EQ(r.bounds().top, c.bounds.top);
    EXPECT_EQ(r.bounds().right, c.bounds.right);
    EXPECT_EQ(r.bounds().bottom, c.bounds.bottom);
    EXPECT_EQ(r.area(), c.area);
    for (const Point& p : c.in) EXPECT_TRUE(r.contains(p.x, p.y)) << p.x << "," << p.y;
    for (const Point& p : c.out) EXPECT_FALSE(r.contains(p.x, p.y)) << p.x << "," << p.y;
    // The runs of every row are exactly the pixels contained.
    for (int y = 0; y < 30; ++y) {
        // Marks the row's runs, x1 exclusive, and then compares every pixel, so both a missing and
        // a surplus pixel fail.
        std::vector<bool> run(40, false);
        for (const TileRegion::Run& u : r.runs(y))
            for (int x = u.x0; x < u.x1; ++x) run[std::size_t(x)] = true;
        for (int x = 0; x < 40; ++x) ASSERT_EQ(run[std::size_t(x)], r.contains(x, y)) << x << "," << y;
    }
    // boxes(): disjoint rectangles holding exactly the pixels contained.
    std::vector<Rect> made;
    r.boxes(made);
    EXPECT_EQ(made.size(), c.made);
    // Counts instead of flags: two overlapping rectangles would leave a 2 where exactly 1 is
    // wanted.
    std::vector<int> hits(40 * 30, 0);
    for (const Rect& b : made)
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                // Must come before the count, since a rectangle reaching off the canvas would
                // index outside hits or into a neighbouring row.
                ASSERT_TRUE(x >= 0 && y >= 0 && x < 40 && y < 30) << x << "," << y;
                ++hits[std::size_t(y * 40 + x)];
            }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(hits[std::size_t(y * 40 + x)], r.contains(x, y) ? 1 : 0) << x << "," << y;
    // Added to an empty region, sealed (through its runs) or not (through
    // its tiles), it gives the same region.
    TileRegion open;
    open.reset(40, 30);
    for (const Rect& b : c.boxes) open.add(b);
    for (const TileRegion* from : {&r, &open}) {
        TileRegion into;
        into.reset(40, 30);
        into.add(*from);
        EXPECT_EQ(into.area(), c.area) << (from == &r ? "sealed" : "open");
        EXPECT_EQ(into.bounds().right, c.bounds.right);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(into.contains(x, y), r.contains(x, y)) << x << "," << y;
    }
    // Every box added is met and covered.
    for (const Rect& b : c.boxes) {
        // A box that is empty or wholly off the canvas takes no tile, so it cannot be met. For a
        // box partly off, such as {-5, -5, 3, 3}, covers() must still hold, as only the part on
        // the canvas counts.
        if (is_empty(intersected(b, Rect{0, 0, 40, 30}))) continue;
        EXPECT_TRUE(r.meets(b));
        EXPECT_TRUE(r.covers(b));
    }
}

// Boxes grow outwards to tiles of 8 x 8. In "two apart" the box {24, 16, 30, 20} takes the tile
// from 24,16 to 32,24, so the pixel 31,23 is inside although the box ends before it. A case
// without tiles expects bounds of all zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionTiles,
    ::testing::Values(
        RegionCase{"nothing", {}, {}, 0, {}, {{0, 0}, {39, 29}}, 0},
        RegionCase{"one pixel", {{9, 9, 10, 10}}, {8, 8, 16, 16}, 64, {{8, 8}, {15, 15}}, {{7, 8}, {16, 8}}, 1},
        RegionCase{"edge tiles are cut", {{33, 25, 40, 30}}, {32, 24, 40, 30}, 48, {{39, 29}, {32, 24}}, {{31, 24}}, 1},
        RegionCase{"off the canvas", {{-20, -5, -1, 40}, {50, 0, 60, 10}}, {}, 0, {}, {{0, 0}}, 0},
        RegionCase{"partly off", {{-5, -5, 3, 3}}, {0, 0, 8, 8}, 64, {{0, 0}, {7, 7}}, {{8, 0}}, 1},
        RegionCase{"two apart", {{0, 0, 8, 8}, {24, 16, 30, 20}}, {0, 0, 32, 24}, 64 + 64,
                   {{0, 0}, {24, 16}, {31, 23}}, {{8, 0}, {16, 16}, {23, 16}}, 2},
        RegionCase{"an L", {{0, 0, 16, 8}, {0, 8, 8, 24}}, {0, 0, 16, 24}, 128 + 128,
                   {{15, 0}, {7, 23}}, {{8, 8}, {15, 23}}, 2},
        RegionCase{"two beside each other are one", {{0, 0, 8, 16}, {8, 0, 16, 16}}, {0, 0, 16, 16}, 256,
                   {{0, 0}, {15, 15}}, {{16, 0}}, 1},
        RegionCase{"a ring", {{0, 0, 24, 8}, {0, 8, 8, 16}, {16, 8, 24, 16}, {0, 16, 24, 24}}, {0, 0, 24, 24},
                   8 * 64, {{8, 16}}, {{8, 8}, {15, 15}}, 4},
        RegionCase{"empty box", {{5, 5, 5, 20}}, {}, 0, {}, {{5, 5}}, 0}),
    [](const auto& info) {
        // Test names may not contain spaces.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// A canvas of 26 tile columns, the last one 3 pixels wide: long runs and
// long gaps of tiles, overlapping boxes, boxes over the cut column. The
// area is the count of pixels contained, the runs are exactly those pixels.
TEST(RegionTiles, AreaAndRunsOfAWideCanvasWithACutColumn) {
    // The canvas is 203 x 21, so column 25 spans 200 to 203 and the last row 16 to 21. In the
    // second set both boxes together hold 192 to 203 by 0 to 16, 11 * 16 = 176 pixels. In the last
    // set three boxes join into one run from 0 to 80, the middle one added last.
    const std::vector<std::vector<Rect>> sets = {
        {{0, 0, 203, 21}},
        {{200, 0, 203, 5}, {196, 3, 210, 12}},
        {{1, 1, 90, 4}, {40, 2, 150, 9}, {190, 17, 203, 21}},
        {{0, 8, 8, 16}, {72, 8, 80, 16}, {137, 0, 201, 3}, {8, 8, 72, 16}},
    };
    for (std::size_t k = 0; k < sets.size(); ++k) {
        TileRegion r;
        r.reset(203, 21);
        for (const Rect& b : sets[k]) r.add(b);
        for (const Rect& b : sets[k]) r.add(b);  // again: nothing new
        r.seal();
        std::int64_t pixels = 0;
        for (int y = 0; y < 21; ++y) {
            std::vector<bool> run(203, false);
            for (const TileRegion::Run& u : r.runs(y))
                for (int x = u.x0; x < u.x1; ++x) run[std::size_t(x)] = true;
            for (int x = 0; x < 203; ++x) {
                ASSERT_EQ(run[std::size_t(x)], r.contains(x, y)) << k << " at " << x << "," << y;
                // Works out the tile rule from the boxes alone, independently of the region. The
                // right and bottom edges are exclusive, hence the - 1: a box ending at 16 reaches
                // tile 15 >> 3 = 1 and not tile 2.
                const bool touched = std::any_of(sets[k].begin(), sets[k].end(), [&](const Rect& b) {
                    return (x >> 3) >= (b.left >> 3) && (x >> 3) <= ((b.right - 1) >> 3) && (y >> 3) >= (b.top >> 3) &&
                           (y >> 3) <= ((b.bottom - 1) >> 3);
                });
                ASSERT_EQ(r.contains(x, y), touched) << k << " at " << x << "," << y;
                // Each pixel is visited once, so tiles shared by several boxes, or added twice,
                // are counted once in the sum area() must match.
                pixels += touched;
            }
        }
        EXPECT_EQ(r.area(), pixels) << k;
    }
}

TEST(RegionTiles, MeetsAndCoversTellPartFromWhole) {
    TileRegion r;
    r.reset(40, 30);
    r.add(Rect{8, 8, 16, 16});
    r.seal();
    // Only the pixel 8,8 is shared, which is enough for meets() but not for covers(). A box ending
    // at 8 shares none, because its right and bottom edges are exclusive.
    EXPECT_TRUE(r.meets(Rect{0, 0, 9, 9}));
    EXPECT_FALSE(r.covers(Rect{0, 0, 9, 9}));
    EXPECT_FALSE(r.meets(Rect{0, 0, 8, 8}));
    EXPECT_TRUE(r.covers(Rect{9, 9, 15, 15}));
    EXPECT_TRUE(r.covers(Rect{100, 100, 110, 110}));  // nothing of it on the canvas
    TileRegion all;
    all.reset(40, 30);
    all.add_all();
    // Tiles already held must not raise the area again: it stays 40 * 30 = 1200.
    all.add(r);
    EXPECT_EQ(all.area(), 40 * 30);
    // A region can be used again: reset() has to drop the earlier tiles along with their area.
    r.reset(40, 30);
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.area(), 0);
}

// ------------------------------------------------------------ canvas calls

constexpr int kW = 40;
// Not a multiple of 8, so the lowest tile row is cut to 6 pixels and clipping is tried there too.
// The coordinates in the calls and clips are written for this canvas size.
constexpr int kH = 30;

// Sources for the copying calls, made once: a copy's hash names its source.
const Bitmap& small_source() {
    static const Bitmap b = [] {
        Bitmap s(11, 7, color::White);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x)
                if ((x + y) % 3 != 0) s.set_pixel(x, y, color::rgb(20 * x, 30 * y, 90));
        s.transparent = true;
        return s;
    }();
    return b;
}

const Bitmap& opaque_source() {
    static const Bitmap b = [] {
        Bitmap s(9, 13, color::Blue);
        // One red pixel a row, stepping right and wrapping to column 0 at row 9, so a copy that is
        // shifted or flipped puts red in other places.
        for (int y = 0; y < 13; ++y) s.set_pixel(y % 9, y, color::Red);
        return s;
    }();
    return b;
}

// The name goes into test names, so it keeps to letters, digits and underscores. A call may leave
// pen and brush changed, so each run gets a bitmap of its own.
struct Call {
    const char* name;
    std::function<void(Canvas&)> draw;
};

const std::vector<Call>& calls() {
    // The suites pick entries by index through Range(0, 21), so a new entry needs both ranges and
    // the size check in LoggedCall raised. Each entry must change at least one pixel of the
    // backdrop, and that includes those given a rectangle with its edges reversed.
    static const std::vector<Call> all = {
        {"thin_rectangle", [](Canvas& c) { c.rectangle(3, 4, 30, 25); }},
        {"thick_rectangle",
         [](Canvas& c) {
             c.penWidth = 5;
             c.rectangle(6, 2, 33, 21);
         }},
        {"clear_rectangle",
         [](Canvas& c) {
             // With a clear brush only the outline is drawn, and this box also hangs over the left
             // and bottom edges.
             c.brushStyle = BrushStyle::Clear;
             c.rectangle(-4, 7, 22, 40);
         }},
        {"fill_rect_negative", [](Canvas& c) { c.fill_rect(Rect{30, 20, 5, 3}, color::rgb(1, 2, 3)); }},
        {"diagonal_line",
         [](Canvas& c) {
             c.move_to(2, 3);
             c.line_to(37, 29);
         }},
        {"steep_line",
         [](Canvas& c) {
             // Starts above the canvas and ends below it, so both ends are cut off.
             c.move_to(30, -6);
             c.line_to(11, 35);
         }},
        {"axis_lines",
         [](Canvas& c) {
             c.move_to(0, 13);
             c.line_to(40, 13);
             c.move_to(17, 0);
             c.line_to(17, 30);
         }},
        {"thick_line",
         [](Canvas& c) {
             c.penWidth = 4;
             c.move_to(5, 25);
             c.line_to(34, 6);
         }},
        {"filled_ellipse", [](Canvas& c) { c.ellipse(4, 3, 35, 27); }},
        {"thick_ellipse",
         [](Canvas& c) {
             c.penWidth = 3;
             c.brushStyle = BrushStyle::Clear;
             c.ellipse(8, 1, 29, 29);
         }},
        {"small_round",
         [](Canvas& c) {
             // Pen and brush alike take the path that SmallRounds checks below. The 11 x 7 boxes
             // overlap, and the last one, from 33 to 44, runs over the right edge.
             c.penColor = c.brushColor = color::rgb(200, 190, 180);
             for (int i = 0; i < 6; ++i) c.ellipse(3 + 6 * i, 5 + 3 * i, 3 + 6 * i + 11, 5 + 3 * i + 7);
         }},
        {"arc", [](Canvas& c) { c.arc(2, 2, 38, 28, 35, 2, 2, 20); }},
        {"thick_arc",
         [](Canvas& c) {
             c.penWidth = 5;
             c.arc(2, 2, 30, 28, 2, 15, 30, 15);
         }},
        {"polygon",
         [](Canvas& c) {
             // The corner at 25,12 dents the shape, so some rows have two separate spans: row 20
             // is inside from about 2 to 12 and again from about 23 to 27.
             const Point p[] = {{3, 2}, {36, 9}, {20, 28}, {25, 12}, {1, 27}};
             c.polygon(p);
         }},
        {"region",
         [](Canvas& c) {
             // The first corner lies left of the canvas and the third below it.
             const Point p[] = {{-3, 4}, {30, 1}, {38, 33}, {12, 18}};
             c.fill_polygon_region(p, color::rgb(9, 99, 199));
         }},
        {"draw_transparent", [](Canvas& c) { c.draw(14, 9, small_source()); }},
        {"draw_opaque_off_the_edge", [](Canvas& c) { c.draw(34, -4, opaque_source()); }},
        {"copy_scaled", [](Canvas& c) { c.copy_rect(Rect{2, 3, 37, 26}, opaque_source(), Rect{0, 0, 9, 13}); }},
        {"copy_mirrored", [](Canvas& c) { c.copy_rect(Rect{30, 4, 8, 25}, small_source(), Rect{1, 1, 10, 6}); }},
        {"grid",
         [](Canvas& c) {
             c.penColor = color::rgb(215, 215, 215);
             // The limit of 5 stops the vertical lines at 0, 7, 14, 21 and 28, although one at 35
             // would still fit.
             c.grid(7, 5);
         }},
        {"pixels",
         [](Canvas& c) {
             // Some points miss the canvas on purpose: i = 0 gives -1,0 and i = 6 gives 0,30, one
             // row too low.
             for (int i = 0; i < 30; ++i) c.set_pixel((i * 7) % 41 - 1, (i * 5) % 31, color::rgb(i, 255 - i, 7));
         }},
    };
    return all;
}

// A picture of every pixel its own colour, as a scene behind the call.
Bitmap backdrop(std::uint32_t seed) {
    Bitmap b(kW, kH, color::White);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b.set_pixel(x, y, Color((x * 2654435761u + y * 40503u + seed) & 0x00FFFFFF));
    Canvas& c = b.canvas();
    // The measuring pass in LoggedCall draws straight on this canvas, so calls that choose no pen
    // or brush start from these values.
    c.penColor = color::Black;
    c.brushColor = color::Red;
    c.brushStyle = BrushStyle::Solid;
    c.penWidth = 1;
    return b;
}

const std::vector<std::vector<Rect>>& clips() {
    // These boxes also grow to tiles: {5, 3, 22, 19} clips to 0 to 24 both ways. The number of
    // sets has to agree with Range(0, 6) below.
    static const std::vector<std::vector<Rect>> all = {
        {{0, 0, 8, 8}},
        {{5, 3, 22, 19}},
        {{0, 8, 40, 16}, {16, 0, 24, 30}},
        {{30, 20, 40, 30}, {0, 24, 9, 30}, {12, 0, 13, 1}},
        {{-10, -10, 60, 60}},
        // Holds the whole box of some calls without being the whole canvas.
        {{0, 0, 40, 24}},
    };
    return all;
}

// The first number picks the call, the second the clip.
class ClippedCall : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Inside the clip a call paints exactly what it paints unclipped; outside,
// nothing changes.
TEST_P(ClippedCall, PaintsTheUnclippedPixelsInsideAndNothingOutside) {
    const Call& call = calls()[std::size_t(std::get<0>(GetParam()))];
    TileRegion region;
    region.reset(kW, kH);
    for (const Rect& r : clips()[std::size_t(std::get<1>(GetParam()))]) region.add(r);
    region.seal();

    const Bitmap before = backdrop(1);
    // Both pictures start as copies of the same backdrop, so any difference between them comes
    // from the clip alone.
    Bitmap whole = before;
    call.draw(whole.canvas());
    Bitmap clipped = before;
    clipped.canvas().set_clip(&region);
    call.draw(clipped.canvas());
    clipped.canvas().set_clip(nullptr);

    int changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color want = region.contains(x, y) ? whole.pixel(x, y) : before.pixel(x, y);
            ASSERT_EQ(clipped.pixel(x, y), want) << call.name << " at " << x << "," << y;
            // Counted on the unclipped picture. Without this, a call that draws nothing at all
            // would pass every comparison above.
            changed += whole.pixel(x, y) != before.pixel(x, y);
        }
    EXPECT_GT(changed, 0) << call.name;
}

// 21 calls under 6 clips make 126 tests, named like thin_rectangle_clip0.
INSTANTIATE_TEST_SUITE_P(EveryCall, ClippedCall,
                         ::testing::Combine(::testing::Range(0, 21), ::testing::Range(0, 6)),
                         [](const auto& info) {
                             return std::string(calls()[std::size_t(std::get<0>(info.param))].name) + "_clip" +
                                    std::to_string(std::get<1>(info.param));
                         });

class LoggedCall : public ::testing::TestWithParam<int> {};

// The box a call logs holds every pixel it writes, whatever the colours
// under it; a measuring pass writes nothing and logs the same.
TEST_P(LoggedCall, BoxHoldsEveryPixelAndMeasuringLogsTheSame) {
    const Call& call = calls()[std::size_t(GetParam())];
    // Ties the table to the fixed range of the suite, so an entry added without raising the range
    // fails here instead of going untested.
    ASSERT_EQ(calls().size(), 21u);
    Rect box{};
    std::uint64_t hash = 0;
    // A pixel painted in the colour it already had looks untouched. The two seeds give each pixel
    // two different colours, so a write hidden on one backdrop shows on the other.
    for (std::uint32_t seed : {1u, 0x00FFFFFFu}) {
        const Bitmap before = backdrop(seed);
        Bitmap b = before;
        PaintLog log;
        log.start(false);
        b.canvas().set_log(&log);
        log.begin_object(7);
        call.draw(b.canvas());
        b.canvas().set_log(nullptr);
        // Several drawing calls within one object, such as the thirty pixels or six ellipses, must
        // end up in a single entry.
        ASSERT_EQ(log.entries().size(), 1u) << call.name;
        // Box and hash outlive the loop and are compared with the measuring pass, which runs on
        // the other seed's backdrop, so neither may depend on the colours underneath.
        box = log.entries()[0].box;
        hash = log.entries()[0].hash;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (b.pixel(x, y) == before.pixel(x, y)) continue;
                ASSERT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                    << call.name << " wrote " << x << "," << y;
            }
        }
    }
    Bitmap m = backdrop(1);
    PaintLog measure;
    measure.start(true);
    m.canvas().set_log(&measure);
    measure.begin_object(7);
    call.draw(m.canvas());
    m.canvas().set_log(nullptr);
    ASSERT_EQ(measure.entries().size(), 1u);
    EXPECT_EQ(measure.entries()[0].hash, hash);
    EXPECT_EQ(measure.entries()[0].box.left, box.left);
    EXPECT_EQ(measure.entries()[0].box.bottom, box.bottom);
    // The same seed gives the same picture, so this shows what m must still look like.
    const Bitmap fresh = backdrop(1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(m.pixel(x, y), fresh.pixel(x, y)) << call.name;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, LoggedCall, ::testing::Range(0, 21),
                         [](const auto& info) { return std::string(calls()[std::size_t(info.param)].name); });

// ------------------------------------------------------------------- hashes

std::uint64_t hash_of(Bitmap& b, const std::function<void(Canvas&)>& draw) {
    PaintLog log;
    // Measuring only, so hashing a call leaves the pixels of b alone and it can be repeated at
    // will.
    log.start(true);
    b.canvas().set_log(&log);
    draw(b.canvas());
    // The log ends with this function while the bitmap lives on, so the canvas must not keep its
    // address.
    b.canvas().set_log(nullptr);
    return log.entries().empty() ? 0 : log.entries()[0].hash;
}

TEST(PaintLog, HashFollowsArgumentsStateAndTheSourcesPixels) {
    Bitmap b(kW, kH, color::White);
    Bitmap src(5, 5, color::Red);
    const auto line = [](Canvas& c) {
        // Puts the pen back first: line_to() starts from the pen's position, and the second run
        // would otherwise draw another line.
        c.move_to(1, 1);
        c.line_to(20, 9);
    };
    const auto copy = [&src](Canvas& c) { c.draw(3, 3, src); };
    const std::uint64_t first = hash_of(b, line);
    EXPECT_EQ(hash_of(b, line), first);
    b.canvas().penColor = color::Blue;
    EXPECT_NE(hash_of(b, line), first);
    b.canvas().penColor = color::Black;
    b.canvas().penWidth = 2;
    EXPECT_NE(hash_of(b, line), first);

    const std::uint64_t drawn = hash_of(b, copy);
    const Bitmap& readOnly = src;
    EXPECT_EQ(readOnly.pixel(1, 1), color::Red);  // reading changes nothing
    EXPECT_EQ(hash_of(b, copy), drawn);
    src.set_pixel(1, 1, color::Blue);
    EXPECT_NE(hash_of(b, copy), drawn);
    // A new baseline, because the changed pixel has already made the hash differ from drawn.
    const std::uint64_t again = hash_of(b, copy);
    src.transparent = true;
    EXPECT_NE(hash_of(b, copy), again);
    // Copied after the pixel and the flag were changed, so only the bitmap's identity differs.
    // This is why the shared sources above are static: a source rebuilt for each call would change
    // the hash.
    Bitmap twin = src;  // equal pixels, another bitmap
    EXPECT_NE(hash_of(b, [&twin](Canvas& c) { c.draw(3, 3, twin); }), hash_of(b, copy));
}

TEST(PaintLog, ObjectsAndPartsKeepTheirOwnEntries) {
    Bitmap b(kW, kH, color::White);
    PaintLog log;
    log.start(false);
    Canvas& c = b.canvas();
    c.set_log(&log);
    log.begin_object(1);
    c.fill_rect(Rect{1, 1, 4, 4}, color::Red);
    // Takes the box, the hash, the whole flag and the volatile flag. The entry keeps the given
    // hash of 99 instead of one made from the calls inside.
    log.begin_part(Rect{10, 10, 20, 20}, 99, true, false);
    c.fill_rect(Rect{12, 12, 15, 15}, color::Red);  // within the part: not the object's
    log.end_part();
    // Painting after a part opens a new entry for the object and does not extend the first, so
    // entry 0 still ends at 4 and entry 2 begins at 30.
    c.fill_rect(Rect{30, 1, 32, 3}, color::Red);
    log.begin_object(2);
    // Object 2 paints nothing outside its part, so it gets no entry of its own and the total stays
    // at four.
    log.begin_part(Rect{0, 20, 5, 25}, 5, false, true);
    c.fill_rect(Rect{0, 20, 8, 22}, color::Red);  // spills out of its part
    log.end_part();
    c.set_log(nullptr);

    const auto e = log.entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].key, 1u);
    EXPECT_EQ(e[0].part, 0);
    EXPECT_EQ(e[0].box.right, 4);
    EXPECT_EQ(e[1].part, 1);
    EXPECT_TRUE(e[1].whole);
    EXPECT_EQ(e[1].hash, 99u);
    EXPECT_EQ(e[1].box.left, 10);
    EXPECT_EQ(e[2].key, 1u);
    EXPECT_EQ(e[2].part, 0);
    EXPECT_EQ(e[2].box.left, 30);
    EXPECT_EQ(e[3].key, 2u);
    EXPECT_TRUE(e[3].volatile_);
    EXPECT_EQ(e[3].box.right, 8);  // grown to what it painted
    EXPECT_EQ(log.overflows(), 1);
}

// ---------------------------------------------------- grid and small rounds

struct GridCase {
    int w, h, pitch, maxLines;
};

class GridLines : public ::testing::TestWithParam<GridCase> {};

// The grid drawn row by row is the grid drawn line by line.
TEST_P(GridLines, SamePixelsAndPenAsLineByLine) {
    const GridCase g = GetParam();
    Bitmap lines(g.w, g.h, color::White), rows(g.w, g.h, color::White);
    Canvas& a = lines.canvas();
    a.penColor = color::Red;
    // The line at g.w itself is counted although it falls just off the bitmap: at width 70 and
    // pitch 10 there are eight lines, the last at x = 70.
    for (int i = 0; g.pitch * i <= g.w && i < g.maxLines; ++i) {
        a.move_to(g.pitch * i, 0);
        a.line_to(g.pitch * i, g.h);
    }
    for (int j = 0; g.pitch * j <= g.h && j < g.maxLines; ++j) {
        a.move_to(0, g.pitch * j);
        a.line_to(g.w, g.pitch * j);
    }
    Canvas& b = rows.canvas();
    b.penColor = color::Red;
    b.grid(g.pitch, g.maxLines);
    // grid() must leave the pen where the last horizontal line ends. For 95 x 61 with 4 lines that
    // is 95,30.
    EXPECT_EQ(b.pen_pos().x, a.pen_pos().x);
    EXPECT_EQ(b.pen_pos().y, a.pen_pos().y);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) ASSERT_EQ(rows.pixel(x, y), lines.pixel(x, y)) << x << "," << y;
}

// The sizes 2105 and 2011 would need more than 200 lines, so there the limit ends the grid at
// 1990, short of the edge. At 1 x 1 only the lines through 0 remain.
INSTANTIATE_TEST_SUITE_P(Sizes, GridLines,
                         ::testing::Values(GridCase{64, 48, 10, 200}, GridCase{70, 50, 10, 200},
                                           GridCase{1, 1, 10, 200}, GridCase{2105, 31, 10, 200},
                                           GridCase{33, 2011, 10, 200}, GridCase{95, 61, 10, 4},
                                           GridCase{40, 40, 3, 200}));

// A bubble or a puff (pen and brush alike) is drawn from a run per row made
// once per size: the same pixels as the outline and interior drawn in two
// colours by the exact rules, at every size up to 16 x 16, on and off the
// edges, in the colours the drawings use.
TEST(SmallRounds, EverySizeFillsTheExactOutlineAndInterior) {
    const Color colours[] = {color::White, color::rgb(205, 200, 200), color::rgb(238, 238, 238), color::Black};
    int drawn = 0;
    for (int h = 1; h <= 16; ++h)
        for (int w = 1; w <= 16; ++w)
            for (const Point at :
                 {Point{5, 6}, Point{-3, 2}, Point{28, 25}, Point{4, -5}, Point{30, -9}, Point{-20, 40}}) {
                // Blue is neither the exact drawing's pen or brush nor one of the colours tried,
                // so any pixel that is not blue has been painted.
                Bitmap exact(36, 32, color::Blue), fast(36, 32, color::Blue);
                Canvas& e = exact.canvas();
                e.penColor = color::Red;
                e.brushColor = color::Black;
                e.brushStyle = BrushStyle::Solid;
                e.ellipse(at.x, at.y, at.x + w, at.y + h);
                const Color c = colours[(w + h) % 4];
                Canvas& f = fast.canvas();
                f.penColor = f.brushColor = c;
                f.brushStyle = BrushStyle::Solid;
                f.ellipse(at.x, at.y, at.x + w, at.y + h);
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 36; ++x) {
                        const bool painted = exact.pixel(x, y) != color::Blue;
                        drawn += painted;
                        ASSERT_EQ(fast.pixel(x, y), painted ? c : color::Blue)
                            << w << "x" << h << " at " << at.x << "," << at.y << ": " << x << "," << y;
                    }
            }
    // Guards against both drawings being empty, which would agree at every pixel. Some positions
    // paint nothing by design, such as -20,40, which is below the canvas.
    EXPECT_GT(drawn, 10000);
}

// A transparent picture drawn again unchanged is copied by its showing
// runs: the same pixels as pixel by pixel, clipped or not, and a picture
// changed in between is drawn as it is now.
TEST(TransparentDraw, RepeatedAndChangedPicturesDrawTheirPixels) {
    Bitmap pic(23, 17, color::White);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            if ((x * x + y * 3) % 7 < 4) pic.set_pixel(x, y, color::rgb(x * 9, y * 13, 77));
    pic.transparent = true;
    TileRegion region;
    region.reset(kW, kH);
    // In tiles the two boxes become 0 to 24 by 0 to 16 and 24 to 40 by 16 to 30, touching only at
    // a corner. The picture drawn at 10,8 in round 2 reaches into both.
    region.add(Rect{0, 0, 20, 12});
    region.add(Rect{28, 16, 40, 30});
    region.seal();
    // The reference: copies pixel by pixel, leaving out white, whatever is off the canvas and, if
    // clipped, whatever is outside the region. Its offsets of at and at - 2 must match the draw()
    // call below.
    const auto want = [&](const Bitmap& before, int at, bool clipped) {
        Bitmap b = before;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                const Color c = pic.pixel(x, y);
                const int cx = at + x, cy = at - 2 + y;
                if (c == color::White || !b.contains(cx, cy) || (clipped && !region.contains(cx, cy))) continue;
                b.set_pixel(cx, cy, c);
            }
        return b;
    };
    // Rounds 0 and 1 draw the unchanged picture four times, clipped and unclipped in turn; rounds
    // 2 and 3 do the same after the change. Round 0 starts at y = -2, so two rows are cut off at
    // the top.
    for (int round = 0; round < 4; ++round) {
        // The pixel 6,6 was a gap, as (36 + 18) % 7 = 5, and now shows black. Runs remembered from
        // the earlier rounds would miss it.
        if (round == 2) pic.set_pixel(5, 5, color::White), pic.set_pixel(6, 6, color::Black);
        for (bool clipped : {false, true}) {
            const Bitmap before = backdrop(std::uint32_t(round));
            Bitmap got = before;
            if (clipped) got.canvas().set_clip(&region);
            got.canvas().draw(round * 5, round * 5 - 2, pic);
            got.canvas().set_clip(nullptr);
            const Bitmap expected = want(before, round * 5, clipped);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(got.pixel(x, y), expected.pixel(x, y)) << "round " << round << " at " << x << "," << y;
        }
    }
}

}  // namespace
