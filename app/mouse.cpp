#include "platform/extract_dir.h"
#include "app/tform1.h"
#include "interaction/drag.h"
#include "interaction/drag_draw.h"
#include "interaction/drop.h"
#include "interaction/drop_feedback.h"
#include "interaction/hit_test.h"
#include "interaction/hook_rules.h"
#include "interaction/scene_buttons.h"
#include "interaction/selection.h"

#include <cstring>

namespace {

void play_all(Platform& platform, const std::string& tempDir, const Sounds& sounds) {
    for (std::string_view name : sounds) {
        const std::string path = sound_path(tempDir, name);
        if (!path.empty()) platform.play_sound(path);
    }
}

}  // namespace

void TForm1::Image1MouseDown(MouseButton button, int X, int Y) {
    leftDrag_ = button == MouseButton::Left;
    // The simulation holds while any button is down.
    scene.mouseDown = 1;
    scene.runAllowed = 0;

    if (button == MouseButton::Right) {
        // A right press only chooses what the popup menu acts on.
        scene.mouseDown = 0;
        scene.selKind = kind::None;
        select_hit(scene, hit_test_right(scene, assets, X, Y), X, Y);
        redraw();
        return;
    }
    if (button != MouseButton::Left) {
        // Another button keeps the selection, which it may then drag.
        redraw();
        return;
    }

    scene.selKind = kind::None;
    const Hit hit = hit_test_left(scene, assets, X, Y);
    if (hit.button != SceneButton::None) {
        // The chart and stopwatch buttons act and select nothing; the
        // button-up redraws.
        play_all(platform, tempDir,
                 press_scene_button(scene, assets, platform, hit.button, PauseMarks{chartPauseMark, stopwatchPauseMark}));
        return;
    }
    select_hit(scene, hit, X, Y);

    // Draw the still scene once into the snapshot that every drag step
    // starts from, then what moves on top.
    scene.prevDragX = X;
    scene.prevDragY = Y;
    Canvas& c = canvas.canvas();
    c.penColor = backgroundColor;
    c.brushColor = backgroundColor;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(0, 0, canvas.width(), canvas.height());
    draw_plan(still_scene_plan(scene));
    assets.dragSnapshot.assign(canvas);
    draw_selection_logged();
    note_changed(Rect{0, 0, canvas.width(), canvas.height()});
}

// Draws what moves with the selection and, in a left drag, the drop
// feedback over it, and notes where it drew, so that the next drag step
// restores the snapshot there only: the feedback goes with the step that
// moves on, and the button-up redraws without it.
void TForm1::draw_selection_logged() {
    Canvas& c = canvas.canvas();
    frame.dragLog.start(false);
    c.set_log(&frame.dragLog);
    draw_plan(selection_plan(scene));
    if (dragFeedback && leftDrag_) {
        frame.dragLog.begin_object(kDropFeedbackKey);
        draw_drop_feedback(c, scene, drop_target(scene, assets, dropTrial_));
    }
    c.set_log(nullptr);
    frame.dragDrawn.reset(canvas.width(), canvas.height());
    for (const PaintLog::Entry& e : frame.dragLog.entries()) frame.dragDrawn.add(e.box);
    frame.dragDrawn.seal();
    frame.dragDrawnKnown = true;
}

void TForm1::Image1MouseMove(int X, int Y) {
    const DragStep step = drag_selection(scene, X, Y);
    if (!step.active) return;
    play_all(platform, tempDir, step.sounds);
    // A snapshot of another size (none taken yet, or the window was resized
    // since) would resize the canvas: draw over the canvas as it is instead.
    const Bitmap& snapshot = assets.dragSnapshot;
    const bool sameSize = snapshot.width() == canvas.width() && snapshot.height() == canvas.height();
    const bool partial = sameSize && incrementalRedraw && frame.dragDrawnKnown &&
                         frame.dragDrawn.width() == canvas.width() && frame.dragDrawn.height() == canvas.height();
    if (partial) {
        // The canvas is the snapshot but where the last step drew.
        const TileRegion& was = frame.dragDrawn;
        for (int y = 0; y < canvas.height(); ++y) {
            const auto runs = was.runs(y);
            if (runs.empty()) continue;
            const std::uint32_t* from = snapshot.row(y);
            std::uint32_t* to = canvas.row(y);
            for (const TileRegion::Run& r : runs)
                std::memcpy(to + r.x0, from + r.x0, std::size_t(r.x1 - r.x0) * sizeof(std::uint32_t));
        }
        note_changed(was);
    } else {
        if (sameSize) canvas.assign(snapshot);
        note_changed(Rect{0, 0, canvas.width(), canvas.height()});
    }
    draw_selection_logged();
    note_changed(frame.dragDrawn);
}

void TForm1::Image1MouseUp(MouseButton button, int X, int Y) {
    scene.mouseDown = 0;
    leftDrag_ = false;
    if (button == MouseButton::Left && scene.selKind != kind::None) {
        if (scene.selKind == kind::HookWeight) {
            const int slot = selected_slot(scene);
            if (slot >= 0) play_all(platform, tempDir, hang_hook_weight(scene, slot));
        } else {
            play_all(platform, tempDir, drop_selection(scene, assets));
        }
    }
    if (button == MouseButton::Right) host.popup_menu(scene.selKind == kind::Lamp ? 2 : 1, X, Y);
    scene.runAllowed = 1;
    frame.dragDrawnKnown = false;
    redraw();
}
