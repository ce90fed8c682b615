#include "heat/thermometer.h"

#include <cmath>
#include <string>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/number_format.h"
#include "document/scene.h"
#include "document/vessels.h"

bool bulb_in(const ShaoBeiRecord& b, int x, int bulbY) {
    const VesselShape& v = vessel::beaker;
    return b.state != 2 && b.x + v.bulbLeft < x && x < b.x + v.bulbRight &&
           b.y + v.bulbBottom - b.liquidMass < bulbY && bulbY < b.y + v.bulbBottom;
}

namespace {

// The reading closes this share of its gap to the true temperature per tick.
constexpr double kFollow = 0.07;

}  // namespace

// Thermometer step. reading' = reading + (T - reading) * 0.07 per tick,
// T being the temperature of the first upright beaker whose liquid holds the
// bulb, or the ambient temperature.
void step_thermometers(Scene& s) {
    const int n = used_count(s.WenDuJi);
    const int beakers = used_count(s.ShaoBei);
    for (int i = 0; i < n; ++i) {
        WenDuJiRecord& t = s.WenDuJi[i];
        const float old = t.reading;
        float target = s.ambientTemperature;
        for (int j = 0; j < beakers; ++j) {
            if (bulb_in(s.ShaoBei[j], t.x, t.y + kBulbBelow)) {
                target = s.ShaoBei[j].temperature;
                break;
            }
        }
        t.reading = float(t.reading + (target - t.reading) * kFollow);
        if (std::fabs(old - t.reading) > 0.01) s.sceneChanged = 1;
    }
}

namespace {

// The scale shows -45..125 in the scene and -20..100 while carried; the
// clamped value is what the thermometer reads from then on, and a NaN reads
// the ambient temperature.
void clamp_reading(WenDuJiRecord& t, float ambient, bool alone) {
    const float lo = alone ? -20.0f : -45.0f;
    const float hi = alone ? 100.0f : 125.0f;
    if (std::isnan(t.reading)) t.reading = ambient;
    if (t.reading < lo) t.reading = lo;
    if (t.reading > hi) t.reading = hi;
}

// The frame step has clamped the reading to the scale drawn here.
void draw_thermometer(DrawContext& ctx, const WenDuJiRecord& t, bool alone) {
    Canvas& c = ctx.canvas.canvas();
    if (ctx.assets.WenDuJiPicture) c.draw(bounds(t).left, bounds(t).top, *ctx.assets.WenDuJiPicture);

    const int labelRow = to_px(t.y + 77 - (t.reading * 2 - 0.5));
    const int columnTop = alone ? to_px(t.y + 77 - t.reading * 2) : labelRow;
    c.penColor = color::Red;
    c.penWidth = 1;
    c.move_to(t.x, t.y + 170);
    c.line_to(t.x, columnTop);

    c.brushStyle = BrushStyle::Solid;
    c.brushColor = 0x0064FAFA;  // pale yellow behind the text
    c.font.name = "Arial";
    c.font.set_height(-12);
    c.font.color = 0x00800000;  // navy
    c.font.style = 0;
    c.text_out(t.x + 7, labelRow, format_3g(t.reading) + "℃");
}

}  // namespace

void advance_WenDuJi(VisualContext& v, int skip, int only) {
    Scene& s = v.scene;
    // A thermometer named by `only` is carried (its own scale) and shown only while in use.
    for_drawn_slots(s.WenDuJi, skip, only, [&](int i) {
        if (used(s.WenDuJi[i])) clamp_reading(s.WenDuJi[i], s.ambientTemperature, only != -1);
    });
}

void draw_WenDuJi(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    for_drawn_slots(s.WenDuJi, skip, only, [&](int i) {
        ctx.object(i);
        if (used(s.WenDuJi[i])) draw_thermometer(ctx, s.WenDuJi[i], only != -1);
    });

    if (const int i = framed_slot(s, kind::Thermometer, skip); i >= 0 && used(s.WenDuJi[i])) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.WenDuJi[i]), FramePen::Thin);
    }
}
