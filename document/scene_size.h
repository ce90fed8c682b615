#pragma once
#include <span>

struct Scene;

// The canvas size an experiment was made for, in pixels. A scene file may
// declare it ("size": [width, height]); the payload then carries it in its
// size block (payload.h).
struct SceneSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const SceneSize&, const SceneSize&) = default;
};

// Each side of a declared size is 1..kMaxSceneSide.
inline constexpr int kMaxSceneSide = 8192;
constexpr bool scene_size_ok(SceneSize s) {
    return s.width >= 1 && s.width <= kMaxSceneSide && s.height >= 1 && s.height <= kMaxSceneSide;
}

// The smallest canvas scene_extent gives: room for the window's own
// controls even in an empty scene.
inline constexpr SceneSize kMinExtent{320, 240};

// The pixel size of a picture that a host loaded; 0 x 0 for none.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The sizes of the pictures whose records do not fix them, by slot: the
// still and moving pictures and the wood blocks (whose pictures a scene may
// replace). A slot past the end of its span, or of size 0 x 0, counts as
// its position alone.
struct ExtentPictures {
    std::span<const PictureSize> still;
    std::span<const PictureSize> moving;
    std::span<const PictureSize> wood;
};

// The size a host gives a scene that declares none: the smallest canvas
// from (0, 0) that holds every object that is drawn and its selection
// frame (the records' bounds() of the slots in use, annotations included;
// the containers' picture boxes, the balance, weight box and lever as their
// pictures lie), at least kMinExtent and at most kMaxSceneSide a side.
SceneSize scene_extent(const Scene& s, const ExtentPictures& pictures = {});
