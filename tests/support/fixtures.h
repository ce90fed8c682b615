#pragma once
#include <memory>
#include <optional>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "document/scene.h"
#include "platform/bitmap.h"
#include "tests/support/fake_platform.h"

// A plain stand-in picture: a dark frame around a light fill, white corners
// left transparent-looking so that transparency tests can see through them.
inline Bitmap plain_picture(int w, int h, Color frame = 0x00404040, Color fill = 0x00C0C0C0) {
    Bitmap b(w, h, color::White);
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            b.set_pixel(x, y, (x == 1 || y == 1 || x == w - 2 || y == h - 2) ? frame : fill);
    b.transparent = true;
    b.transparentColor = color::White;
    return b;
}

// A scene, its assets, a canvas and a fake platform, ready for draw and step
// calls without a window.
struct SceneRig {
    explicit SceneRig(int w = 1024, int h = 700, unsigned seed = 1)
        : platform(seed), canvas(w, h, color::White) {}
    DrawContext ctx() { return DrawContext{scene, assets, canvas, int(color::White)}; }
    VisualContext visuals() { return VisualContext{scene, assets, platform, canvas.width(), canvas.height()}; }
    // One frame of one kind as a drawing pass runs it: the frame step, then
    // the drawing.
    void frame(AdvanceFn advance, DrawFn draw, int skip = -1, int only = -1) {
        VisualContext v = visuals();
        advance(v, skip, only);
        DrawContext c = ctx();
        draw(c, skip, only);
    }

    FakePlatform platform;
    Scene scene;
    Assets assets;
    Bitmap canvas;
};
