#include "mechanics/submarine_dialog.h"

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
    constexpr Color Tank = color::Red;
    Bitmap b(kPictureWidth, kPictureHeight, color::White);
    Canvas& c = b.canvas();
    // Outer hull: a circle; everything inside it below the deck line is tank.
    c.penColor = Hull;
    c.penWidth = 1;
    c.brushColor = Tank;
    c.brushStyle = BrushStyle::Solid;
    c.ellipse(1, 2, 72, 73);
    // Above the water line of a full load the hull holds air spaces.
    c.penColor = Deck;
    c.brushColor = Deck;
    c.rectangle(2, 3, 71, 19);
    // The pressure hull with the crew space, standing in the tanks.
    c.penColor = Hull;
    c.brushColor = Cabin;
    c.ellipse(15, 12, 58, 55);
    c.penColor = Hull;
    c.move_to(19, 40);
    c.line_to(54, 40);
    // Conning tower on top.
    c.brushColor = Deck;
    c.rectangle(30, 0, 43, 6);
    // Outline again over the deck fill.
    c.brushStyle = BrushStyle::Clear;
    c.penColor = Hull;
    c.penWidth = 2;
    c.ellipse(1, 2, 72, 73);
    c.penWidth = 1;
    // Keep the outside opaque white and the corners clean.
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

bool SubmarineDialogLogic::FormCloseQuery() {
    tankOverlay_ = Bitmap();
    hasOverlay_ = false;
    return true;
}

void SubmarineDialogLogic::repaint_image1(int position) {
    // Before activation there is no overlay: Image1 keeps its picture.
    if (hasOverlay_) submarine_dialog::paint_tank_view(image1, tankOverlay_, position);
}
