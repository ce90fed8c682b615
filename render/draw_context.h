#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/geometry.h"

struct Scene;
struct Assets;
class Bitmap;
class PaintLog;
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

// How a part of a drawing (DrawContext::part) depends on the canvas.
enum class PartKind {
    Plain,          // paints over the canvas; what it paints follows from its hash
    Whole,          // also reads the canvas under its box and keeps what it made
    WholeVolatile,  // the same, and changes on every pass
};

class PartScope;

// What every drawing method works on. Drawing reads the model and only
// paints: the tables and the pictures are const here, and there is no
// platform (no random numbers, no clock). It writes the canvas (the bitmap
// the window shows), the work bitmaps and caches that Assets marks mutable,
// and `faults`. What changes from frame to frame is the frame step's
// (VisualContext below), run right before the pass.
//
// A redraw may log the pass (platform/paint_log.h) to learn what changed,
// and clip it to what needs repainting. A method with several slots names
// the slot it paints for (object), so that each slot is compared apart; a
// piece drawn on a work bitmap first is declared as a part, which a
// measuring pass skips and a clipped pass leaves out where the clip misses
// it. Drawing that never logs (a test, a drag) is unaffected by either.
struct DrawContext {
    const Scene& scene;
    const Assets& assets;
    Bitmap& canvas;
    int backgroundColor = 0x00FFFFFF;
    DrawFaults faults{};
    int item = -1;  // the draw plan's item being drawn (render/draw_plan.h)

    // The calls from here on paint slot `slot` of the item (-1: the item's own).
    void object(int slot);
    // A part of the current object: `box` holds every pixel it paints, and
    // `hash` covers everything those pixels follow from apart from the canvas
    // under the box. Draw it only when the scope says so; its drawing must
    // leave the canvas's pen, brush and font as they were.
    PartScope part(const Rect& box, std::uint64_t hash, PartKind kind);
};

// The log's key of a slot of a draw plan item.
constexpr std::uint32_t paint_key(int item, int slot) {
    return (std::uint32_t(item) << 8) | std::uint32_t((slot + 1) & 0xFF);
}

class PartScope {
public:
    PartScope(Bitmap& canvas, const Rect& box, std::uint64_t hash, PartKind kind);
    ~PartScope();
    PartScope(const PartScope&) = delete;
    PartScope& operator=(const PartScope&) = delete;
    // Whether to draw the part now: not in a measuring pass, and not where
    // the canvas is clipped to a region that misses the box.
    explicit operator bool() const { return draw_; }

private:
    PaintLog* log_ = nullptr;
    bool draw_ = true;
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
