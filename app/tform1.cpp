#include "app/tform1.h"

#include <utility>
#include <vector>

TForm1::TForm1(Platform& p, WindowHost& h) : platform(p), host(h) {}

DrawContext TForm1::draw_context() { return DrawContext{scene, assets, canvas, int(backgroundColor)}; }

VisualContext TForm1::visual_context() {
    return VisualContext{scene, assets, platform, canvas.width(), canvas.height()};
}

void TForm1::FormCreate() {
    documentFileName.clear();
    // The hint handler is installed by the window toolkit side (it forwards
    // every hint change to DisplayHint).
    scene.runAllowed = 1;
    for (auto& note : scene.zhu_shi) note.lines.clear();
}

void TForm1::FormResize(int w, int h) {
    imageWidth = w;
    imageHeight = h;
    canvas.set_size(w, h);
    note_changed(Rect{0, 0, canvas.width(), canvas.height()});
    // Before start-up has finished there is no scene to draw yet.
    if (scene.sceneShown == 1) redraw();
}

void TForm1::FormClose() {
    scene.runAllowed = 0;
    // The process ends at once, without destructors.
    extractFolder.leave();
    host.exit_process(1);
}

void TForm1::DisplayHint(std::string_view hint) {
    // The long part of a hint is what follows the first '|'.
    if (auto bar = hint.find('|'); bar != std::string_view::npos) hint.remove_prefix(bar + 1);
    if (hint.substr(0, 4) == "menu")
        scene.runAllowed = 0;
    else if (scene.sceneShown == 1)
        scene.runAllowed = 1;
}

void TForm1::flush_messages() {
    // A modal box runs a nested event loop in which handlers may queue more
    // messages; take the batch out first so the list is never walked while
    // it grows; whatever arrives meanwhile is shown after the batch.
    while (!scene.pendingMessages.empty()) {
        std::vector<std::string> batch;
        batch.swap(scene.pendingMessages);
        for (const auto& m : batch) show_message(m);
    }
}

void TForm1::show_message(std::string_view text) { platform.message(in_language(text, scene.language)); }
