/*
 * Checks how still and moving pictures are stepped, kept on the canvas, drawn with a see-through
 * colour and stacked in the full redraw. The helpers fill one scene slot and the bitmap of the
 * same index in the assets; tests then set transparency or selection and draw. A tick moves x by
 * dx, and the frame limits the record before painting it, so the step, the frame and the bare
 * drawing are called separately to show which of them changes what. Results are read from the
 * record and from single pixels at the expected edges.
 */
#include <gtest/gtest.h>

#include "document/scene.h"
#include "scene/annotations.h"
#include "scene/pictures.h"
#include "tests/support/form_rig.h"
#include "tests/instruments/instrument_rig.h"

namespace {

// Differs from the black and white backgrounds and from the red selection frame, so one pixel
// tells which of them is showing.
constexpr Color kInk = color::rgb(30, 60, 90);

// A 6 x 4 picture of one colour with a white centre pair.
Bitmap picture() {
    Bitmap b(6, 4, kInk);
    b.set_pixel(2, 1, color::White);
    b.set_pixel(3, 1, color::White);
    return b;
}

// The reset wipes the whole record, so a test must set transparency or reserved fields after this
// call. Other slots stay untouched, which lets a test leave a gap.
void moving(Scene& s, Assets& a, int slot, float x, float y, float dx) {
    MovingObjRecord& m = s.moving_obj[slot];
    reset_MovingObj(m);
    place(m, x, y);
    m.dx = dx;
    a.movingObjBitmaps[slot] = picture();
}

void still(Scene& s, Assets& a, int slot, int x, int y) {
    PicObjRecord& p = s.pic_obj[slot];
    reset_PicObj(p);
    place(p, x, y);
    a.picObjBitmaps[slot] = picture();
}

// Limits apply to the centre, not to the picture's edges. From 195 with dx 2, x goes 197, 199,
// then 201 is held at 200, and the last two ticks end there again; the left edge is 200 - 3 = 197,
// with half the picture off the canvas.
struct MotionCase {
    const char* name;
    float x, dx;
    int ticks;
    float wantX;   // after the ticks and a draw each
    int wantLeft;  // drawn left edge after the last draw
};

// Canvas 200 wide; the picture is 6 wide, so its half is 3.
const MotionCase kMotion[] = {
    {"one_tick_2_5", 100, 2.5f, 1, 102.5f, 99},       // trunc(102.5 - 3)
    {"drifts_left", 100, -1.25f, 4, 95, 92},
    {"stops_on_the_right_edge", 195, 2, 5, 200, 197},
    {"stops_on_the_left_edge", 3, -2, 5, 0, -3},
    {"dx_0_stays", 50, 0, 3, 50, 47},
};

class MovingMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MovingMotion, AdvancesAndIsHeldOnTheCanvas) {
    const MotionCase& c = GetParam();
    SceneRig r(200, 100);
    moving(r.scene, r.assets, 0, c.x, 50, c.dx);
    for (int t = 0; t < c.ticks; ++t) {
        // Cleared before each tick so the flag must come from this step. It is expected even when
        // dx is 0 or the picture is already held at an edge.
        r.scene.sceneChanged = 0;
        step_moving_pictures(r.scene);
        EXPECT_EQ(r.scene.sceneChanged, 1);
        // Wipes the previous tick's picture, which would otherwise leave ink beside the new edge.
        r.canvas.fill(color::White);
        r.frame(advance_moving_obj, draw_moving_obj);
    }
    EXPECT_FLOAT_EQ(r.scene.moving_obj[0].x, c.wantX);
    // Top-left at (wantLeft, 48).
    if (c.wantLeft >= 0) {
        EXPECT_EQ(r.canvas.pixel(c.wantLeft, 48), kInk);
    }
    // A left neighbour exists only from column 1 on. For wantLeft -3 only columns 0 to 2 of the
    // canvas show the picture, so the left side is not checked.
    if (c.wantLeft >= 1) {
        EXPECT_EQ(r.canvas.pixel(c.wantLeft - 1, 48), color::White);
    }
    // Checks the last column and row of the picture and the column just past it. At wantLeft 197
    // the right side would be column 203, outside the canvas, so this is left out.
    if (c.wantLeft + 6 <= 200) {
        EXPECT_EQ(r.canvas.pixel(c.wantLeft + 5, 51), kInk);
        EXPECT_EQ(r.canvas.pixel(c.wantLeft + 6, 51), color::White);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MovingMotion, ::testing::ValuesIn(kMotion),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MovingPictures, BeyondTheWidthInTheDocumentIsDrawnOnTheEdge) {
    SceneRig r(200, 100);
    moving(r.scene, r.assets, 0, 5000, 50, 0);
    // The frame step holds it; the drawing alone leaves the record.
    auto ctx = r.ctx();
    draw_moving_obj(ctx, -1, -1);
    EXPECT_FLOAT_EQ(r.scene.moving_obj[0].x, 5000);
    r.frame(advance_moving_obj, draw_moving_obj);
    EXPECT_FLOAT_EQ(r.scene.moving_obj[0].x, 200);
    EXPECT_EQ(r.canvas.pixel(197, 48), kInk);
}

// Slot 1 stays free, so the scan ends there and slot 2 keeps its x of 10 although it holds a
// picture with dx 1.
TEST(MovingPictures, ScanStopsAtAFreeSlotAndOnlyXMoves) {
    SceneRig rig;
    Scene& s = rig.scene;
    Assets& a = rig.assets;
    moving(s, a, 0, 10, 20, 1);
    moving(s, a, 2, 10, 20, 1);
    s.moving_obj[0].reserved20 = 7;
    step_moving_pictures(s);
    EXPECT_FLOAT_EQ(s.moving_obj[0].x, 11);
    EXPECT_FLOAT_EQ(s.moving_obj[0].y, 20);
    EXPECT_EQ(s.moving_obj[0].reserved20, 7);
    EXPECT_FLOAT_EQ(s.moving_obj[2].x, 10);

    // With slot 0 free nothing is stepped, and the scene must not be marked as changed.
    Scene none;
    step_moving_pictures(none);
    EXPECT_EQ(none.sceneChanged, 0);
}

struct TransparencyCase {
    const char* name;
    // Compared with exactly 1: a value of 2 draws the picture opaque, key colour included.
    int transparent;
    Color key;
    Color centre;  // what the white centre pixel shows
};

const TransparencyCase kTransparency[] = {
    {"white_see_through", 1, color::White, color::Black},
    {"opaque", 0, color::White, color::White},
    {"other_key_keeps_white", 1, kInk, color::White},
    {"transparent_must_be_1", 2, color::White, color::White},
};

class PictureTransparency : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(PictureTransparency, StillAndMoving) {
    const TransparencyCase& c = GetParam();
    for (bool isMoving : {false, true}) {
        SceneRig r(40, 40);
        // A black background tells a see-through pixel from the picture's own white centre, which
        // a white canvas would hide.
        r.canvas.fill(color::Black);
        if (isMoving) {
            moving(r.scene, r.assets, 0, 20, 20, 0);
            r.scene.moving_obj[0].transparent = c.transparent;
            r.scene.moving_obj[0].transparentColor = Color(c.key);
        } else {
            still(r.scene, r.assets, 0, 20, 20);
            r.scene.pic_obj[0].transparent = c.transparent;
            r.scene.pic_obj[0].transparentColor = Color(c.key);
        }
        if (isMoving)
            r.frame(advance_moving_obj, draw_moving_obj);
        else
            r.frame(advance_pic_obj, draw_pic_obj);
        // Picture from (17, 18): its white centre at (19, 19).
        EXPECT_EQ(r.canvas.pixel(19, 19), c.centre) << (isMoving ? "moving" : "still");
        // When the key is the ink itself, the body vanishes to black and only the white pair stays
        // visible.
        const Color ink = (c.transparent == 1 && c.key == kInk) ? color::Black : kInk;
        EXPECT_EQ(r.canvas.pixel(17, 18), ink) << (isMoving ? "moving" : "still");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureTransparency, ::testing::ValuesIn(kTransparency),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(StillPictures, Slots20And21AreNotDrawn) {
    SceneRig r(400, 100);
    // Steps of 15 px leave gaps between the 6 px wide pictures. Slot 21 is centred at 325, well
    // inside the 400 px canvas, so a white pixel there means not drawn rather than cut off.
    for (int i = 0; i < kStillSlots; ++i) still(r.scene, r.assets, i, 10 + 15 * i, 50);
    r.draw(draw_pic_obj, -1, -1);
    EXPECT_EQ(r.canvas.pixel(10 + 15 * 19 - 3, 48), kInk);
    EXPECT_EQ(r.canvas.pixel(10 + 15 * 20 - 3, 48), color::White);
    EXPECT_EQ(r.canvas.pixel(10 + 15 * 21 - 3, 48), color::White);
}

// The last argument names the dragged picture. Only a frame with that index limits x, so 5000
// becomes 200; a plain redraw leaves 5000 in the record.
TEST(StillPictures, DraggedOneIsKeptOnTheCanvasOthersKeepTheirPlace) {
    const struct {
        int x, onlyX, redrawX;
    } cases[] = {{-30, 0, -30}, {5000, 200, 5000}, {120, 120, 120}};
    for (const auto& c : cases) {
        SceneRig dragged(200, 100);
        still(dragged.scene, dragged.assets, 0, c.x, 50);
        auto ctx = dragged.ctx();
        draw_pic_obj(ctx, -1, 0);
        EXPECT_EQ(dragged.scene.pic_obj[0].x, c.x);  // the drawing holds nothing
        dragged.frame(advance_pic_obj, draw_pic_obj, -1, 0);
        EXPECT_EQ(dragged.scene.pic_obj[0].x, c.onlyX);

        SceneRig redrawn(200, 100);
        still(redrawn.scene, redrawn.assets, 0, c.x, 50);
        redrawn.frame(advance_pic_obj, draw_pic_obj);
        EXPECT_EQ(redrawn.scene.pic_obj[0].x, c.redrawX);
    }
}

TEST(StillPictures, SkipOnlyAndFrame) {
    SceneRig r(200, 100);
    still(r.scene, r.assets, 0, 40, 50);
    still(r.scene, r.assets, 1, 140, 50);
    r.scene.selKind = kind::StillPicture;
    r.scene.selIndex = 1;
    // The arguments are the slot to skip, then the only slot to draw, with -1 for neither. Here
    // picture 0 is left out and the selected picture 1 gets its frame.
    r.draw(draw_pic_obj, 0, -1);
    EXPECT_EQ(r.canvas.pixel(37, 48), color::White);
    // Frame (x - 3, y - 2) .. (x + 3, y + 2) of picture 1 covers its edge.
    EXPECT_EQ(r.canvas.pixel(137, 48), color::Red);
    EXPECT_EQ(r.canvas.pixel(142, 51), color::Red);
    EXPECT_EQ(r.canvas.pixel(142, 49), color::Red);
    EXPECT_EQ(r.canvas.pixel(142, 48), color::Red);
    EXPECT_EQ(r.canvas.pixel(142, 51), color::Red);
    // The frame's right and bottom bounds are exclusive: with corners (137, 48) and (143, 52), the
    // last red column is 142 and the last red row is 51.
    EXPECT_EQ(r.canvas.pixel(142, 52), color::White);
    EXPECT_EQ(r.canvas.pixel(143, 48), color::White);

    SceneRig only(200, 100);
    still(only.scene, only.assets, 0, 40, 50);
    still(only.scene, only.assets, 1, 140, 50);
    only.scene.selKind = kind::StillPicture;
    only.scene.selIndex = 1;
    // The selected picture is the one left out, so its frame must disappear with it.
    only.draw(draw_pic_obj, 1, 0);
    EXPECT_EQ(only.canvas.pixel(37, 48), kInk);
    EXPECT_EQ(only.canvas.pixel(137, 48), color::White);
    EXPECT_EQ(count_of(only.canvas, color::Red), 0);
}

TEST(MovingPictures, SkipOnlyAndFrame) {
    SceneRig r(200, 100);
    moving(r.scene, r.assets, 0, 40.5f, 50, 0);
    moving(r.scene, r.assets, 1, 140.7f, 50.9f, 0);
    r.scene.selKind = kind::MovingPicture;
    r.scene.selIndex = 1;
    r.draw(draw_moving_obj, -1, 1);
    EXPECT_EQ(r.canvas.pixel(37, 48), color::White);
    // Drawn from (trunc(137.7), trunc(48.9)); frame from (137, 48) to (143, 52).
    EXPECT_EQ(r.canvas.pixel(138, 49), kInk);
    EXPECT_EQ(r.canvas.pixel(137, 48), color::Red);
    EXPECT_EQ(r.canvas.pixel(142, 51), color::Red);
    EXPECT_EQ(r.canvas.pixel(143, 50), color::White);

    SceneRig skip(200, 100);
    moving(skip.scene, skip.assets, 0, 40, 50, 0);
    moving(skip.scene, skip.assets, 1, 140, 50, 0);
    skip.scene.selKind = kind::MovingPicture;
    skip.scene.selIndex = 1;
    skip.draw(draw_moving_obj, 1, -1);
    EXPECT_EQ(skip.canvas.pixel(37, 48), kInk);
    EXPECT_EQ(skip.canvas.pixel(137, 48), color::White);
    EXPECT_EQ(count_of(skip.canvas, color::Red), 0);
}

// In the full redraw: still pictures under the grid, moving ones over the
// apparatus, annotations over everything.
TEST(PictureLayers, StillUnderGridMovingUnderAnnotations) {
    FormRig f(200, 100);
    Scene& s = f.form.scene;
    s.gridOn = 1;
    still(s, f.form.assets, 0, 50, 50);
    // Replaces the small bitmap that the helper has just stored, so it must follow the call. At 30
    // x 30 around (50, 50) the picture covers columns 35 to 64 and crosses the grid line.
    f.form.assets.picObjBitmaps[0] = solid_picture(30, 30, kInk);
    moving(s, f.form.assets, 0, 150, 50, 0);
    f.form.assets.movingObjBitmaps[0] = solid_picture(30, 30, kInk);
    // Puts the annotation's left edge on column 135, the moving picture's first column, so a red
    // pixel there proves the frame is painted later.
    ZhuShiRecord& z = place(s.zhu_shi[0], 135, 35);
    z.width = 30;
    z.height = 30;
    s.selKind = kind::Annotation;
    s.selIndex = 0;
    f.form.redraw();
    EXPECT_EQ(f.form.canvas.pixel(50, 45), Color(0x00D7D7D7));  // grid line x = 50 over the still one
    EXPECT_EQ(f.form.canvas.pixel(51, 45), kInk);
    EXPECT_EQ(f.form.canvas.pixel(150, 45), kInk);               // moving one over the grid line
    EXPECT_EQ(f.form.canvas.pixel(135, 45), color::Red);         // annotation frame on top
}

}  // namespace
