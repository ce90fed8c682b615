#pragma once
#include <string_view>

#include "platform/canvas.h"

class Bitmap;

// The size of a string's box in a font: the advance width, the cell height
// (ascent + descent, whatever the text) and the ascent.
struct TextExtent {
    int width = 0;
    int height = 0;
    int ascent = 0;
};

// The text seam: each host draws text with the fonts its pupils have. The
// canvas keeps GDI's box rules (background, bounds) and asks the engine only
// for sizes and glyphs.
class TextEngine {
public:
    virtual ~TextEngine() = default;
    virtual TextExtent measure(const FontState& font, std::string_view utf8) = 0;
    // Glyphs only, in font.color, with the cell's top-left at (x, y); clipped
    // to the bitmap.
    virtual void draw(Bitmap& target, const FontState& font, int x, int y,
                      std::string_view utf8) = 0;
    // A box that every pixel draw() may touch for this text at (x, y) lies
    // in: a redraw repaints a changed text by it. It moves with (x, y). The
    // default allows a whole cell height of overhang on every side.
    //
    // The canvas keeps the sizes and boxes of the texts it drew last, so an
    // engine must answer the same for the same font and text.
    virtual Rect ink_box(const FontState& font, std::string_view utf8, int x, int y);
};

// The engine the process draws text with, installed by the host at start-up
// and living until exit. Without one, text draws nothing and measures 0.
void install_text_engine(TextEngine* engine);
TextEngine* text_engine();
