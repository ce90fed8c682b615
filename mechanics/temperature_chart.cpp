#include "mechanics/temperature_chart.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "platform/platform.h"


// The card's axes: time 0..durationMs over x 22..222, temperature 0..100 degC
// over y 216..16. While recording, every frame the chart is drawn in leaves
// one dot per thermometer on the card itself, so the dots add up to the
// traces; the start and clear buttons bring back the unmarked copy.
void advance_wen_du_card(VisualContext& v, int skip, int /*only*/) {
    Scene& s = v.scene;
    WenDuCardRecord& k = s.wen_du_card;
    if (k.used != 1 || skip != -1) return;
    k.nowClock = v.platform.clock_ms();
    auto& card = v.assets.WenDuCardPicture;

    // A document's zero time span has no time axis: no dots then.
    if (k.startClock != 0 && card && k.durationMs != 0) {
        Canvas& cc = card->canvas();
        const double along = (double(k.nowClock) - k.startClock) / k.durationMs * 200 + 22;
        for (int i = 0; i < kScanSlots && used(s.WenDuJi[i]); ++i) {
            const int px = to_px(along);
            const int py = to_px(216 - 2 * double(s.WenDuJi[i].reading));
            cc.penColor = Color(k.traceColor[i]);
            cc.penWidth = 2;
            cc.move_to(px, py);
            cc.line_to(px, py);
        }
    }
}

void draw_wen_du_card(DrawContext& ctx, int skip, int /*only*/) {
    const Scene& s = ctx.scene;
    const WenDuCardRecord& k = s.wen_du_card;
    if (k.used != 1 || skip != -1) return;
    const auto& card = ctx.assets.WenDuCardPicture;

    Canvas& c = ctx.canvas.canvas();
    if (card) c.draw(bounds(k).left, bounds(k).top, *card);

    if (is_framed(s, kind::Chart, skip)) draw_selection_frame(ctx, bounds(k), FramePen::AsLeft);
}
