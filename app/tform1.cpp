#include "app/tform1.h"

TForm1::TForm1(Platform& p, WindowHost& h) : platform(p), host(h) {}

DrawContext TForm1::draw_context() {
    return DrawContext{scene, assets, canvas, platform, int(backgroundColor)};
}

void TForm1::FormCreate() {}
void TForm1::FormResize(int w, int h) {
    imageWidth = w;
    imageHeight = h;
}
void TForm1::FormClose() { host.exit_process(1); }
void TForm1::DisplayHint(std::string_view) {}
void TForm1::flush_messages() {
    for (auto& m : scene.pendingMessages) platform.message(m);
    scene.pendingMessages.clear();
}
