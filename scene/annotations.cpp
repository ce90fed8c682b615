#include "scene/annotations.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "platform/gbk.h"

namespace {

// Decoded texts of one annotation slot, kept while the stored bytes stay the
// same, so that a redraw does not convert every line again.
struct DecodedSlot {
    std::string fontNameGbk, fontName;
    std::vector<std::string> linesGbk, lines;
};

const DecodedSlot& decoded(int slot, const ZhuShiRecord& z) {
    static auto& cache = *new std::array<DecodedSlot, kAnnotationSlots>;
    DecodedSlot& d = cache[std::size_t(slot)];
    if (d.fontNameGbk != z.fontName) {
        d.fontNameGbk = z.fontName;
        gbk_to_utf8(z.fontName, d.fontName);
    }
    if (d.linesGbk != z.lines) {
        d.linesGbk = z.lines;
        d.lines.resize(z.lines.size());
        for (std::size_t j = 0; j < z.lines.size(); ++j) gbk_to_utf8(z.lines[j], d.lines[j]);
    }
    return d;
}

}  // namespace

void Draw_zhu_shi_s(DrawContext& ctx) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    c.brushStyle = BrushStyle::Clear;
    const int framed = framed_slot(s, kind::Annotation, -1, kAnnotationSlots);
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
        if (i == framed) draw_selection_frame(ctx, bounds(z), FramePen::Thin);
    }
}
