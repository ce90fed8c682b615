#pragma once
#include <cstdint>
#include <optional>

#include "document/scene_size.h"

// Where the Windows player shows its canvas in the scene view. A scene that
// declares its size keeps that canvas and is scaled to the view keeping its
// aspect, centred, the rest of the view white; a whole number of screen
// pixels per scene pixel is drawn by the nearest pixel (hard edges as at
// 1:1), any other scale smoothed. A scene without one gets a canvas the size
// of the view, shown as it is, as the Linux player does. Pure arithmetic, so
// that it is tested without Windows.
struct SceneFit {
    int canvasWidth = 0, canvasHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the shown canvas in the view
    bool whole = true;

    // The canvas pixel under a view point (outside the canvas too, for a
    // pointer held while it leaves the scene).
    void to_canvas(int x, int y, int& cx, int& cy) const {
        cx = scaled(x - left, canvasWidth, width);
        cy = scaled(y - top, canvasHeight, height);
    }
    // The first view point that shows a canvas pixel (its top-left).
    void to_view(int cx, int cy, int& x, int& y) const {
        x = left + scaled(cx, width, canvasWidth, true);
        y = top + scaled(cy, height, canvasHeight, true);
    }

private:
    // v * num / den rounded down (or up) in 64 bits.
    static int scaled(int v, int num, int den, bool up = false) {
        if (den <= 0) return v;
        const std::int64_t p = std::int64_t(v) * num;
        const std::int64_t down = p >= 0 ? p / den : -((-p + den - 1) / den);
        return int(up && down * den != p ? down + 1 : down);
    }
};

inline SceneFit fit_scene(int viewWidth, int viewHeight, std::optional<SceneSize> declared) {
    SceneFit f;
    if (viewWidth < 1 || viewHeight < 1 || !declared || !scene_size_ok(*declared)) {
        f.canvasWidth = f.width = viewWidth > 0 ? viewWidth : 0;
        f.canvasHeight = f.height = viewHeight > 0 ? viewHeight : 0;
        if (declared && scene_size_ok(*declared)) {
            // No view yet (a minimised window): the declared canvas, shown nowhere.
            f.canvasWidth = declared->width;
            f.canvasHeight = declared->height;
            f.width = f.height = 0;
        }
        return f;
    }
    const std::int64_t cw = declared->width, ch = declared->height;
    f.canvasWidth = int(cw);
    f.canvasHeight = int(ch);
    // The side that limits the scale fills the view; the other is rounded.
    if (std::int64_t(viewWidth) * ch <= std::int64_t(viewHeight) * cw) {
        f.width = viewWidth;
        f.height = int((ch * viewWidth * 2 + cw) / (cw * 2));
        f.whole = viewWidth % cw == 0;
    } else {
        f.height = viewHeight;
        f.width = int((cw * viewHeight * 2 + ch) / (ch * 2));
        f.whole = viewHeight % ch == 0;
    }
    f.left = (viewWidth - f.width) / 2;
    f.top = (viewHeight - f.height) / 2;
    return f;
}
