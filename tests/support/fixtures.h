#pragma once
#include <memory>
#include <optional>
#include <type_traits>

#include "document/kinds.h"
#include "document/scene.h"
#include "platform/bitmap.h"
#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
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

// A one-colour picture with the given see-through colour (white unless told,
// so that nothing of it is transparent and its whole box shows).
inline Bitmap solid_picture(int w, int h, Color c, Color key = color::White) {
    Bitmap b(w, h, c);
    b.transparent = true;
    b.transparentColor = key;
    return b;
}

// Puts a record in use at (x, y), as a document would hold it: `state` 1 for
// the kinds that have one (containers, lamps, stands, thermometers), `used`
// 1 for the others; a pulley block, in use by its type, is only moved.
// Nothing else of the record changes: a blank scene's records are reset.
template <class Record, class X, class Y>
Record& place(Record& r, X x, Y y) {
    constexpr bool hasState = requires(Record& q) { q.state; };
    constexpr bool hasUsed = requires(Record& q) { q.used; };
    static_assert(!(hasState && hasUsed), "a record says it is in use one way");
    if constexpr (hasState)
        r.state = 1;
    else if constexpr (hasUsed)
        r.used = 1;
    r.x = static_cast<std::remove_reference_t<decltype(r.x)>>(x);
    r.y = static_cast<std::remove_reference_t<decltype(r.y)>>(y);
    return r;
}

// Links a block to the container of kind `containerKind` in slot `index`,
// at both ends.
inline void link(Scene& s, int blockKind, int blockSlot, int containerKind, int index) {
    auto setContent = [&](auto& c) {
        c.contentKind = blockKind;
        c.contentIndex = blockSlot;
    };
    if (containerKind == kind::Beaker) setContent(s.ShaoBei[index]);
    if (containerKind == kind::Cup) setContent(s.JiaoBei[index]);
    if (containerKind == kind::Cylinder) setContent(s.LiangTong[index]);
    if (blockKind == kind::StoneBlock) {
        s.ShiKuai[blockSlot].containerKind = containerKind;
        s.ShiKuai[blockSlot].containerIndex = index;
    } else {
        s.MuKuai[blockSlot].containerKind = containerKind;
        s.MuKuai[blockSlot].containerIndex = index;
    }
}

// A blank scene, its assets, a white canvas and a fake platform, ready for
// draw and step calls without a window. A test that needs more (pictures,
// a placed kind, a scripted generator) derives from it.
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

    // One kind's drawing onto the canvas, e.g. draw(draw_ShaoBei, skip, only).
    template <class Draw, class... Args>
    void draw(Draw&& fn, Args... args) {
        DrawContext c = ctx();
        fn(c, args...);
    }
    Color pixel(int x, int y) const { return canvas.pixel(x, y); }

    FakePlatform platform;
    Scene scene;
    Assets assets;
    Bitmap canvas;
};
