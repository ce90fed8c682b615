#include "mechanics/barometer.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/number_format.h"
#include "document/scene.h"


// The mercury column stands as many centimetres high as the air pressure in
// cmHg; one pixel is one centimetre on the screen.
void step_barometer(Scene& s) {
    if (s.QiYaJi.used == 1) s.QiYaJi.columnCm = s.atmosphericPressure;
}

void draw_QiYaJi(DrawContext& ctx, int skip, int /*only*/) {
    const Scene& s = ctx.scene;
    const QiYaJiRecord& b = s.QiYaJi;
    Canvas& c = ctx.canvas.canvas();
    if (b.used == 1 && skip == -1) {
        const int top = to_px(b.y - double(b.columnCm));
        const auto& pics = ctx.assets.QiYaJiPictures;
        if (pics[1]) c.draw(b.x - 3, top, *pics[1]);
        if (pics[0]) c.draw(bounds(b).left, bounds(b).top, *pics[0]);

        c.brushColor = color::rgb(230, 230, 230);
        c.brushStyle = BrushStyle::Solid;
        c.font.name = "Arial";
        c.font.set_height(-12);
        c.font.style = 0;
        c.font.color = 0x00800000;  // navy
        c.text_out(b.x + 5, top, format_3g(b.columnCm) + "cm");
    }

    if (is_framed(s, kind::Barometer, skip)) draw_selection_frame(ctx, bounds(b), FramePen::AsLeft);
}
