#include <gtest/gtest.h>

#include <set>

#include "tests/support/form_rig.h"

namespace {

constexpr Color kGrid = 0x00D7D7D7;

// The lines the grid draws on a w x h image: every 10 pixels from the edge
// at 0 while the position is within the size, at most 200 per direction.
std::set<int> grid_lines(int size) {
    std::set<int> at;
    for (int i = 0; 10 * i <= size && i < 200; ++i) at.insert(10 * i);
    return at;
}

void dirty(Bitmap& b) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) b.set_pixel(x, y, Color(0x00010203 + x + y));
}

TEST(Grid, On1024x700Draws103VerticalAnd71HorizontalLines) {
    // Counted from the definition: x = 0..1020 and y = 0..700.
    EXPECT_EQ(grid_lines(1024).size(), 103u);
    EXPECT_EQ(*grid_lines(1024).rbegin(), 1020);
    EXPECT_EQ(grid_lines(700).size(), 71u);
    EXPECT_EQ(*grid_lines(700).rbegin(), 700);

    FormRig rig(1024, 700);
    rig.form.scene.gridOn = 1;
    dirty(rig.form.canvas);
    rig.form.redraw();
    const Bitmap& c = rig.form.canvas;

    // A row between horizontal lines crosses the 103 vertical lines and
    // nothing else; a column between vertical lines crosses the horizontal
    // ones. The line at y = 700 lies on the row just below the bitmap
    // (rows 0..699), so 70 of the 71 show.
    std::vector<int> columns, rows;
    for (int x = 0; x < c.width(); ++x)
        if (c.pixel(x, 5) == kGrid) columns.push_back(x);
    for (int y = 0; y < c.height(); ++y)
        if (c.pixel(5, y) == kGrid) rows.push_back(y);
    ASSERT_EQ(columns.size(), 103u);
    ASSERT_EQ(rows.size(), 70u);
    for (int i = 0; i < 103; ++i) EXPECT_EQ(columns[i], 10 * i);
    for (int j = 0; j < 70; ++j) EXPECT_EQ(rows[j], 10 * j);

    // Vertical lines run the full height (to the last row, 699); horizontal
    // lines the full width (to the last column, 1023).
    EXPECT_EQ(c.pixel(1020, 699), kGrid);
    EXPECT_EQ(c.pixel(1023, 690), kGrid);
    EXPECT_EQ(c.pixel(1023, 699), color::White);
}

TEST(Grid, BottomLineShowsWhenTheBitmapHasThatRow) {
    // 701 rows: the 71st line (y = 700) is now inside the bitmap.
    FormRig rig(1024, 701);
    rig.form.scene.gridOn = 1;
    rig.form.redraw();
    for (int x : {0, 1, 511, 1023}) EXPECT_EQ(rig.form.canvas.pixel(x, 700), kGrid) << x;
}

struct GridSize {
    int w, h;
};

class GridPixels : public ::testing::TestWithParam<GridSize> {};

// Every pixel: grey exactly where a line of either direction passes.
TEST_P(GridPixels, GreyOnTheLinesWhiteElsewhere) {
    const auto [w, h] = GetParam();
    FormRig rig(w, h);
    rig.form.scene.gridOn = 1;
    dirty(rig.form.canvas);
    rig.form.redraw();
    const auto xs = grid_lines(w);
    const auto ys = grid_lines(h);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color want = (xs.count(x) || ys.count(y)) ? kGrid : color::White;
            if (rig.form.canvas.pixel(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GridPixels,
                         ::testing::Values(GridSize{1024, 700}, GridSize{21, 11}, GridSize{9, 9},
                                           GridSize{1, 1}, GridSize{40, 30}));

TEST(Grid, StopsAfter200LinesPerDirection) {
    FormRig rig(2100, 2100);
    rig.form.scene.gridOn = 1;
    rig.form.redraw();
    const Bitmap& c = rig.form.canvas;
    EXPECT_EQ(c.pixel(1990, 5), kGrid);   // line 199
    EXPECT_EQ(c.pixel(2000, 5), color::White);
    EXPECT_EQ(c.pixel(2090, 5), color::White);
    EXPECT_EQ(c.pixel(5, 1990), kGrid);
    EXPECT_EQ(c.pixel(5, 2000), color::White);
    // The last horizontal line still runs the whole width.
    EXPECT_EQ(c.pixel(2099, 1990), kGrid);
}

TEST(Redraw, StillPicturesLieUnderTheGridMovingPicturesOverIt) {
    FormRig rig(100, 60);
    Scene& s = rig.form.scene;
    s.gridOn = 1;
    // Opaque 20 x 20 squares centred on their points: a still picture over
    // x 0..19 and a moving one over x 40..59, both y 0..19.
    s.pic_obj[0] = PicObjRecord{1, 10, 10, 0, 0x00FFFFFF};
    rig.form.assets.picObjBitmaps[0] = Bitmap(20, 20, color::Black);
    s.moving_obj[0] = MovingObjRecord{1, 0, 0x00FFFFFF, 50.0f, 10.0f, 0, 0.0f, 0};
    rig.form.assets.movingObjBitmaps[0] = Bitmap(20, 20, color::Blue);
    rig.form.redraw();
    const Bitmap& c = rig.form.canvas;
    EXPECT_EQ(c.pixel(5, 5), color::Black);
    EXPECT_EQ(c.pixel(10, 5), kGrid);  // grid line over the still picture
    EXPECT_EQ(c.pixel(5, 10), kGrid);
    EXPECT_EQ(c.pixel(50, 5), color::Blue);  // the moving picture covers the grid
    EXPECT_EQ(c.pixel(45, 10), color::Blue);
    EXPECT_EQ(c.pixel(65, 5), color::White);
    EXPECT_EQ(c.pixel(70, 5), kGrid);
}

class GridOff : public ::testing::TestWithParam<int> {};

// Only gridOn == 1 draws it; any other value leaves a plain white scene.
TEST_P(GridOff, RedrawLeavesTheCanvasWhite) {
    FormRig rig(64, 48);
    rig.form.scene.gridOn = GetParam();
    dirty(rig.form.canvas);
    rig.form.redraw();
    int notWhite = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) notWhite += rig.form.canvas.pixel(x, y) != color::White;
    EXPECT_EQ(notWhite, 0);
    EXPECT_TRUE(rig.platform.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, GridOff, ::testing::Values(0, 2, -1));

TEST(Grid, LeavesThePenOneWideWhateverCameBefore) {
    FormRig rig(30, 30);
    rig.form.scene.gridOn = 1;
    rig.form.canvas.canvas().penWidth = 3;
    rig.form.Draw_Wang_Ge();
    EXPECT_EQ(rig.form.canvas.pixel(11, 5), color::White);
    EXPECT_EQ(rig.form.canvas.pixel(10, 5), kGrid);
}

TEST(Grid, DrawWangGeAloneDrawsOnlyTheLines) {
    // Called on its own it paints over what is there and clears nothing.
    FormRig rig(25, 25);
    rig.form.scene.gridOn = 1;
    rig.form.canvas.fill(color::Black);
    rig.form.Draw_Wang_Ge();
    EXPECT_EQ(rig.form.canvas.pixel(10, 3), kGrid);
    EXPECT_EQ(rig.form.canvas.pixel(3, 20), kGrid);
    EXPECT_EQ(rig.form.canvas.pixel(3, 3), color::Black);
}

// ------------------------------------------------- changed-only redraws

bool same_pixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

bool empty_rect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// A still picture under the grid, a moving picture drifting right over it
// and a lit lamp: every tick changes the moving picture and the flame.
void small_scene(FormRig& rig) {
    Scene& s = rig.form.scene;
    s.gridOn = 1;
    s.pic_obj[0] = PicObjRecord{1, 30, 30, 0, 0x00FFFFFF};
    rig.form.assets.picObjBitmaps[0] = Bitmap(24, 20, color::Black);
    s.moving_obj[0] = MovingObjRecord{1, 1, 0x00FFFFFF, 20.0f, 80.0f, 0, 3.0f, 0};
    Bitmap boat(16, 12, color::White);
    for (int y = 2; y < 10; ++y)
        for (int x = 1; x < 15; ++x) boat.set_pixel(x, y, color::Blue);
    rig.form.assets.movingObjBitmaps[0] = boat;
    JiuJingDengRecord& lamp = s.JiuJingDeng[0];
    reset_JiuJingDeng(lamp);
    lamp.state = 1;
    lamp.x = 150;
    lamp.y = 110;
    lamp.lit = 1;
}

TEST(ChangedRect, WholeCanvasAfterAResizeOrAFullRedrawThenEmpty) {
    FormRig rig(120, 90);
    const Rect first = rig.form.take_changed_rect();
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.right, 120);
    EXPECT_EQ(first.bottom, 90);
    EXPECT_TRUE(empty_rect(rig.form.take_changed_rect()));
    rig.form.redraw();
    const Rect again = rig.form.take_changed_rect();
    EXPECT_EQ(again.right - again.left, 120);
    EXPECT_EQ(again.bottom - again.top, 90);
    // A tick that changes nothing redraws nothing.
    rig.platform.now += 50;
    rig.form.Timer1Timer();
    EXPECT_TRUE(empty_rect(rig.form.take_changed_rect()));
}

TEST(ChangedRect, ATickRepaintsOnlyWhatMovedAndEqualsTheFullRedraw) {
    FormRig inc(200, 140), full(200, 140);
    full.form.incrementalRedraw = false;
    for (FormRig* r : {&inc, &full}) {
        small_scene(*r);
        r->form.redraw();
        r->form.take_changed_rect();
    }
    for (int t = 0; t < 12; ++t) {
        for (FormRig* r : {&inc, &full}) {
            r->platform.now += 50;
            r->form.Timer1Timer();
        }
        ASSERT_TRUE(same_pixels(inc.form.canvas, full.form.canvas)) << "tick " << t;
        const Rect changed = inc.form.take_changed_rect();
        const Rect boat = to_px(bounds(inc.form.scene.moving_obj[0], 16, 12));
        // The moving picture and the flame, not the still picture.
        EXPECT_LE(changed.left, boat.left);
        EXPECT_GE(changed.right, boat.right);
        EXPECT_FALSE(inc.form.frame.repainted.meets(Rect{18, 20, 42, 40})) << "the still picture is not repainted";
        EXPECT_LT(inc.form.frame.repainted.area(), 200 * 140 / 2);
        EXPECT_EQ(full.form.take_changed_rect().right, 200);
    }
}

TEST(ChangedRect, ACanvasWrittenBetweenTicksIsRepaintedWhole) {
    FormRig inc(200, 140), full(200, 140);
    full.form.incrementalRedraw = false;
    for (FormRig* r : {&inc, &full}) {
        small_scene(*r);
        r->form.redraw();
    }
    inc.mark();  // say, a drag snapshot drawn over it
    inc.form.take_changed_rect();
    for (FormRig* r : {&inc, &full}) {
        r->platform.now += 50;
        r->form.Timer1Timer();
    }
    EXPECT_FALSE(inc.marked());
    EXPECT_TRUE(same_pixels(inc.form.canvas, full.form.canvas));
    EXPECT_EQ(inc.form.take_changed_rect().right, 200);
}

TEST(ChangedRect, ADragStepRestoresAndReportsOnlyWhereTheSelectionWas) {
    FormRig inc(300, 200), full(300, 200);
    full.form.incrementalRedraw = false;
    for (FormRig* r : {&inc, &full}) {
        Scene& s = r->form.scene;
        s.gridOn = 1;
        s.pic_obj[0] = PicObjRecord{1, 40, 40, 0, 0x00FFFFFF};
        r->form.assets.picObjBitmaps[0] = Bitmap(30, 30, color::Red);
        s.pic_obj[1] = PicObjRecord{1, 250, 160, 0, 0x00FFFFFF};
        r->form.assets.picObjBitmaps[1] = Bitmap(30, 30, color::Black);
        r->form.redraw();
        r->form.Image1MouseDown(MouseButton::Left, 40, 40);
    }
    ASSERT_EQ(inc.form.scene.selKind, kind::StillPicture);
    inc.form.take_changed_rect();
    for (int k = 1; k <= 5; ++k) {
        for (FormRig* r : {&inc, &full}) r->form.Image1MouseMove(40 + 7 * k, 40 + 3 * k);
        ASSERT_TRUE(same_pixels(inc.form.canvas, full.form.canvas)) << "step " << k;
        const Rect changed = inc.form.take_changed_rect();
        EXPECT_LT(changed.right, 150) << "step " << k;  // the other picture lies far off
        EXPECT_LT(changed.bottom, 120) << "step " << k;
    }
    for (FormRig* r : {&inc, &full}) r->form.Image1MouseUp(MouseButton::Left, 75, 55);
    EXPECT_TRUE(same_pixels(inc.form.canvas, full.form.canvas));
}

// The full redraw lays the grid down with its fill and draws it again only
// over what the still pictures painted: the same pixels as the fill, the
// still pictures and the whole grid over them.
struct GridUnderCase {
    const char* name;
    std::vector<Point> stills;  // centres of 30 x 20 pictures
    int selected;               // still picture selected (framed), or -1
};

class GridUnder : public ::testing::TestWithParam<GridUnderCase> {};

TEST_P(GridUnder, SamePixelsAsTheGridDrawnOverEverything) {
    const GridUnderCase& g = GetParam();
    FormRig laid(160, 120), drawn(160, 120);
    for (FormRig* r : {&laid, &drawn}) {
        Scene& s = r->form.scene;
        s.gridOn = 1;
        for (std::size_t i = 0; i < g.stills.size(); ++i) {
            s.pic_obj[i] = PicObjRecord{1, g.stills[i].x, g.stills[i].y, int(i % 2), 0x00FFFFFF};
            Bitmap pic(30, 20, color::Blue);
            for (int x = 0; x < 30; x += 3) pic.set_pixel(x, 7, color::White);
            r->form.assets.picObjBitmaps[i] = pic;
        }
        if (g.selected >= 0) {
            s.selKind = kind::StillPicture;
            s.selIndex = g.selected;
        }
        r->form.canvas.canvas().penWidth = 3;  // as a drawing before may leave it
    }
    laid.form.redraw();
    // The fill, then the plan with the grid drawn over everything before it.
    Canvas& c = drawn.form.canvas.canvas();
    c.penColor = c.brushColor = color::White;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(0, 0, 160, 120);
    drawn.form.draw_plan(full_scene_plan());
    EXPECT_TRUE(same_pixels(laid.form.canvas, drawn.form.canvas)) << g.name;
    const Canvas& a = laid.form.canvas.canvas();
    EXPECT_EQ(a.pen_pos().x, c.pen_pos().x);
    EXPECT_EQ(a.pen_pos().y, c.pen_pos().y);
    EXPECT_EQ(a.penWidth, c.penWidth);
}

INSTANTIATE_TEST_SUITE_P(Stills, GridUnder,
                         ::testing::Values(GridUnderCase{"none", {}, -1}, GridUnderCase{"one", {{40, 30}}, -1},
                                           GridUnderCase{"off_the_edges", {{3, 115}, {158, 2}}, -1},
                                           GridUnderCase{"two_apart_one_framed", {{25, 20}, {130, 95}}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
