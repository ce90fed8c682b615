/*
 * Fits the scene's canvas into the host's view and passes pointer, timer and hint events on to the
 * window's handlers. ViewResize computes `fit` from the view's size and `sceneSize`; the pointer
 * methods and view_rect then convert points through that same `fit`, so both directions agree.
 * StartUp needs a size before it can draw, so it reads the document ahead into a scratch scene,
 * and may fit again once the pictures are loaded.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app/payload_region.h"
#include "app/tform1.h"
#include "app/window_title.h"
#include "document/document_io.h"
#include "document/payload.h"
#include "platform/read_file.h"

namespace {

// The payload's bytes, found from the trailer at the end of the file.
std::vector<std::uint8_t> payload_region(const std::string& path) {
    std::vector<std::uint8_t> region;
    // Any result but a full read gives an empty vector, so a partly filled region never gets out.
    if (read_payload_region(ReadOnlyFile::open(path), region) != PayloadRegion::Read) return {};
    return region;
}

// Left, Right and Middle give 1, 2 and 4: with left and middle held the mask is 5, and releasing
// left leaves 4.
unsigned bit(MouseButton b) { return 1u << unsigned(b); }

}  // namespace

IntendedSize intended_scene_size(const std::string& playerPath) {
    // A scratch scene, so that reading ahead leaves the window's own scene untouched.
    auto scene = std::make_unique<Scene>();
    resetScene(*scene);
    const std::vector<std::uint8_t> region = payload_region(playerPath);
    if (const auto payload = split_payload_region(region)) {
        DocumentFiles files;
        read_document(payload->document, *scene, files);
        if (const auto declared = payload_scene_size(*payload, *scene)) return IntendedSize{*declared, true};
    }
    // Also reached without a payload, with the extent of a freshly reset scene; false makes
    // StartUp measure again.
    return IntendedSize{scene_extent(*scene), false};
}

SceneSize TForm1::loaded_scene_extent() const {
    const Assets& a = assets;
    std::array<PictureSize, kStillSlots> still{};
    std::array<PictureSize, kMovingSlots> moving{};
    std::array<PictureSize, kSlots> wood{};
    for (std::size_t i = 0; i < still.size(); ++i)
        still[i] = {a.picObjBitmaps[i].width(), a.picObjBitmaps[i].height()};
    for (std::size_t i = 0; i < moving.size(); ++i)
        moving[i] = {a.movingObjBitmaps[i].width(), a.movingObjBitmaps[i].height()};
    // A slot may hold no picture; its entry then keeps the array's initial value.
    for (std::size_t i = 0; i < wood.size(); ++i)
        if (a.MuKuaiPictures[i]) wood[i] = {a.MuKuaiPictures[i]->width(), a.MuKuaiPictures[i]->height()};
    return scene_extent(scene, ExtentPictures{still, moving, wood});
}

void TForm1::ViewResize(int width, int height) {
    viewWidth = std::max(0, width);
    viewHeight = std::max(0, height);
    const SceneFit was = fit;
    fit = fit_scene(viewWidth, viewHeight, fitToView ? sceneSize : std::nullopt);
    // A new scale over the same canvas size needs no repaint of the scene, since the host scales
    // the pixels.
    if (fit.canvasWidth != canvas.width() || fit.canvasHeight != canvas.height() || imageWidth != fit.canvasWidth ||
        imageHeight != fit.canvasHeight)
        FormResize(fit.canvasWidth, fit.canvasHeight);
    else if (helpShown && (fit.width != was.width || fit.height != was.height))
        redraw();  // the help's text at the new scale
    host.view_changed();
}

void TForm1::StartUp() {
    helpShown = false;
    heldButtons = 0;
    const IntendedSize intended = intended_scene_size(exePath);
    sceneSize = intended.size;
    // Not shown yet: the resize only sizes the canvas, FormShow draws it.
    scene.sceneShown = 0;
    ViewResize(viewWidth, viewHeight);
    FormShow();
    // Without a declared size, the loaded pictures may reach further.
    if (!intended.declared) {
        sceneSize = loaded_scene_extent();
        ViewResize(viewWidth, viewHeight);
    }
    host.set_title(window_title(scene, settings));
}

bool TForm1::ViewMouseDown(MouseButton button, int x, int y) {
    if (helpShown) {
        // The press that closes the help goes nowhere else.
        hide_help();
        return false;
    }
    // The right and bottom edges are exclusive: left 10 and width 100 take x from 10 to 109.
    if (x < fit.left || y < fit.top || x >= fit.left + fit.width || y >= fit.top + fit.height) return false;
    // Set before the handler runs, so that a ViewMouseLost called during it clears this bit too.
    heldButtons |= bit(button);
    int cx = 0, cy = 0;
    fit.to_canvas(x, y, cx, cy);
    Image1MouseDown(button, cx, cy);
    return true;
}

void TForm1::ViewMouseMove(int x, int y) {
    const bool over = x >= fit.left && y >= fit.top && x < fit.left + fit.width && y < fit.top + fit.height;
    if (helpShown || (!over && heldButtons == 0)) return;
    int cx = 0, cy = 0;
    fit.to_canvas(x, y, cx, cy);
    Image1MouseMove(cx, cy);
}

void TForm1::ViewMouseUp(MouseButton button, int x, int y) {
    // Drops a release whose press missed the scene, closed the help or was cleared by
    // ViewMouseLost.
    if (!(heldButtons & bit(button))) return;
    heldButtons &= ~bit(button);
    int cx = 0, cy = 0;
    fit.to_canvas(x, y, cx, cy);
    Image1MouseUp(button, cx, cy);
}

Rect TForm1::view_rect(const Rect& r) const {
    // An empty rectangle stays empty instead of being widened by the margin below.
    if (r.right <= r.left || r.bottom <= r.top) return Rect{};
    int left = 0, top = 0, right = 0, bottom = 0;
    fit.to_view(r.left, r.top, left, top);
    fit.to_view(r.right, r.bottom, right, bottom);
    const int reach = fit.whole ? 0 : 1;
    return Rect{left - reach, top - reach, right + reach, bottom + reach};
}

bool TForm1::Tick() {
    if (!timerEnabled || inTick) return false;
    inTick = true;
    if (helpShown) {
        // The help holds the experiment as a box does: the shown times
        // stand still and nothing is stepped or redrawn under it.
        const std::int32_t keep = scene.runAllowed;
        scene.runAllowed = 0;
        Timer1Timer();
        // Puts back the value from before the tick, whatever the tick itself left there.
        scene.runAllowed = keep;
    } else {
        Timer1Timer();
    }
    inTick = false;
    return true;
}

void TForm1::ControlHint(const char* text) {
    if (!text) {
        // DisplayHint isn't called here, so runAllowed stays as the last hint left it.
        lastHint.reset();
        return;
    }
    if (lastHint && *lastHint == text) return;
    lastHint = text;
    DisplayHint(text);
}
