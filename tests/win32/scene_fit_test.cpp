// Where the Windows player shows a scene in its view, and which canvas pixel
// a pointer is over: pure arithmetic, tested without Windows.
#include <gtest/gtest.h>

#include "app/win32/scene_fit.h"

namespace {

// Table-driven tests of fit_scene, and of the point mapping that its result offers through
// to_canvas and to_view. The first test compares every field of the fit for a view size and an
// optional scene size. The second takes one doubled fit and one uneven fit and sends points
// through them, from the view to the canvas and then from the canvas to the view and back.
struct FitCase {
    const char* what;
    int viewW, viewH;
    std::optional<SceneSize> declared;
    SceneFit want;  // canvas, shown rectangle, whole
};

// The smaller of the two ratios sets the scale and the rest is split evenly. For 1024x700 in
// 1920x1080 that is 1080/700, so the width is 1579.9, rounded to 1580, and the left margin is
// (1920 - 1580) / 2 = 170.
TEST(SceneFit, DeclaredScenesFitTheViewKeepingTheirAspect) {
    const FitCase cases[] = {
        {"no declared size: the canvas is the view", 1920, 1080, std::nullopt, {1920, 1080, 0, 0, 1920, 1080, true}},
        {"twice the size exactly", 2048, 1400, SceneSize{1024, 700}, {1024, 700, 0, 0, 2048, 1400, true}},
        {"twice, centred in a taller view", 2048, 1500, SceneSize{1024, 700}, {1024, 700, 0, 50, 2048, 1400, true}},
        {"twice, centred in a wider view", 2148, 1400, SceneSize{1024, 700}, {1024, 700, 50, 0, 2048, 1400, true}},
        {"as it is", 1024, 700, SceneSize{1024, 700}, {1024, 700, 0, 0, 1024, 700, true}},
        {"1.54 times: smoothed, the width rounded", 1920, 1080, SceneSize{1024, 700},
         {1024, 700, 170, 0, 1580, 1080, false}},
        {"smaller than the scene", 1024, 700, SceneSize{1920, 1080}, {1920, 1080, 0, 62, 1024, 576, false}},
        {"a minimised window shows nothing", 0, 0, SceneSize{1024, 700}, {1024, 700, 0, 0, 0, 0, true}},
        {"a size out of range counts as none", 800, 600, SceneSize{0, 700}, {800, 600, 0, 0, 800, 600, true}},
    };
    for (const FitCase& c : cases) {
        // EXPECT failures do not stop the loop, so the trace tells which row each one came from.
        SCOPED_TRACE(c.what);
        const SceneFit f = fit_scene(c.viewW, c.viewH, c.declared);
        EXPECT_EQ(f.canvasWidth, c.want.canvasWidth);
        EXPECT_EQ(f.canvasHeight, c.want.canvasHeight);
        EXPECT_EQ(f.left, c.want.left);
        EXPECT_EQ(f.top, c.want.top);
        EXPECT_EQ(f.width, c.want.width);
        EXPECT_EQ(f.height, c.want.height);
        EXPECT_EQ(f.whole, c.want.whole);
    }
}

// Points left of or above the scene must round down, not towards zero: in the doubled fit x = -1
// is canvas -1, where plain integer division would give 0, a pixel inside the scene.
TEST(SceneFit, PointsMapToTheCanvasPixelUnderThem) {
    const SceneFit twice = fit_scene(2048, 1500, SceneSize{1024, 700});
    const SceneFit smooth = fit_scene(1920, 1080, SceneSize{1024, 700});
    struct PointCase {
        const SceneFit* fit;
        int x, y, cx, cy;
    };
    const PointCase cases[] = {
        {&twice, 0, 50, 0, 0},         {&twice, 1, 51, 0, 0},       {&twice, 2, 52, 1, 1},
        {&twice, 2047, 1449, 1023, 699}, {&twice, -1, 49, -1, -1},  // left the scene while held
        {&twice, 2048, 1450, 1024, 700}, {&smooth, 170, 0, 0, 0},   {&smooth, 1749, 1079, 1023, 699},
        {&smooth, 169, 0, -1, 0},
    };
    for (const PointCase& c : cases) {
        int cx = 0, cy = 0;
        c.fit->to_canvas(c.x, c.y, cx, cy);
        EXPECT_EQ(cx, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(cy, c.cy) << c.x << "," << c.y;
    }
    // A canvas pixel's corner in the view maps back to that pixel, at any scale.
    for (const SceneFit* f : {&twice, &smooth})
        for (int y = 0; y < 700; y += 7)
            for (int x = 0; x < 1024; x += 5) {
                int vx = 0, vy = 0, cx = 0, cy = 0;
                // At the uneven scale, canvas x = 5 starts 7.71 pixels into the shown scene.
                // Cutting that to 7 would land in canvas pixel 4 (7 * 1024 / 1580 = 4.5), so the
                // corner has to round up.
                f->to_view(x, y, vx, vy);
                f->to_canvas(vx, vy, cx, cy);
                // ASSERT ends the test at the first mismatch; the loops try 20500 points for each
                // fit.
                ASSERT_EQ(cx, x);
                ASSERT_EQ(cy, y);
            }
}

}  // namespace
