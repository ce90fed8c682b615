/*
 * Checks the drawing canvas pixel by pixel: rectangles, lines, ellipses, arcs, polygons, fills and
 * bitmap copies. Tests usually start from sheet, draw through the bitmap's canvas, and compare the
 * result with a text picture, a list of coordinates or a second drawing. In the text pictures '.'
 * is white, '#' black, 'o' red and '*' blue. Larger shapes are checked by rules instead, with
 * outside telling which pixels an outline encloses. The last part draws across and far beyond the
 * bitmap's edges, where the visible window must match the same drawing made on a larger bitmap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "tests/platform/pixels.h"

namespace {

using Rows = std::vector<std::string>;

// Black pen, red brush on a white bitmap.
Bitmap sheet(int w, int h) {
    // Paper, pen and brush have three different colours, so a pixel shows whether it was left
    // alone, outlined or filled. The brush is solid from the start; tests that need only an
    // outline have to set it to Clear.
    Bitmap b(w, h, color::White);
    b.canvas().penColor = color::Black;
    b.canvas().brushColor = color::Red;
    b.canvas().brushStyle = BrushStyle::Solid;
    return b;
}

// Takes a copy, so that two pixel lists can be compared as sets without fixing the order in which
// pixels were drawn or collected.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// White pixels reachable from the border through white, 4-connected: what
// lies outside a drawn outline.
std::vector<char> outside(const Bitmap& b) {
    // A flood fill from the whole border with its own stack. Stepping only sideways, up and down
    // matters: an outline may be joined just by its corners, and a diagonal step would slip
    // through it into the shape.
    const int w = b.width(), h = b.height();
    std::vector<char> seen(std::size_t(w * h), 0);
    std::vector<int> stack;
    auto push = [&](int x, int y) {
        // Off-bitmap neighbours are dropped here, which lets the loop below push all four without
        // looking.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        if (seen[std::size_t(y * w + x)] || b.pixel(x, y) != color::White) return;
        // Marked when pushed rather than when popped, so a pixel gets onto the stack at most once.
        seen[std::size_t(y * w + x)] = 1;
        stack.push_back(y * w + x);
    };
    for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        // Undoes y * w + x: with w = 40, index 83 is x = 3, y = 2.
        const int x = i % w, y = i / w;
        push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
    }
    return seen;
}

// ---------------------------------------------------------------- rectangle

struct RectCase {
    // Two corners in any order. After sorting, the larger coordinate of each pair is exclusive.
    int x1, y1, x2, y2;
    BrushStyle brush;
};

class RectangleCoverage : public ::testing::TestWithParam<RectCase> {};

// Computes the wanted colour of each pixel from the corners. For 2,3 - 7,6 the box covers columns
// 2 to 6 and rows 3 to 5; its rim is black, and the brush is left with columns 3 to 5 of row 4.
TEST_P(RectangleCoverage, OutlineOnCoveredBorderInteriorInBrush) {
    const RectCase c = GetParam();
    Bitmap b = sheet(10, 10);
    b.canvas().brushStyle = c.brush;
    EXPECT_TRUE(b.canvas().rectangle(c.x1, c.y1, c.x2, c.y2));
    // min and max make swapped corners equal to sorted ones; the -1 turns the exclusive edge into
    // the last covered column.
    const int l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2) - 1;
    const int t = std::min(c.y1, c.y2), bo = std::max(c.y1, c.y2) - 1;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            Color want = color::White;
            const bool covered = x >= l && x <= r && y >= t && y <= bo;
            if (covered) {
                const bool border = x == l || x == r || y == t || y == bo;
                if (border)
                    want = color::Black;
                else if (c.brush == BrushStyle::Solid)
                    want = color::Red;
            }
            // The whole bitmap is compared, not only the box, so a stray pixel outside it fails
            // too.
            ASSERT_EQ(b.pixel(x, y), want) << "at " << x << "," << y;
        }
    }
}

// The thin boxes have no inside: in a box one or two pixels across, each pixel is border and no
// red may appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectangleCoverage,
    ::testing::Values(RectCase{2, 3, 7, 6, BrushStyle::Solid}, RectCase{2, 3, 7, 6, BrushStyle::Clear},
                      RectCase{7, 6, 2, 3, BrushStyle::Solid},  // both corners swapped
                      RectCase{7, 3, 2, 6, BrushStyle::Solid},  // x swapped only
                      RectCase{2, 6, 7, 3, BrushStyle::Clear},  // y swapped only
                      RectCase{4, 2, 5, 8, BrushStyle::Solid},  // one column
                      RectCase{1, 5, 9, 6, BrushStyle::Solid},  // one row
                      RectCase{3, 3, 5, 5, BrushStyle::Solid},  // 2 x 2: no interior
                      RectCase{0, 0, 10, 10, BrushStyle::Solid}));

// With equal left and right, or equal top and bottom, no pixel is covered, so not even an outline
// line may appear. 100 is the full 10 x 10 sheet.
TEST(Rectangle, EmptyBoxDrawsNothing) {
    for (const RectCase c : {RectCase{3, 3, 3, 8, BrushStyle::Solid}, RectCase{1, 4, 8, 4, BrushStyle::Solid}}) {
        Bitmap b = sheet(10, 10);
        b.canvas().rectangle(c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(pixels_of(b, color::White).size() == 100u);
    }
}

TEST(Rectangle, WidePenIsCentredOnTheOutlinePath) {
    Bitmap b = sheet(12, 12);
    b.canvas().penWidth = 3;
    // A pen of 3 reaches one pixel to each side of the path: columns 2 to 4 and 7 to 9, and the
    // same rows. That leaves columns and rows 5 and 6 for the brush. The outer corners are square.
    b.canvas().rectangle(3, 3, 9, 9);  // path through columns and rows 3 and 8
    const Rows want = {
        "............",
        "............",
        "..########..",
        "..########..",
        "..########..",
        "..###oo###..",
        "..###oo###..",
        "..########..",
        "..########..",
        "..########..",
        "............",
        "............",
    };
    EXPECT_EQ(art(b), want);
}

TEST(FillRect, HalfOpenInTheGivenColourWithoutOutline) {
    Bitmap b = sheet(6, 5);
    // Left, top, right, bottom with the last two exclusive: columns 1 to 3 and rows 1 to 2.
    b.canvas().fill_rect(Rect{1, 1, 4, 3}, color::Red);
    const Rows want = {"......", ".ooo..", ".ooo..", "......", "......"};
    EXPECT_EQ(art(b), want);
}

TEST(FillRect, NegativeExtentCoversThePixelsUpToTheOrigin) {
    Bitmap b = sheet(6, 3);
    // The fill starts at the origin and runs backwards including it, so it covers 4, 3 and 2. This
    // is not what rectangle does with swapped corners: it sorts them first, which would cover 1 to
    // 3.
    b.canvas().fill_rect(Rect{4, 0, 1, 1}, color::Red);  // width -3 from x = 4
    EXPECT_EQ(art(b)[0], "..ooo.");
}

// --------------------------------------------------------------------- lines

struct LineCase {
    // The expected pixels are written as "x,y" strings and leave out the end point. The name
    // becomes part of the test's name.
    const char* name;
    int x0, y0, x1, y1;
    std::vector<std::string> pixels;
};

class LinePixels : public ::testing::TestWithParam<LineCase> {};

// The end pixel stays unpainted, yet the current point moves onto it. Joined segments depend on
// both.
TEST_P(LinePixels, BresenhamWithoutTheEndPixel) {
    const LineCase& c = GetParam();
    Bitmap b = sheet(10, 10);
    b.canvas().move_to(c.x0, c.y0);
    b.canvas().line_to(c.x1, c.y1);
    EXPECT_EQ(sorted(pixels_of(b, color::Black)), sorted(c.pixels)) << c.name;
    EXPECT_EQ(b.canvas().pen_pos().x, c.x1);
    EXPECT_EQ(b.canvas().pen_pos().y, c.y1);
}

// For the shallow line y is x / 3 rounded: 0.33 stays in row 0, 0.67 goes to row 1, 1.67 to row 2.
// The tie line hits exact halves at x = 1 and x = 3, which go to rows 1 and 2 from either end.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePixels,
    ::testing::Values(
        LineCase{"horizontal", 1, 1, 5, 1, {"1,1", "2,1", "3,1", "4,1"}},
        LineCase{"horizontal reversed", 5, 1, 1, 1, {"5,1", "4,1", "3,1", "2,1"}},
        LineCase{"vertical up", 2, 5, 2, 1, {"2,5", "2,4", "2,3", "2,2"}},
        LineCase{"shallow", 0, 0, 6, 2, {"0,0", "1,0", "2,1", "3,1", "4,1", "5,2"}},
        LineCase{"shallow reversed", 6, 2, 0, 0, {"6,2", "5,2", "4,1", "3,1", "2,1", "1,0"}},
        LineCase{"steep", 1, 1, 3, 7, {"1,1", "1,2", "2,3", "2,4", "2,5", "3,6"}},
        // Exactly half-way rows are taken the same way in both directions.
        LineCase{"tie", 0, 0, 4, 2, {"0,0", "1,1", "2,1", "3,2"}},
        LineCase{"tie reversed", 4, 2, 0, 0, {"4,2", "3,2", "2,1", "1,1"}},
        LineCase{"diagonal", 0, 6, 4, 2, {"0,6", "1,5", "2,4", "3,3"}},
        LineCase{"single step", 3, 3, 4, 4, {"3,3"}},
        LineCase{"zero length", 3, 3, 3, 3, {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so the spaces have to go.
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(Line, ReverseCoversTheSamePixelsApartFromTheEnds) {
    const int cases[][4] = {{0, 0, 9, 4}, {0, 0, 4, 9}, {9, 0, 0, 3}, {2, 9, 7, 0},
                            {0, 0, 8, 2}, {0, 5, 9, 0}, {1, 1, 7, 4}, {0, 9, 3, 0}};
    for (const auto& c : cases) {
        Bitmap f = sheet(10, 10), r = sheet(10, 10);
        f.canvas().move_to(c[0], c[1]);
        f.canvas().line_to(c[2], c[3]);
        // Each direction leaves out its own end pixel. Painting that pixel by hand on both sides
        // makes the two lines comparable; any remaining difference is in the rounding.
        f.set_pixel(c[2], c[3], color::Black);
        r.canvas().move_to(c[2], c[3]);
        r.canvas().line_to(c[0], c[1]);
        r.set_pixel(c[0], c[1], color::Black);
        EXPECT_EQ(art(f), art(r)) << c[0] << "," << c[1] << " - " << c[2] << "," << c[3];
    }
}

TEST(Line, PolylineContinuesFromTheCurrentPoint) {
    Bitmap b = sheet(6, 6);
    b.canvas().move_to(1, 1);
    b.canvas().line_to(4, 1);
    // This segment paints the corner 4,1 that the previous one left out. The last point, 4,4,
    // stays white.
    b.canvas().line_to(4, 4);
    const Rows want = {"......", ".####.", "....#.", "....#.", "......", "......"};
    EXPECT_EQ(art(b), want);
}

TEST(Line, WidePenHasRoundCaps) {
    Bitmap b = sheet(13, 11);
    b.canvas().penWidth = 5;
    b.canvas().move_to(3, 6);
    // Half the width of 5 is 2 pixels, so the stroke covers rows 4 to 8, and the caps reach
    // columns 1 and 11, two beyond the end points. Unlike a thin line, a wide one does cover its
    // end point.
    b.canvas().line_to(9, 6);
    const Rows want = {
        ".............",
        ".............",
        ".............",
        ".............",
        "..#########..",
        ".###########.",
        ".###########.",
        ".###########.",
        "..#########..",
        ".............",
        ".............",
    };
    EXPECT_EQ(art(b), want);
    EXPECT_EQ(b.canvas().pen_pos().x, 9);
}

// An even width can't be centred on a column. With width 2 at x = 5 the stroke takes columns 4 and
// 5, so the extra one lies on the left.
TEST(Line, EvenPenWidthCoversThatManyColumns) {
    Bitmap b = sheet(10, 10);
    b.canvas().penWidth = 2;
    b.canvas().move_to(5, 1);
    b.canvas().line_to(5, 8);
    // The first and last rows are left out because the caps may change their shape.
    for (int y = 2; y <= 7; ++y)
        EXPECT_EQ(art(b)[std::size_t(y)], "....##....") << "row " << y;
}

// ------------------------------------------------------------------ ellipses

struct ArtCase {
    // The size of the text picture is also the size of the bitmap, so it must show the whole sheet
    // and have rows of equal length.
    const char* name;
    int x1, y1, x2, y2;
    Rows want;
};

class EllipseArt : public ::testing::TestWithParam<ArtCase> {};

TEST_P(EllipseArt, InscribedInTheBox) {
    const ArtCase& c = GetParam();
    Bitmap b = sheet(int(c.want[0].size()), int(c.want.size()));
    b.canvas().ellipse(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(art(b), c.want) << c.name;
}

// The box is half-open like that of rectangle: 0,0 - 5,5 gives a shape five pixels across. Swapped
// corners must give the same picture as sorted ones, and a 2 x 2 box is all outline.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipseArt,
    ::testing::Values(
        ArtCase{"circle3", 0, 0, 3, 3, {".#.", "#o#", ".#."}},
        ArtCase{"circle4", 0, 0, 4, 4, {".##.", "#oo#", "#oo#", ".##."}},
        ArtCase{"circle5", 0, 0, 5, 5, {".###.", "#ooo#", "#ooo#", "#ooo#", ".###."}},
        ArtCase{"circle7", 0, 0, 7, 7,
                {"..###..", ".#ooo#.", "#ooooo#", "#ooooo#", "#ooooo#", ".#ooo#.", "..###.."}},
        ArtCase{"flat", 0, 0, 10, 3, {".########.", "#oooooooo#", ".########."}},
        ArtCase{"swapped corners", 5, 5, 0, 0, {".###.", "#ooo#", "#ooo#", "#ooo#", ".###."}},
        ArtCase{"two by two", 1, 1, 3, 3, {"....", ".##.", ".##.", "...."}}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

class EllipseBox : public ::testing::TestWithParam<std::array<int, 4>> {};

// Checks by rule instead of by picture, for boxes too large to draw by hand. The outline must
// touch all four sides of the box, be symmetric both ways and leave no row or column of the box
// empty; the filled version must then match the area it encloses.
TEST_P(EllipseBox, BoundsExactSymmetricConnectedAndFilledInside) {
    const auto [x1, y1, x2, y2] = GetParam();
    Bitmap ring = sheet(40, 40);
    ring.canvas().brushStyle = BrushStyle::Clear;
    ring.canvas().ellipse(x1, y1, x2, y2);
    // Start values outside 0 to 39, so the first outline pixel replaces them. If nothing is drawn
    // they remain, and the bounds checks fail.
    int minx = 99, maxx = -1, miny = 99, maxy = -1;
    std::vector<int> perRow(40), perCol(40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const Color c = ring.pixel(x, y);
            ASSERT_TRUE(c == color::White || c == color::Black);
            if (c != color::Black) continue;
            minx = std::min(minx, x), maxx = std::max(maxx, x);
            miny = std::min(miny, y), maxy = std::max(maxy, y);
            ++perRow[std::size_t(y)], ++perCol[std::size_t(x)];
            // Columns run from x1 to x2 - 1, so a mirrored pair adds up to x1 + x2 - 1. For the
            // box from 3 to 11 that is 13: column 3 answers to column 10.
            EXPECT_EQ(ring.pixel(x1 + x2 - 1 - x, y), color::Black) << "mirror x of " << x << "," << y;
            EXPECT_EQ(ring.pixel(x, y1 + y2 - 1 - y), color::Black) << "mirror y of " << x << "," << y;
        }
    EXPECT_EQ(minx, x1);
    EXPECT_EQ(maxx, x2 - 1);
    EXPECT_EQ(miny, y1);
    EXPECT_EQ(maxy, y2 - 1);
    for (int y = y1; y < y2; ++y) EXPECT_GT(perRow[std::size_t(y)], 0) << "row " << y;
    for (int x = x1; x < x2; ++x) EXPECT_GT(perCol[std::size_t(x)], 0) << "column " << x;

    // The brush fills exactly what the outline encloses, nothing leaks out.
    Bitmap full = sheet(40, 40);
    // The same box with the solid brush: what the flood fill could not reach and the ring does not
    // cover has to be red, and nothing else.
    full.canvas().ellipse(x1, y1, x2, y2);
    const std::vector<char> out = outside(ring);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            Color want = out[std::size_t(y * 40 + x)] ? color::White : color::Red;
            // The outline has to override the other two: its pixels are not reachable from outside
            // either and would otherwise be expected in red.
            if (ring.pixel(x, y) == color::Black) want = color::Black;
            ASSERT_EQ(full.pixel(x, y), want) << x << "," << y;
        }
}

// Includes the degenerate boxes of one pixel, one column and one row, very flat and very narrow
// ones, and one that fills the bitmap up to its last row and column.
INSTANTIATE_TEST_SUITE_P(Boxes, EllipseBox,
                         ::testing::Values(std::array<int, 4>{5, 5, 6, 6}, std::array<int, 4>{2, 3, 3, 20},
                                           std::array<int, 4>{2, 3, 22, 4}, std::array<int, 4>{1, 1, 3, 30},
                                           std::array<int, 4>{1, 1, 38, 3}, std::array<int, 4>{3, 4, 11, 9},
                                           std::array<int, 4>{0, 0, 40, 40}, std::array<int, 4>{4, 2, 35, 17},
                                           std::array<int, 4>{10, 1, 17, 39}, std::array<int, 4>{6, 6, 32, 33}));

TEST(Ellipse, ClearBrushLeavesTheInside) {
    Bitmap b = sheet(5, 5);
    // A blue ground shows the difference between leaving the inside alone and painting it white.
    b.fill(color::Blue);
    b.canvas().brushStyle = BrushStyle::Clear;
    b.canvas().ellipse(0, 0, 5, 5);
    EXPECT_EQ(b.pixel(2, 2), color::Blue);
    EXPECT_EQ(b.pixel(0, 2), color::Black);
    EXPECT_EQ(b.pixel(0, 0), color::Blue);
}

TEST(Ellipse, WidePenBandStaysCentredOnThePath) {
    Bitmap b = sheet(30, 30);
    b.canvas().penWidth = 3;
    // The pen of 3 covers the path and one column on each side. On row 15 that is 4 to 6 on the
    // left and 23 to 25 on the right; the two cut-outs begin at columns 3 and 22, so each shows
    // one pixel beyond the band at either end.
    b.canvas().ellipse(5, 5, 25, 25);  // path through columns 5 and 24 on the middle rows
    EXPECT_EQ(art(b)[15].substr(3, 5), ".###o");
    EXPECT_EQ(art(b)[15].substr(22, 5), "o###.");
    EXPECT_EQ(b.pixel(15, 15), color::Red);
}

// ---------------------------------------------------------------------- arcs

struct ArcCase {
    // The two points only give directions from the centre; they need not lie on the ellipse. keep
    // states which pixels of the full outline belong to the arc.
    const char* name;
    int x3, y3, x4, y4;
    std::function<bool(int, int)> keep;  // which outline pixels the arc keeps
};

class ArcSweep : public ::testing::TestWithParam<ArcCase> {};

// Circle in the box 0..8: centre (4,4); rays from the centre through the
// given points, counter-clockwise as seen on screen.
TEST_P(ArcSweep, CounterClockwiseFromStartRayToEndRay) {
    const ArcCase& c = GetParam();
    Bitmap ring = sheet(9, 9);
    ring.canvas().brushStyle = BrushStyle::Clear;
    // The full outline is the reference, so the test requires an arc to be an exact selection from
    // the ellipse's own pixels rather than a similar curve.
    ring.canvas().ellipse(0, 0, 9, 9);
    Bitmap b = sheet(9, 9);
    b.canvas().arc(0, 0, 9, 9, c.x3, c.y3, c.x4, c.y4);
    int kept = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool on = ring.pixel(x, y) == color::Black && c.keep(x, y);
            // Counts the expected pixels. If keep selected none, the comparison would only prove
            // that nothing was drawn, hence the check after the loop.
            kept += on;
            EXPECT_EQ(b.pixel(x, y), on ? color::Black : color::White) << c.name << " at " << x << "," << y;
        }
    EXPECT_GT(kept, 0);
}

// y grows downwards, so counter-clockwise on screen runs right, top, left, bottom. The pixels on
// both rays belong to the arc. Start and end on the same ray mean the whole outline, even at
// different distances, as with 6,4 and 30,4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArcSweep,
    ::testing::Values(
        ArcCase{"right_to_top", 9, 4, 4, 0, [](int x, int y) { return x >= 4 && y <= 4; }},
        ArcCase{"top_to_left", 4, 0, 0, 4, [](int x, int y) { return x <= 4 && y <= 4; }},
        ArcCase{"left_to_bottom", 0, 4, 4, 9, [](int x, int y) { return x <= 4 && y >= 4; }},
        ArcCase{"bottom_to_right", 4, 9, 9, 4, [](int x, int y) { return x >= 4 && y >= 4; }},
        // The other way round: everything but the open upper-right quarter.
        ArcCase{"top_to_right", 4, 0, 9, 4, [](int x, int y) { return !(x > 4 && y < 4); }},
        ArcCase{"left_to_top", 0, 4, 4, -3, [](int x, int y) { return !(x < 4 && y < 4); }},
        ArcCase{"right_to_left", 8, 4, 0, 4, [](int, int y) { return y <= 4; }},
        ArcCase{"left_to_right", -5, 4, 20, 4, [](int, int y) { return y >= 4; }},
        ArcCase{"same_point", 9, 4, 9, 4, [](int, int) { return true; }},
        ArcCase{"same_ray", 6, 4, 30, 4, [](int, int) { return true; }},
        ArcCase{"diagonal_octant", 9, 4, 9, -1, [](int x, int y) { return x >= 4 && y <= 4 && (x - 4) >= (4 - y); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Arc, IgnoresTheBrush) {
    Bitmap b = sheet(9, 9);
    // Equal start and end points give the closed outline, the shape where a fill would be most
    // visible. The solid red brush must still leave the centre white.
    b.canvas().arc(0, 0, 9, 9, 9, 4, 9, 4);
    EXPECT_EQ(b.pixel(4, 4), color::White);
    EXPECT_EQ(b.pixel(0, 4), color::Black);
}

// ------------------------------------------------------------------ polygons

TEST(Polygon, OutlineThroughEveryVertexInteriorInBrush) {
    Bitmap b = sheet(7, 6);
    // The outline runs through the points themselves, so column 5 and row 4 are painted. A
    // rectangle call with the same two corners would stop one pixel short of them.
    const Point pts[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    b.canvas().polygon(pts);
    const Rows want = {".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."};
    EXPECT_EQ(art(b), want);
    EXPECT_EQ(b.canvas().pen_pos().x, 0);  // the current point is not moved
}

// A region has no outline and is half-open: the same four points as above cover columns 1 to 4 and
// rows 1 to 3. Centres on the left and top edges count as inside, those on the right and bottom
// edges do not.
TEST(PolygonRegion, PixelCentresWithTheTopLeftRule) {
    Bitmap b = sheet(7, 6);
    const Point pts[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    b.canvas().fill_polygon_region(pts, color::Red);
    const Rows want = {".......", ".oooo..", ".oooo..", ".oooo..", ".......", "......."};
    EXPECT_EQ(art(b), want);
}

TEST(PolygonRegion, SlantedEdgesIncludeLeftCentresExcludeRightOnes) {
    Bitmap b = sheet(5, 5);
    // Pixels are judged at their whole-number coordinates against the slanted edge x + y = 4. Row
    // 0 keeps x = 0 to 3 and row 1 keeps 0 to 2; points exactly on the slope, such as 4,0 and 3,1,
    // are left out.
    const Point pts[] = {{0, 0}, {4, 0}, {0, 4}};
    b.canvas().fill_polygon_region(pts, color::Red);
    const Rows want = {"oooo.", "ooo..", "oo...", "o....", "....."};
    EXPECT_EQ(art(b), want);
    Bitmap r = sheet(5, 5);
    // The same triangle with the opposite winding and another first point must fill the same
    // pixels.
    const Point rev[] = {{0, 4}, {4, 0}, {0, 0}};
    r.canvas().fill_polygon_region(rev, color::Red);
    EXPECT_EQ(art(r), want);
}

TEST(PolygonRegion, SelfOverlappingStarLeavesItsCentreEmpty) {
    // Pentagram: every second vertex of a regular pentagon, centre (20,20).
    std::vector<Point> star;
    for (int k = 0; k < 5; ++k) {
        // Starting at -90 degrees puts the first vertex at the top, 20,2, since y grows downwards.
        // Steps of 144 degrees are two fifths of a turn, which visits every second corner and
        // makes the edges cross.
        const double a = (-90.0 + 144.0 * k) * M_PI / 180.0;
        star.push_back({int(std::lround(20 + 18 * std::cos(a))), int(std::lround(20 + 18 * std::sin(a)))});
    }
    Bitmap b = sheet(41, 41);
    b.canvas().fill_polygon_region(star, color::Red);
    // The edges wind around the middle twice. Counting crossings as even or odd leaves it empty,
    // while a rule that fills any non-zero winding would paint it. The five tips are wound once
    // and filled.
    EXPECT_EQ(b.pixel(20, 20), color::White);
    EXPECT_EQ(b.pixel(20, 24), color::White);
    EXPECT_EQ(b.pixel(20, 6), color::Red);   // top tip
    EXPECT_EQ(b.pixel(7, 16), color::Red);   // left tip
    EXPECT_EQ(b.pixel(30, 33), color::Red);  // lower right tip

    Bitmap p = sheet(41, 41);
    // polygon has to follow the same rule as the bare region, with its outline painted over it.
    p.canvas().polygon(star);
    EXPECT_EQ(p.pixel(20, 20), color::White);
    EXPECT_EQ(p.pixel(20, 6), color::Red);
    EXPECT_EQ(p.pixel(star[0].x, star[0].y), color::Black);
}

class PolygonConsistency : public ::testing::TestWithParam<std::vector<Point>> {};

// Draws one shape three ways: outline only, region only, and both together. The flood fill over
// the outline decides what is outside. The region may not reach there, and in the combined drawing
// no pixel that is enclosed or on the outline may stay white.
TEST_P(PolygonConsistency, FillStaysInsideOutlineAndLeavesNoGap) {
    const std::vector<Point>& pts = GetParam();
    Bitmap outline = sheet(24, 24);
    outline.canvas().brushStyle = BrushStyle::Clear;
    outline.canvas().polygon(pts);
    Bitmap region = sheet(24, 24);
    region.canvas().fill_polygon_region(pts, color::Red);
    Bitmap full = sheet(24, 24);
    full.canvas().polygon(pts);
    const std::vector<char> out = outside(outline);
    int filled = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool isOutside = out[std::size_t(y * 24 + x)];
            const bool isRegion = region.pixel(x, y) == color::Red;
            filled += isRegion;
            EXPECT_FALSE(isRegion && isOutside) << "fill leaks at " << x << "," << y;
            EXPECT_FALSE(!isOutside && full.pixel(x, y) == color::White) << "gap at " << x << "," << y;
        }
    // An empty region could never leak, so some red is required.
    EXPECT_GT(filled, 0);
}

// The shapes have slanted edges in many directions, some of them concave, where the rounding of
// fill and outline could drift apart.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PolygonConsistency,
    ::testing::Values(std::vector<Point>{{2, 2}, {20, 5}, {12, 21}},
                      std::vector<Point>{{12, 1}, {22, 12}, {12, 22}, {1, 12}},
                      std::vector<Point>{{3, 3}, {20, 3}, {20, 20}, {11, 9}, {3, 20}},  // concave
                      std::vector<Point>{{21, 2}, {2, 8}, {18, 21}},
                      std::vector<Point>{{1, 20}, {6, 2}, {10, 15}, {15, 2}, {22, 20}},
                      std::vector<Point>{{4, 1}, {5, 22}, {19, 21}, {20, 2}}));

// ---------------------------------------------------------------- bitmaps in

Bitmap source_3x2() {
    // Reads ".o#" over "o.o": small enough to follow by eye, and uneven enough that a shifted or
    // mirrored copy changes the picture.
    Bitmap s(3, 2, color::White);
    s.set_pixel(1, 0, color::Red);
    s.set_pixel(2, 0, color::Black);
    s.set_pixel(0, 1, color::Red);
    s.set_pixel(2, 1, color::Red);
    return s;
}

TEST(Draw, OpaqueCopiesEveryPixel) {
    Bitmap d(5, 4, color::Blue);
    // The offset is where the source's top left pixel lands. White pixels are copied like the
    // others as long as the source is not marked transparent.
    d.canvas().draw(1, 1, source_3x2());
    const Rows want = {"*****", "*.o#*", "*o.o*", "*****"};
    EXPECT_EQ(art(d), want);
}

TEST(Draw, TransparentSkipsTheKeyColour) {
    Bitmap s = source_3x2();
    s.transparent = true;
    // The key belongs to the source bitmap. White now lets the blue ground show at 1,1 and 2,2;
    // further down, a red key does the same for the other pixels.
    s.transparentColor = color::White;
    Bitmap d(5, 4, color::Blue);
    d.canvas().draw(1, 1, s);
    EXPECT_EQ(art(d), (Rows{"*****", "**o#*", "*o*o*", "*****"}));

    s.transparentColor = color::Red;
    Bitmap e(5, 4, color::Blue);
    e.canvas().draw(1, 1, s);
    EXPECT_EQ(art(e), (Rows{"*****", "*.*#*", "**.**", "*****"}));
}

TEST(Draw, TransparencyComparesColourNotTheSpareByte) {
    Bitmap s = source_3x2();
    // Written through the raw row so that the top byte can be chosen. The comparison with the key
    // must ignore that byte, or this white pixel could be copied instead of skipped.
    s.row(0)[0] = 0x00FFFFFFu;  // white with a zero spare byte
    s.transparent = true;
    Bitmap d(5, 4, color::Blue);
    d.canvas().draw(1, 1, s);
    EXPECT_EQ(d.pixel(1, 1), color::Blue);
}

TEST(Draw, ClippedAtNegativeAndFarOffsets) {
    Bitmap d(5, 4, color::Blue);
    // Only the source's lower right part is on the bitmap: pixels 1,1 and 2,1, white and red, land
    // on 0,0 and 1,0.
    d.canvas().draw(-1, -1, source_3x2());
    EXPECT_EQ(art(d), (Rows{".o***", "*****", "*****", "*****"}));
    // The first four positions lie just past one edge each. The extreme ones would overflow an int
    // if the source size were simply added to them, as in INT_MAX - 1 + 3. None may touch the 5 x
    // 4 = 20 blue pixels.
    for (const auto& at : {Point{5, 0}, Point{0, 4}, Point{-3, 0}, Point{0, -2}, Point{INT_MAX, INT_MAX},
                           Point{INT_MIN, INT_MIN}, Point{INT_MAX - 1, 0}}) {
        Bitmap e(5, 4, color::Blue);
        e.canvas().draw(at.x, at.y, source_3x2());
        EXPECT_EQ(pixels_of(e, color::Blue).size(), 20u) << at.x << "," << at.y;
    }
}

TEST(CopyRect, SameSizeIsAPlainCopy) {
    Bitmap d(5, 4, color::Blue);
    // The destination rectangle comes first, then the source bitmap with its own rectangle. Both
    // are half-open, here 2 x 2, so source pixel 1,0 goes to 2,1.
    d.canvas().copy_rect(Rect{2, 1, 4, 3}, source_3x2(), Rect{1, 0, 3, 2});
    EXPECT_EQ(art(d), (Rows{"*****", "**o#*", "**.o*", "*****"}));
}

TEST(CopyRect, EnlargingRepeatsPixels) {
    Bitmap s(2, 2, color::White);
    s.set_pixel(0, 0, color::Red);
    s.set_pixel(1, 1, color::Black);
    Bitmap d(5, 5, color::Blue);
    // Each source pixel becomes a 2 x 2 block. The last row and column stay blue because the
    // destination ends before 4.
    d.canvas().copy_rect(Rect{0, 0, 4, 4}, s, Rect{0, 0, 2, 2});
    EXPECT_EQ(art(d), (Rows{"oo..*", "oo..*", "..##*", "..##*", "*****"}));
}

TEST(CopyRect, ShrinkingTakesThePixelUnderEachDestinationCentre) {
    Bitmap s(6, 1, color::White);
    // Red is ten times the column, so the colour of a copied pixel tells which source column it
    // came from.
    for (int x = 0; x < 6; ++x) s.set_pixel(x, 0, color::rgb(10 * x, 0, 0));
    Bitmap d(2, 1, color::Blue);
    // Destination centres 0.5 and 1.5 fall on source x 1.5 and 4.5.
    d.canvas().copy_rect(Rect{0, 0, 2, 1}, s, Rect{0, 0, 6, 1});
    EXPECT_EQ(d.pixel(0, 0), color::rgb(10, 0, 0));
    EXPECT_EQ(d.pixel(1, 0), color::rgb(40, 0, 0));
}

TEST(CopyRect, NegativeDestinationWidthMirrors) {
    Bitmap s(4, 1, color::White);
    for (int x = 0; x < 4; ++x) s.set_pixel(x, 0, color::rgb(10 * x, 0, 0));
    Bitmap d(4, 1, color::Blue);
    // Backwards rectangles include their origin, as in fill_rect: the destination covers columns
    // 3, 2, 1, 0, and source column 0 lands on 3.
    d.canvas().copy_rect(Rect{3, 0, -1, 1}, s, Rect{0, 0, 4, 1});  // origin 3, width -4
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.pixel(x, 0), color::rgb(10 * (3 - x), 0, 0)) << x;
}

TEST(CopyRect, ClippedToBothBitmaps) {
    Bitmap s(2, 1, color::Red);
    Bitmap d(4, 1, color::Blue);
    // The scale comes from the full rectangles, not from their visible parts. Source columns -2
    // and -1 do not exist, so destination columns 0 and 1 keep their blue while 2 and 3 get the
    // two real pixels.
    d.canvas().copy_rect(Rect{0, 0, 4, 1}, s, Rect{-2, 0, 2, 1});  // left half of the source is off it
    EXPECT_EQ(art(d)[0], "**oo");
    Bitmap e(4, 2, color::Blue);
    e.canvas().copy_rect(Rect{-1, 1, 3, 9}, s, Rect{0, 0, 2, 1});
    EXPECT_EQ(art(e), (Rows{"****", "ooo*"}));
    Bitmap f(4, 2, color::Blue);
    // The destination is exactly INT_MAX columns wide, so scaling a position by the source width
    // does not fit into 32 bits. All 4 x 2 = 8 visible pixels must still be found.
    f.canvas().copy_rect(Rect{INT_MIN / 2, 0, INT_MAX / 2, 2}, s, Rect{0, 0, 2, 1});
    EXPECT_EQ(pixels_of(f, color::Red).size(), 8u);
}

TEST(DrawAndCopy, OntoItself) {
    Bitmap b(4, 1, color::White);
    b.set_pixel(0, 0, color::Red);
    b.set_pixel(1, 0, color::Black);
    b.canvas().draw(1, 0, b);
    EXPECT_EQ(art(b)[0], "oo#.");  // read before written: not smeared into "ooo."
    // The overlap in the other direction: the source now lies to the right of the destination. The
    // source pixels "o#" replace the first two.
    b.canvas().copy_rect(Rect{0, 0, 2, 1}, b, Rect{1, 0, 3, 1});
    EXPECT_EQ(art(b)[0], "o##.");
}

// ------------------------------------------------------------------ clipping

// Drawing on a small bitmap must give exactly the window of the same drawing
// made on a large one with everything moved inside.
using Paint = std::function<void(Canvas&, int)>;
// paint draws with the given number added to each destination coordinate, so the same drawing can
// be made at two places.
struct ClipCase {
    const char* name;
    Paint paint;
};

class Clipping : public ::testing::TestWithParam<ClipCase> {};

// The large sheet is the small one, 8 x 7, with 20 pixels added on each side. Parts of a shape cut
// off on the small sheet are largely drawn for real on the large one, and the middle window must
// be the same in both.
TEST_P(Clipping, SameAsCroppedFromALargerBitmap) {
    constexpr int kOff = 20;
    Bitmap small = sheet(8, 7);
    Bitmap large = sheet(48, 47);
    GetParam().paint(small.canvas(), 0);
    GetParam().paint(large.canvas(), kOff);
    int drawn = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(small.pixel(x, y), large.pixel(x + kOff, y + kOff)) << GetParam().name << " at " << x << "," << y;
            // Counts pixels that are not white, since two blank windows would also be equal.
            drawn += small.pixel(x, y) != color::White;
        }
    EXPECT_GT(drawn, 0) << GetParam().name;
}

const Bitmap& stripes() {
    // Built once and shared by reference, hence const; a case that needs other settings must work
    // on a copy.
    static const Bitmap s = [] {
        Bitmap b(12, 11, color::White);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 12; ++x) b.set_pixel(x, y, (x + y) % 3 ? color::Red : color::Black);
        return b;
    }();
    return s;
}

// Each case crosses at least one edge of the 8 x 7 sheet. A new case must add o to every
// coordinate on the canvas, including the points that set an arc's rays, but not to a source
// rectangle such as the one in copy_scaled.
INSTANTIATE_TEST_SUITE_P(
    Edges, Clipping,
    ::testing::Values(
        ClipCase{"rect_left", [](Canvas& c, int o) { c.rectangle(o - 3, o + 1, o + 4, o + 5); }},
        ClipCase{"rect_right", [](Canvas& c, int o) { c.rectangle(o + 5, o + 1, o + 12, o + 5); }},
        ClipCase{"rect_top", [](Canvas& c, int o) { c.rectangle(o + 1, o - 4, o + 6, o + 3); }},
        ClipCase{"rect_bottom", [](Canvas& c, int o) { c.rectangle(o + 1, o + 4, o + 6, o + 15); }},
        ClipCase{"rect_around", [](Canvas& c, int o) { c.rectangle(o - 2, o - 2, o + 9, o + 8); }},
        ClipCase{"rect_wide_pen", [](Canvas& c, int o) { c.penWidth = 3; c.rectangle(o - 1, o - 1, o + 9, o + 8); }},
        ClipCase{"fill_rect", [](Canvas& c, int o) { c.fill_rect(Rect{o - 5, o + 2, o + 3, o + 20}, color::Blue); }},
        ClipCase{"line_across", [](Canvas& c, int o) { c.move_to(o - 9, o - 4); c.line_to(o + 15, o + 11); }},
        ClipCase{"line_back", [](Canvas& c, int o) { c.move_to(o + 15, o + 2); c.line_to(o - 7, o + 5); }},
        ClipCase{"line_steep", [](Canvas& c, int o) { c.move_to(o + 3, o - 10); c.line_to(o + 6, o + 16); }},
        ClipCase{"line_wide", [](Canvas& c, int o) { c.penWidth = 4; c.move_to(o - 6, o + 9); c.line_to(o + 12, o - 3); }},
        ClipCase{"ellipse_left", [](Canvas& c, int o) { c.ellipse(o - 6, o, o + 5, o + 7); }},
        ClipCase{"ellipse_right", [](Canvas& c, int o) { c.ellipse(o + 3, o - 1, o + 14, o + 6); }},
        ClipCase{"ellipse_top_bottom", [](Canvas& c, int o) { c.ellipse(o + 1, o - 9, o + 7, o + 15); }},
        ClipCase{"ellipse_larger", [](Canvas& c, int o) { c.ellipse(o - 10, o - 12, o + 17, o + 16); }},
        ClipCase{"ellipse_wide", [](Canvas& c, int o) { c.penWidth = 3; c.ellipse(o - 10, o - 12, o + 17, o + 16); }},
        ClipCase{"arc", [](Canvas& c, int o) { c.arc(o - 3, o - 2, o + 6, o + 9, o + 20, o + 3, o - 20, o + 3); }},
        ClipCase{"polygon", [](Canvas& c, int o) {
                     const Point p[] = {{o - 5, o + 3}, {o + 4, o - 6}, {o + 14, o + 4}, {o + 3, o + 12}};
                     c.polygon(p);
                 }},
        ClipCase{"region", [](Canvas& c, int o) {
                     const Point p[] = {{o - 15, o - 2}, {o + 20, o + 3}, {o + 1, o + 15}};
                     c.fill_polygon_region(p, color::Blue);
                 }},
        ClipCase{"draw", [](Canvas& c, int o) { c.draw(o - 3, o - 2, stripes()); }},
        ClipCase{"draw_transparent", [](Canvas& c, int o) {
                     Bitmap s = stripes();
                     s.transparent = true;
                     s.transparentColor = color::Red;
                     c.draw(o + 2, o - 5, s);
                 }},
        ClipCase{"copy_scaled", [](Canvas& c, int o) { c.copy_rect(Rect{o - 4, o - 3, o + 13, o + 9}, stripes(), Rect{1, 1, 9, 7}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clipping, FarOutsideCoordinates) {
    const int far = 1000000;
    Bitmap b = sheet(8, 6);
    b.canvas().brushStyle = BrushStyle::Clear;
    // The outline runs far outside on all sides and the brush is clear, so the 8 x 6 = 48 pixels
    // stay white. With the solid brush the same box turns all of them red.
    b.canvas().rectangle(-far, -far, far, far);
    EXPECT_EQ(pixels_of(b, color::White).size(), 48u);
    b.canvas().brushStyle = BrushStyle::Solid;
    b.canvas().rectangle(-far, -far, far, far);
    EXPECT_EQ(pixels_of(b, color::Red).size(), 48u);

    Bitmap l = sheet(8, 6);
    l.canvas().move_to(-far, 3);
    l.canvas().line_to(far, 3);
    EXPECT_EQ(art(l)[3], "########");
    EXPECT_EQ(pixels_of(l, color::Black).size(), 8u);

    Bitmap d = sheet(8, 6);
    // The distance between the ends is 4,000,000,000 on each axis, more than a 32-bit int can
    // hold. The line must still pass exactly through the diagonal of the bitmap, six pixels for
    // its six rows.
    d.canvas().move_to(-2000000000, -2000000000);
    d.canvas().line_to(2000000000, 2000000000);
    EXPECT_EQ(sorted(pixels_of(d, color::Black)), sorted({"0,0", "1,1", "2,2", "3,3", "4,4", "5,5"}));

    Bitmap e = sheet(8, 6);
    e.canvas().ellipse(-far, -far, far, far);  // the bitmap is deep inside
    EXPECT_EQ(pixels_of(e, color::Red).size(), 48u);
    // This shape and the arc after it lie wholly off the bitmap, one beyond the lower right and
    // one beyond the upper left, so the red count must not change.
    e.canvas().ellipse(far, far, far + 10, far + 10);
    e.canvas().arc(-far, -far, -far + 5, -far + 5, 0, 0, 1, 1);
    EXPECT_EQ(pixels_of(e, color::Red).size(), 48u);

    // A flat arc whose rows run for billions of columns off the bitmap.
    Bitmap a = sheet(8, 6);
    a.canvas().arc(-2000000000, 0, 2000000000, 6, 0, -5, 1, -5);
    EXPECT_EQ(art(a)[0], "########");
    // The top of such a wide ellipse is flat across the whole bitmap, which makes row 0 solid. In
    // the next row the outline has already moved far off to both sides.
    EXPECT_EQ(art(a)[1], "........");

    Bitmap p = sheet(8, 6);
    // In the rows of the bitmap the triangle is still about a million pixels wide, so its slanted
    // edges are far away and only the fill shows.
    const Point tri[] = {{-far, -far}, {far, -far}, {0, far}};
    p.canvas().polygon(tri);
    EXPECT_EQ(pixels_of(p, color::Red).size(), 48u);
    const Point away[] = {{far, far}, {far + 5, far}, {far, far + 5}};
    p.canvas().fill_polygon_region(away, color::Blue);
    EXPECT_EQ(pixels_of(p, color::Red).size(), 48u);
}

// A default-made bitmap has no pixels, yet each drawing call must be accepted and do nothing.
// Reading a pixel gives white, the same answer as for any position off a bitmap.
TEST(Clipping, EmptyBitmapIgnoresEverything) {
    Bitmap b;
    Canvas& c = b.canvas();
    c.rectangle(0, 0, 5, 5);
    c.fill_rect(Rect{0, 0, 5, 5}, color::Red);
    c.move_to(0, 0);
    c.line_to(5, 5);
    c.ellipse(0, 0, 5, 5);
    c.arc(0, 0, 5, 5, 0, 0, 5, 5);
    const Point pts[] = {{0, 0}, {4, 0}, {0, 4}};
    c.polygon(pts);
    c.fill_polygon_region(pts, color::Red);
    c.draw(0, 0, source_3x2());
    c.copy_rect(Rect{0, 0, 3, 3}, source_3x2(), Rect{0, 0, 3, 2});
    c.set_pixel(0, 0, color::Red);
    EXPECT_EQ(c.pixel(0, 0), color::White);
    EXPECT_TRUE(b.empty());
    // line_to still moves the current point although nothing could be drawn, and the calls after
    // it leave that point alone.
    EXPECT_EQ(c.pen_pos().x, 5);
}

TEST(Pixels, CanvasPixelAccessIsBoundsChecked) {
    Bitmap b = sheet(3, 3);
    b.canvas().set_pixel(1, 2, color::Red);
    // On a 3-wide bitmap an unchecked 3,0 would be index 3, which is pixel 0,1 in the next row.
    // The final count of one red pixel would show such a wrap.
    b.canvas().set_pixel(3, 0, color::Red);
    b.canvas().set_pixel(-1, 0, color::Red);
    EXPECT_EQ(b.canvas().pixel(1, 2), color::Red);
    EXPECT_EQ(b.canvas().pixel(5, 5), color::White);
    EXPECT_EQ(pixels_of(b, color::Red).size(), 1u);
}

}  // namespace
