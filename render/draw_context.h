#pragma once
#include <array>
#include <cstdint>
#include <string_view>

struct Scene;
struct Assets;
class Bitmap;
class Platform;

// Faults a drawing finds on the way (a damaged composite). Drawing cannot
// touch the scene, so they wait here until the pass is over and the window
// hands them to the scene (report_draw_faults), which shows each once while
// it lasts. A key found again in the same pass is kept once: the scene would
// stay silent on it anyway.
struct DrawFaults {
    struct Fault {
        std::uint32_t key;
        std::string_view text;  // string literals: they outlive the pass
    };
    static constexpr int kMax = 16;
    std::array<Fault, kMax> items{};
    int count = 0;

    void report(std::uint32_t key, std::string_view text) {
        for (int i = 0; i < count; ++i)
            if (items[i].key == key) return;
        if (count < kMax) items[count++] = Fault{key, text};
    }
};

// Passes the faults of a drawing pass to the scene, in the order found.
void report_draw_faults(Scene& s, const DrawFaults& faults);

// What every drawing method works on. Drawing reads the model and only
// paints: the tables and the pictures are const here, and there is no
// platform (no random numbers, no clock). It writes the canvas (the bitmap
// the window shows), the work bitmaps and caches that Assets marks mutable,
// and `faults`. What changes from frame to frame is the frame step's
// (VisualContext below), run right before the pass.
struct DrawContext {
    const Scene& scene;
    const Assets& assets;
    Bitmap& canvas;
    int backgroundColor = 0x00FFFFFF;
    DrawFaults faults{};
};

// What the frame step before a drawing pass works on: the frame's random
// numbers and clock readings, and the holds that keep objects in a view of
// this size, happen here, once per drawing of a kind, in the order of the
// drawing plan (so the generator is drawn from exactly as the pass would).
struct VisualContext {
    Scene& scene;
    Assets& assets;
    Platform& platform;
    int viewWidth = 0;
    int viewHeight = 0;
};
