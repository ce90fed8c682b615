#include "platform/text.h"

#include <cstdint>
#include <cstdlib>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace {

TextEngine* g_engine = nullptr;

// GDI's MulDiv: the product in 64 bits, rounded half away from zero.
int mul_div(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t p = std::int64_t(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const std::int64_t ap = std::llabs(p);
    const std::int64_t ac = std::llabs(std::int64_t(c));
    const std::int64_t q = (ap + ac / 2) / ac;
    return int(negative ? -q : q);
}

}  // namespace

void install_text_engine(TextEngine* engine) { g_engine = engine; }

TextEngine* text_engine() { return g_engine; }

int FontState::size() const { return -mul_div(height, 72, 96); }

void FontState::set_size(int points) { height = -mul_div(points, 96, 72); }

void Canvas::text_out(int x, int y, std::string_view utf8) {
    if (bmp_ == nullptr || bmp_->empty() || utf8.empty() || g_engine == nullptr) return;
    const TextExtent box = g_engine->measure(font, utf8);
    // Nothing of the box on the bitmap (this also keeps x + width in range).
    if (x >= bmp_->width() || y >= bmp_->height() || std::int64_t(x) + box.width <= 0 ||
        std::int64_t(y) + box.height <= 0)
        return;
    if (brushStyle == BrushStyle::Solid) fill_rect(Rect{x, y, x + box.width, y + box.height}, brushColor);
    g_engine->draw(*bmp_, font, x, y, utf8);
}

int Canvas::text_width(std::string_view utf8) {
    if (utf8.empty() || g_engine == nullptr) return 0;
    return g_engine->measure(font, utf8).width;
}

int Canvas::text_height(std::string_view /*utf8*/) {
    // GDI's extent height is the cell height whatever the text.
    if (g_engine == nullptr) return 0;
    return g_engine->measure(font, {}).height;
}
