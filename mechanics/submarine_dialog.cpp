#include "mechanics/submarine_dialog.h"

#include <algorithm>
#include <cmath>

#include "document/scene.h"

namespace submarine_dialog {

int track_position(float ballast) {
    const double p = std::trunc(kTrackMax - double(ballast));
    if (!(p > 0)) return 0;  // also NaN
    if (p > kTrackMax) return kTrackMax;
    return int(p);
}

float ballast_for(int position) { return float(kTrackMax - position); }

Bitmap cross_section() {
    constexpr Color Hull = color::rgb(70, 78, 90);
    constexpr Color Deck = color::rgb(150, 160, 172);
    constexpr Color Cabin = color::rgb(222, 226, 232);
    constexpr Color Tank = color::Red;  // see-through in the overlay
    constexpr int kTankTop = kPictureHeight - 55;  // the highest water of full tanks
    Bitmap b(kPictureWidth, kPictureHeight, color::White);
    // Outer hull: a circle around (36, 38); the pressure hull with the crew
    // space stands inside it; the ring between them below the deck is the
    // ballast tank, above it the casing.
    const double cx = 36, cy = 38, outer = 34.5, inner = 21.5, icy = 33;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const double ro = std::hypot(x - cx, y - cy);
            const double ri = std::hypot(x - cx, y - icy);
            if (ro > outer) continue;
            Color c = ro > outer - 2 ? Hull : ri < inner - 1 ? Cabin : ri < inner ? Hull : y < kTankTop ? Deck : Tank;
            b.set_pixel(x, y, c);
        }
    Canvas& c = b.canvas();
    // Deck of the crew space and the conning tower.
    c.penColor = Hull;
    c.penWidth = 1;
    c.move_to(19, 42);
    c.line_to(54, 42);
    c.brushColor = Deck;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(30, 0, 43, 5);
    return b;
}

Bitmap make_overlay(const Bitmap& picture) {
    Bitmap o(picture);
    o.transparent = true;
    o.transparentColor = color::Red;
    return o;
}

void paint_tank_view(Bitmap& image1, const Bitmap& overlay, int position) {
    Canvas& c = image1.canvas();
    const int w = image1.width(), h = image1.height();
    c.penColor = color::White;
    c.brushColor = color::White;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(0, 0, w, h);
    c.penColor = kWater;
    c.brushColor = kWater;
    c.rectangle(0, h + 2 * position - 55, w, h);
    c.draw(0, 0, overlay);
}

}  // namespace submarine_dialog

SubmarineDialogLogic::SubmarineDialogLogic(Scene& scene, bool& timerEnabled)
    : scene_(scene), timerEnabled_(timerEnabled) {}

int SubmarineDialogLogic::FormActivate() {
    timerEnabled_ = true;
    scene_.runAllowed = 1;
    tankOverlay_ = submarine_dialog::make_overlay(image2);
    hasOverlay_ = true;
    return submarine_dialog::track_position(scene_.QianShuiTing.ballast);
}

void SubmarineDialogLogic::TrackBar1Change(int position) {
    repaint_image1(position);
    scene_.QianShuiTing.ballast = submarine_dialog::ballast_for(position);
}

int SubmarineDialogLogic::activate_bar() {
    const int position = std::clamp(FormActivate(), 0, submarine_dialog::kTrackMax);
    if (position != kBarStart) TrackBar1Change(position);
    repaint_image1(position);
    return position;
}

bool SubmarineDialogLogic::FormCloseQuery() {
    tankOverlay_ = Bitmap();
    hasOverlay_ = false;
    return true;
}

void SubmarineDialogLogic::repaint_image1(int position) {
    // Before activation there is no overlay: Image1 keeps its picture.
    if (hasOverlay_) submarine_dialog::paint_tank_view(image1, tankOverlay_, position);
}
