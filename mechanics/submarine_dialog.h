#pragma once
#include "platform/bitmap.h"

struct Scene;

// What the submarine settings dialog does, without its widgets: the track
// bar runs from "吸水" (0: full tanks) to "排水" (28: empty tanks), and
// Image1 shows the cross-section with the water in the ballast tanks.
namespace submarine_dialog {

constexpr int kTrackMax = 28;
constexpr int kPictureWidth = 73;
constexpr int kPictureHeight = 74;
constexpr Color kWater = color::rgb(130, 188, 213);

// Track bar position for a ballast (trunc(28 - ballast)), held on the bar.
int track_position(float ballast);
// Ballast for a track bar position.
float ballast_for(int position);

// The cross-section of the hull (the dialog's design-time picture): the
// ballast tanks are red, the colour that tankOverlay leaves see-through.
Bitmap cross_section();

// The overlay made at activation: a copy of the picture with red as its
// transparent colour.
Bitmap make_overlay(const Bitmap& picture);

// Repaints Image1: white, then the water (55 px high at position 0, none at
// 28) from the bottom up, then the overlay, whose red areas let it show.
void paint_tank_view(Bitmap& image1, const Bitmap& overlay, int position);

}  // namespace submarine_dialog

// TForm8's logic, driven by the dialog's events. The widgets show image1
// and the track bar; everything they do goes through here.
class SubmarineDialogLogic {
public:
    SubmarineDialogLogic(Scene& scene, bool& timerEnabled);

    // Lets the scene run behind the modal dialog, makes the overlay and
    // returns the track bar position for the ballast. Setting the bar to it
    // may raise TrackBar1Change; then the caller repaints Image1.
    int FormActivate();
    // Repaints Image1 for a position, then the ballast follows the bar at once.
    void TrackBar1Change(int position);
    // Frees the overlay; closing is always allowed.
    bool FormCloseQuery();

    void repaint_image1(int position);

    // The track bar's position when the dialog opens (its design-time value).
    static constexpr int kBarStart = 14;
    // Activation as the dialog's track bar sees it, for hosts whose bar does
    // not raise its change by itself: the bar goes to the ballast's position
    // (held in its range), which raises TrackBar1Change when it moves; then
    // Image1 is repainted. Returns the bar's position.
    int activate_bar();
    bool has_overlay() const { return hasOverlay_; }

    // Image2, the overlay's source, and Image1, the picture shown.
    Bitmap image2 = submarine_dialog::cross_section();
    Bitmap image1 = submarine_dialog::cross_section();

private:
    Scene& scene_;
    bool& timerEnabled_;
    Bitmap tankOverlay_;
    bool hasOverlay_ = false;
};
