#pragma once

struct Scene;
struct Assets;
class Bitmap;
class Platform;

// What every drawing method works on: the tables, the pictures, the scene
// canvas (the bitmap shown by the window) and the platform (for random()).
struct DrawContext {
    Scene& scene;
    Assets& assets;
    Bitmap& canvas;
    Platform& platform;
    int backgroundColor = 0x00FFFFFF;
};
