#include "scene/annotations.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iconv.h>
#include <string>
#include <string_view>

#include "render/assets.h"
#include "render/draw_context.h"
#include "document/scene.h"

namespace {

// GBK bytes as the canvas's UTF-8. A byte sequence that is not GBK shows as
// U+FFFD and decoding goes on after it, so one bad byte costs one character
// rather than the line.
class GbkDecoder {
public:
    GbkDecoder() : cd_(iconv_open("UTF-8", "GBK")) {}
    ~GbkDecoder() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    GbkDecoder(const GbkDecoder&) = delete;
    GbkDecoder& operator=(const GbkDecoder&) = delete;

    void decode(std::string_view in, std::string& out) {
        out.clear();
        if (cd_ == iconv_t(-1)) {
            for (char ch : in) out += (static_cast<unsigned char>(ch) < 0x80) ? ch : '?';
            return;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buf[256];
        while (left > 0) {
            char* dst = buf;
            std::size_t room = sizeof buf;
            const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, std::size_t(dst - buf));
            if (r != std::size_t(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ, or EINVAL for a lead byte at the end.
            out += "\xEF\xBF\xBD";
            ++src;
            --left;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t cd_;
};

// Decoded texts of one annotation slot, kept while the stored bytes stay the
// same, so that a redraw does not convert every line again.
struct DecodedSlot {
    std::string fontNameGbk, fontName;
    std::vector<std::string> linesGbk, lines;
};

const DecodedSlot& decoded(int slot, const ZhuShiRecord& z) {
    static GbkDecoder& decoder = *new GbkDecoder;
    static auto& cache = *new std::array<DecodedSlot, kAnnotationSlots>;
    DecodedSlot& d = cache[std::size_t(slot)];
    if (d.fontNameGbk != z.fontName) {
        d.fontNameGbk = z.fontName;
        decoder.decode(z.fontName, d.fontName);
    }
    if (d.linesGbk != z.lines) {
        d.linesGbk = z.lines;
        d.lines.resize(z.lines.size());
        for (std::size_t j = 0; j < z.lines.size(); ++j) decoder.decode(z.lines[j], d.lines[j]);
    }
    return d;
}

}  // namespace

void Draw_zhu_shi_s(DrawContext& ctx) {
    Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    c.brushStyle = BrushStyle::Clear;
    for (int i = 0; i < kAnnotationScan && s.zhu_shi[i].used != 0; ++i) {
        const ZhuShiRecord& z = s.zhu_shi[i];
        const DecodedSlot& d = decoded(i, z);
        // The size comes after the height and replaces it: the glyphs follow
        // fontSize, fontHeight only spaces the lines.
        c.font.charset = z.charset;
        c.font.color = Color(z.color);
        c.font.set_height(z.fontHeight);
        c.font.pitch = z.pitch;
        c.font.set_size(z.fontSize);
        c.font.style = z.fontStyle;
        c.font.name = d.fontName;
        for (std::size_t j = 0; j < d.lines.size(); ++j) {
            const double dy = std::fabs(double(z.fontHeight) * 1.1 * double(j));
            c.text_out(z.x, to_px(dy + z.y), d.lines[j]);
        }
        if (s.selKind == kind::Annotation && s.selIndex == i) {
            c.brushStyle = BrushStyle::Clear;
            c.penColor = color::Red;
            c.penWidth = 1;
            c.rectangle(z.x, z.y, z.x + z.width, z.y + z.height);
        }
    }
}
