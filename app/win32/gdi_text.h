#pragma once
#include <string>
#include <vector>

#include "platform/canvas.h"

// The text engine of the Windows player: GDI with the document's font
// names, heights, styles, pitch and character set, as the drawings were
// made for. Installed once at start-up.
void install_gdi_text();

// The texts drawn into the frame on the screen, for the test report: the
// cell's top-left and size as measured, the font and the text.
struct DrawnText {
    int x = 0, y = 0, width = 0, height = 0;
    FontState font;
    std::string text;
};
// Recording starts when asked for; each shown frame takes over the texts
// drawn since the frame before (when there are any).
void record_gdi_texts(bool on);
void gdi_frame_shown();
const std::vector<DrawnText>& gdi_frame_texts();
