#include "app/win32/gdi_text.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/text.h"
#include "platform/utf16_win32.h"

// Glyphs are drawn by GDI itself onto a copy of the pixels under the text
// and copied back, so that whatever smoothing the system gives its text
// (ClearType, grey, none) blends with the scene as it does in any program.

namespace {

struct FontEntry {
    std::string name;
    int height = 0, style = 0, charset = 0, pitch = 0;
    HFONT font = nullptr;
    TEXTMETRICW metrics{};
};

// The pitch as the document stores it (default, variable, fixed) in GDI's terms.
BYTE gdi_pitch(int pitch) { return pitch == 1 ? VARIABLE_PITCH : pitch == 2 ? FIXED_PITCH : DEFAULT_PITCH; }

class GdiText final : public TextEngine {
public:
    GdiText() : dc_(CreateCompatibleDC(nullptr)) { SetBkMode(dc_, TRANSPARENT); }

    TextExtent measure(const FontState& font, std::string_view utf8) override {
        const FontEntry& fe = resolve(font);
        TextExtent e;
        e.height = int(fe.metrics.tmHeight);
        e.ascent = int(fe.metrics.tmAscent);
        if (!utf8.empty()) {
            const std::wstring w = widen(utf8);
            SIZE size{};
            if (GetTextExtentPoint32W(dc_, w.c_str(), int(w.size()), &size)) e.width = int(size.cx);
        }
        return e;
    }

    void draw(Bitmap& target, const FontState& font, int x, int y, std::string_view utf8) override {
        if (target.empty() || utf8.empty()) return;
        const TextExtent e = measure(font, utf8);
        if (recording) pending.push_back({x, y, e.width, e.height, font, std::string(utf8)});
        // Room for what italics and overhanging glyphs draw outside the cell.
        const int pad = std::max(2, e.height / 2);
        const int left = std::max(0, x - pad), top = std::max(0, y - pad);
        const int right = std::min(target.width(), x + e.width + pad);
        const int bottom = std::min(target.height(), y + e.height + pad);
        if (right <= left || bottom <= top) return;
        const int w = right - left, h = bottom - top;
        if (!ensure_surface(w, h)) return;
        for (int j = 0; j < h; ++j)
            std::memcpy(bits_ + std::size_t(j) * std::size_t(surfaceW_), target.row(top + j) + left,
                        std::size_t(w) * 4);
        SetTextColor(dc_, COLORREF(font.color & 0xFFFFFF));  // 0x00BBGGRR, as GDI has it
        SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const std::wstring text = widen(utf8);
        TextOutW(dc_, x - left, y - top, text.c_str(), int(text.size()));
        GdiFlush();
        // GDI leaves the fourth byte as it likes; ours is always 0xFF.
        for (int j = 0; j < h; ++j) {
            const std::uint32_t* src = bits_ + std::size_t(j) * std::size_t(surfaceW_);
            std::uint32_t* dst = target.row(top + j) + left;
            for (int i = 0; i < w; ++i) dst[i] = src[i] | 0xFF000000u;
        }
    }

    bool recording = false;
    std::vector<DrawnText> pending, frame;

private:
    // The cached font for a font state, selected into the drawing context.
    const FontEntry& resolve(const FontState& fs) {
        for (FontEntry& e : cache_)
            if (e.font && e.height == fs.height && e.style == fs.style && e.charset == fs.charset &&
                e.pitch == fs.pitch && e.name == fs.name)
                return select(e);
        FontEntry& e = cache_[next_];
        next_ = (next_ + 1) % cache_.size();
        if (e.font) {
            SelectObject(dc_, GetStockObject(SYSTEM_FONT));
            selected_ = nullptr;
            DeleteObject(e.font);
        }
        LOGFONTW lf{};
        lf.lfHeight = fs.height;  // GDI's own sign rule: negative the character height, positive the cell's
        lf.lfWeight = (fs.style & 1) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (fs.style & 2) ? TRUE : FALSE;
        lf.lfUnderline = (fs.style & 4) ? TRUE : FALSE;
        lf.lfStrikeOut = (fs.style & 8) ? TRUE : FALSE;
        lf.lfCharSet = BYTE(fs.charset);
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfPitchAndFamily = gdi_pitch(fs.pitch);
        const std::wstring face = widen(fs.name);
        wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        e.name = fs.name;
        e.height = fs.height;
        e.style = fs.style;
        e.charset = fs.charset;
        e.pitch = fs.pitch;
        e.font = CreateFontIndirectW(&lf);
        select(e);
        GetTextMetricsW(dc_, &e.metrics);
        return e;
    }

    const FontEntry& select(const FontEntry& e) {
        if (selected_ != e.font) {
            SelectObject(dc_, e.font);
            selected_ = e.font;
        }
        return e;
    }

    // A top-down 32-bit surface of at least w x h pixels in the context.
    bool ensure_surface(int w, int h) {
        if (surface_ && w <= surfaceW_ && h <= surfaceH_) return true;
        const int nw = std::max(w, surfaceW_), nh = std::max(h, surfaceH_);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = nw;
        bi.bmiHeader.biHeight = -nh;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP made = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!made) return false;
        HGDIOBJ old = SelectObject(dc_, made);
        if (surface_) DeleteObject(old);
        surface_ = made;
        bits_ = static_cast<std::uint32_t*>(bits);
        surfaceW_ = nw;
        surfaceH_ = nh;
        return true;
    }

    HDC dc_;
    HBITMAP surface_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    std::array<FontEntry, 8> cache_;
    std::size_t next_ = 0;
    HFONT selected_ = nullptr;
};

GdiText& engine() {
    static GdiText& e = *new GdiText;  // never destroyed: the process ends without destructors
    return e;
}

}  // namespace

void install_gdi_text() { install_text_engine(&engine()); }

void record_gdi_texts(bool on) { engine().recording = on; }

void gdi_frame_shown() {
    GdiText& e = engine();
    if (e.pending.empty()) return;
    e.frame = std::move(e.pending);
    e.pending.clear();
}

const std::vector<DrawnText>& gdi_frame_texts() { return engine().frame; }
