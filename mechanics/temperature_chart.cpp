#include "mechanics/temperature_chart.h"

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "platform/platform.h"

#include <algorithm>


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
        const double along = (double(k.nowClock) - k.startClock) / k.durationMs * 200 + 22;
        Assets::ChartDots dots;
        dots.count = 0;
        for (int i = 0; i < kScanSlots && used(s.WenDuJi[i]); ++i) {
            dots.at[std::size_t(i)] = Point{to_px(along), to_px(216 - 2 * double(s.WenDuJi[i].reading))};
            dots.colour[std::size_t(i)] = Color(k.traceColor[i]);
            dots.count = i + 1;
        }
        // Painting the last frame's dots again over the card as they left it
        // changes nothing; leaving it be keeps the card's generation, so the
        // chart is not repainted on the scene.
        Assets::ChartDots& last = v.assets.chartDots;
        const bool same = last.count == dots.count && last.cardId == card->id() &&
                          last.cardGeneration == card->generation() &&
                          std::equal(dots.at.begin(), dots.at.begin() + dots.count, last.at.begin(),
                                     [](Point a, Point b) { return a.x == b.x && a.y == b.y; }) &&
                          std::equal(dots.colour.begin(), dots.colour.begin() + dots.count, last.colour.begin());
        if (!same) {
            Canvas& cc = card->canvas();
            for (int i = 0; i < dots.count; ++i) {
                const Point p = dots.at[std::size_t(i)];
                cc.penColor = dots.colour[std::size_t(i)];
                cc.penWidth = 2;
                cc.move_to(p.x, p.y);
                cc.line_to(p.x, p.y);
            }
            dots.cardId = card->id();
            dots.cardGeneration = card->generation();
            last = dots;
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
