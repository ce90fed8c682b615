#include "platform/text.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <array>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/paint_log.h"
#include "platform/region.h"
#include "platform/thread_local.h"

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

// The texts measured last: a redraw measures the same few strings on every
// frame (twice when it logs first), and shaping them is not free. What the
// engine says follows from the face, height, style, charset and pitch and
// the text; the ink box moves with the text's position.
struct MeasuredText {
    TextEngine* engine = nullptr;
    std::string face;
    int height = 0;
    int style = 0;
    int charset = 0;
    int pitch = 0;
    std::string text;
    TextExtent extent;
    Rect ink;  // for the text at (0, 0)
    std::uint64_t used = 0;
};

const MeasuredText& measured(const FontState& font, std::string_view utf8) {
    static LAB_THREAD_LOCAL std::array<MeasuredText, 64> cache;
    static LAB_THREAD_LOCAL std::uint64_t clock = 0;
    MeasuredText* oldest = &cache[0];
    for (MeasuredText& m : cache) {
        if (m.engine == g_engine && m.height == font.height && m.style == font.style && m.charset == font.charset &&
            m.pitch == font.pitch && m.face == font.name && m.text == utf8) {
            m.used = ++clock;
            return m;
        }
        if (m.used < oldest->used) oldest = &m;
    }
    MeasuredText& m = *oldest;
    m.engine = g_engine;
    m.face = font.name;
    m.height = font.height;
    m.style = font.style;
    m.charset = font.charset;
    m.pitch = font.pitch;
    m.text.assign(utf8);
    m.extent = g_engine->measure(font, utf8);
    m.ink = g_engine->ink_box(font, utf8, 0, 0);
    m.used = ++clock;
    return m;
}

}  // namespace

void install_text_engine(TextEngine* engine) { g_engine = engine; }

TextEngine* text_engine() { return g_engine; }

int FontState::size() const { return -mul_div(height, 72, 96); }

void FontState::set_size(int points) { height = -mul_div(points, 96, 72); }

Rect TextEngine::ink_box(const FontState& font, std::string_view utf8, int x, int y) {
    const TextExtent e = measure(font, utf8);
    return Rect{x - e.height, y - e.height, x + e.width + e.height, y + 2 * e.height};
}

void Canvas::text_out(int x, int y, std::string_view utf8) {
    if (bmp_ == nullptr || bmp_->empty() || utf8.empty() || g_engine == nullptr) return;
    const MeasuredText& m = measured(font, utf8);
    const TextExtent box = m.extent;
    // Nothing of the box on the bitmap (this also keeps x + width in range).
    if (x >= bmp_->width() || y >= bmp_->height() || std::int64_t(x) + box.width <= 0 ||
        std::int64_t(y) + box.height <= 0)
        return;
    const Rect back{x, y, x + box.width, y + box.height};
    const Rect canvasBox{0, 0, bmp_->width(), bmp_->height()};
    const Rect ink = intersected(Rect{int(std::int64_t(x) + m.ink.left), int(std::int64_t(y) + m.ink.top),
                                      int(std::int64_t(x) + m.ink.right), int(std::int64_t(y) + m.ink.bottom)},
                                 canvasBox);
    const bool solid = brushStyle == BrushStyle::Solid;
    if (log_ != nullptr || touched_ != nullptr) {
        PaintHash h;
        h.add(0x54455854);  // the text call's tag
        h.add(std::uint64_t(std::uint32_t(x)) << 32 | std::uint32_t(y));
        h.add_bytes(utf8.data(), utf8.size());
        h.add_bytes(font.name.data(), font.name.size());
        h.add(std::uint64_t(std::uint32_t(font.charset)) << 32 | font.color);
        h.add(std::uint64_t(std::uint32_t(font.height)) << 32 | std::uint32_t(font.pitch));
        h.add(std::uint64_t(std::uint32_t(font.style)) << 32 | std::uint32_t(solid));
        h.add(solid ? brushColor : 0);
        const Rect painted = solid ? united(ink, intersected(back, canvasBox)) : ink;
        if (!logged(painted, h.h)) return;
    }
    if (solid) {
        // One call in the log: the background is part of the text's.
        PaintLog* log = log_;
        Rect* touched = touched_;
        log_ = nullptr;
        touched_ = nullptr;
        fill_rect(back, brushColor);
        log_ = log;
        touched_ = touched;
    }
    const bool clipped = clip_ != nullptr && clip_->sealed() && clip_->width() == bmp_->width() &&
                         clip_->height() == bmp_->height();
    if (clipped && !clip_->covers(ink)) {
        if (clip_->meets(ink)) text_through_scratch(x, y, utf8, ink);
        return;
    }
    g_engine->draw(*bmp_, font, x, y, utf8);
}

// The glyphs are drawn on a copy of the pixels under them and only the
// clipped ones are copied back, so that every glyph pixel inside the clip
// comes out as drawn straight onto the canvas.
void Canvas::text_through_scratch(int x, int y, std::string_view utf8, const Rect& ink) {
    if (!textScratch_) textScratch_ = std::make_unique<Bitmap>();
    Bitmap& t = *textScratch_;
    const int w = ink.width(), h = ink.height();
    // Grown only, so that redraws stop allocating once the texts are known.
    if (t.width() < w || t.height() < h) t.set_size(std::max(t.width(), w), std::max(t.height(), h));
    const Bitmap& from = *bmp_;
    for (int r = 0; r < h; ++r)
        std::memcpy(t.row(r), from.row(ink.top + r) + ink.left, std::size_t(w) * sizeof(std::uint32_t));
    g_engine->draw(t, font, x - ink.left, y - ink.top, utf8);
    const Bitmap& glyphs = t;
    for (int r = 0; r < h; ++r) {
        const int cy = ink.top + r;
        std::uint32_t* to = bmp_->row(cy);
        const std::uint32_t* src = glyphs.row(r);
        for (const TileRegion::Run& run : clip_->runs(cy)) {
            const int a = std::max(run.x0, ink.left);
            const int b = std::min(run.x1, ink.right);
            if (a < b) std::memcpy(to + a, src + (a - ink.left), std::size_t(b - a) * sizeof(std::uint32_t));
        }
    }
}

int Canvas::text_width(std::string_view utf8) {
    if (utf8.empty() || g_engine == nullptr) return 0;
    return measured(font, utf8).extent.width;
}

int Canvas::text_height(std::string_view /*utf8*/) {
    // GDI's extent height is the cell height whatever the text.
    if (g_engine == nullptr) return 0;
    return measured(font, {}).extent.height;
}
