#include "app/web/web_text.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/text.h"

// page.js measures and rasterises the text with a 2D canvas; the glyphs come
// back as coverage (0..255 per pixel) and are blended here in the font's
// colour, so that the canvas stays ours and only the glyph shapes are the
// browser's.
EM_JS(void, js_measure_text, (const char* face, int height, int style, const char* text, int* out), {
    const m = Module.labHost.measureText(UTF8ToString(face), height, style, UTF8ToString(text));
    HEAP32[out >> 2] = m[0];
    HEAP32[(out >> 2) + 1] = m[1];
    HEAP32[(out >> 2) + 2] = m[2];
});
// Writes the coverage of the text's cell (w x h, the cell's top-left at the
// buffer's (pad, pad)) into `coverage`, of (w + 2 pad) x (h + 2 pad) bytes.
EM_JS(void, js_raster_text, (const char* face, int height, int style, const char* text, int w, int h, int pad,
                             std::uint8_t* coverage),
      { Module.labHost.rasterText(UTF8ToString(face), height, style, UTF8ToString(text), w, h, pad, coverage); });
EM_JS(void, js_text_box, (int x, int y, int w, int h, const char* text),
      { Module.labHost.textBox(x, y, w, h, UTF8ToString(text)); });

namespace {

class WebText final : public TextEngine {
public:
    TextExtent measure(const FontState& font, std::string_view utf8) override {
        const std::string text(utf8);
        int out[3] = {0, 0, 0};
        js_measure_text(font.name.c_str(), font.height, font.style, text.c_str(), out);
        return TextExtent{out[0], out[1], out[2]};
    }

    void draw(Bitmap& target, const FontState& font, int x, int y, std::string_view utf8) override {
        if (target.empty() || utf8.empty()) return;
        const TextExtent e = measure(font, utf8);
        // Room for what italics and wide glyphs draw outside the cell.
        const int pad = std::max(2, e.height / 2);
        const int bw = e.width + 2 * pad, bh = e.height + 2 * pad;
        if (e.width <= 0 || e.height <= 0) return;
        coverage_.assign(std::size_t(bw) * std::size_t(bh), 0);
        const std::string text(utf8);
        js_raster_text(font.name.c_str(), font.height, font.style, text.c_str(), e.width, e.height, pad,
                       coverage_.data());
        js_text_box(x, y, e.width, e.height, text.c_str());
        const std::uint32_t r = std::uint32_t(color::red(font.color));
        const std::uint32_t g = std::uint32_t(color::green(font.color));
        const std::uint32_t b = std::uint32_t(color::blue(font.color));
        for (int j = 0; j < bh; ++j) {
            const int ty = y - pad + j;
            if (ty < 0 || ty >= target.height()) continue;
            std::uint32_t* row = target.row(ty);
            const std::uint8_t* cov = coverage_.data() + std::size_t(j) * std::size_t(bw);
            for (int i = 0; i < bw; ++i) {
                const std::uint32_t a = cov[i];
                const int tx = x - pad + i;
                if (a == 0 || tx < 0 || tx >= target.width()) continue;
                const std::uint32_t p = row[tx];
                auto mix = [a](std::uint32_t fg, std::uint32_t bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
                row[tx] = 0xFF000000u | (mix(r, (p >> 16) & 0xFF) << 16) | (mix(g, (p >> 8) & 0xFF) << 8) |
                          mix(b, p & 0xFF);
            }
        }
    }

private:
    std::vector<std::uint8_t> coverage_;
};

}  // namespace

void install_web_text() {
    static WebText engine;
    install_text_engine(&engine);
}
