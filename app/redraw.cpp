#include "app/tform1.h"
#include "interaction/drag_draw.h"

// The canvas always has Image1's size (FormShow and FormResize keep it so),
// so the redraw and the grid measure the canvas itself.

void TForm1::redraw() {
    Canvas& c = canvas.canvas();
    c.penColor = backgroundColor;
    c.brushColor = backgroundColor;
    c.brushStyle = BrushStyle::Solid;
    if (!c.rectangle(0, 0, canvas.width(), canvas.height())) platform.message("API 调用不成功");

    draw_plan(full_scene_plan());
}

void TForm1::draw_plan(const DrawPlan& plan) {
    VisualContext v = visual_context();
    advance_visuals(v, plan, kind_advances());
    DrawContext ctx = draw_context();
    run_draw_plan(ctx, plan, kind_draws(), [this] { Draw_Wang_Ge(); });
    report_draw_faults(scene, ctx.faults);
}

void TForm1::Draw_Wang_Ge() {
    if (scene.gridOn != 1) return;
    constexpr int kPitch = 10;
    constexpr int kMaxLines = 200;
    const int w = canvas.width();
    const int h = canvas.height();
    Canvas& c = canvas.canvas();
    c.penColor = Color(0x00D7D7D7);
    c.penWidth = 1;
    for (int i = 0; kPitch * i <= w && i < kMaxLines; ++i) {
        c.move_to(kPitch * i, 0);
        c.line_to(kPitch * i, h);
    }
    for (int j = 0; kPitch * j <= h && j < kMaxLines; ++j) {
        c.move_to(0, kPitch * j);
        c.line_to(w, kPitch * j);
    }
}
