#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "document/scene_size.h"

// Where a player shows its canvas in its scene view. Given the scene's size
// (the one it declares, else what holds its objects) the canvas has that
// size and is scaled to the view keeping its aspect, centred, the rest of
// the view white; a whole number of view pixels per scene pixel is drawn by
// the nearest pixel (hard edges as at 1:1), any other scale smoothed.
// Without one (1:1, or before start-up knows the scene) the canvas is the
// size of the view, shown as it is from the top-left corner. Pure
// arithmetic, shared by every host and tested without any.
struct SceneFit {
    int canvasWidth = 0, canvasHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the shown canvas in the view
    bool whole = true;

    // The canvas pixel under the centre of a view pixel (outside the canvas
    // too, for a pointer held while it leaves the scene).
    void to_canvas(int x, int y, int& cx, int& cy) const {
        cx = width > 0 ? scaled(2 * (x - left) + 1, canvasWidth, 2 * width) : x - left;
        cy = height > 0 ? scaled(2 * (y - top) + 1, canvasHeight, 2 * height) : y - top;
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

inline SceneFit fit_scene(int viewWidth, int viewHeight, std::optional<SceneSize> sceneSize) {
    SceneFit f;
    if (viewWidth < 1 || viewHeight < 1 || !sceneSize || !scene_size_ok(*sceneSize)) {
        f.canvasWidth = f.width = viewWidth > 0 ? viewWidth : 0;
        f.canvasHeight = f.height = viewHeight > 0 ? viewHeight : 0;
        if (sceneSize && scene_size_ok(*sceneSize)) {
            // No view yet (a minimised window): the scene's canvas, shown nowhere.
            f.canvasWidth = sceneSize->width;
            f.canvasHeight = sceneSize->height;
            f.width = f.height = 0;
        }
        return f;
    }
    const std::int64_t cw = sceneSize->width, ch = sceneSize->height;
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

// The size of the canvas the fit gives a scene, read from the player file
// before start-up so that start-up draws its first frame once, at its size:
// the size the payload declares, else what holds the objects at their
// positions alone (the still and moving pictures and the wood blocks are
// counted at their sizes once loaded, TForm1::loaded_scene_extent). Start-up
// reads the payload again and says what is wrong with it; a damaged one
// gives the empty scene's extent.
struct IntendedSize {
    SceneSize size;
    bool declared = false;
};
IntendedSize intended_scene_size(const std::string& playerPath);
