#include "mechanics/spring_scale.h"
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "render/selection_frame.h"
#include "document/scene.h"
#include "mechanics/hook_chain.h"
#include "platform/bitmap.h"

namespace {

// Fault sources of the scales' chain walks: one per scale slot.
constexpr int kFaultScale = 0x4D20;

// The scale's range: the hook stops 5.2 N down.
constexpr float kMaxReading = 5.2f;

}  // namespace

// After a load change (oscTime reset to 0) the reading swings about the new
// force F as a damped sine:
//   reading(t) = F + sin(t) x (F - startReading) x e^(-t/2),  t = 0, 1, 2, ... ticks
// until e^(-t/2) falls to 1e-5 (t = 24); then it is left alone until the next
// reset. A force that changes without a reset is not shown until then.
void step_spring_scales(Scene& s) {
    for (int i = 0; i < kScanSlots && s.TanHuangCheng[i].used != 0; ++i) {
        TanHuangChengRecord& sc = s.TanHuangCheng[i];
        const float old = sc.reading;
        double f = 0;
        if (sc.loadKind == kind::HookWeight)
            f = chain_force(s, sc.loadIndex, kind::SpringScale, i, kFaultScale + i);
        const double t = sc.oscTime;
        const double decay = std::exp(-t / 2);
        if (decay > 0.00001) {
            sc.reading = float(f + std::sin(t) * (f - double(sc.startReading)) * decay);
            sc.oscTime = sc.oscTime + 1;
        }
        // NaN compares false both ways: a document's NaN reading reads 0.
        if (!(sc.reading >= 0)) sc.reading = 0;
        if (sc.reading > kMaxReading) sc.reading = kMaxReading;
        if (std::fabs(old - sc.reading) > 0.01f) s.sceneChanged = 1;
    }
}

void draw_TanHuangCheng(DrawContext& ctx, int skip, int only) {
    const Scene& s = ctx.scene;
    Canvas& c = ctx.canvas.canvas();
    const auto& pics = ctx.assets.TanHuangChengPictures;
    auto draw_one = [&](int i) {
        const TanHuangChengRecord& sc = s.TanHuangCheng[i];
        const double r = sc.reading;
        if (pics[2]) c.draw(sc.x - 7, to_px(sc.y - 65 + 20 * r), *pics[2]);
        if (pics[0]) c.draw(bounds(sc).left, bounds(sc).top, *pics[0]);
        if (pics[1]) c.draw(sc.x - 9, to_px(sc.y - 46 + 20 * r), *pics[1]);
    };
    int drawn = 0;
    // Any negative `only` draws the table, not just -1.
    for_drawn_slots(s.TanHuangCheng, [](const TanHuangChengRecord& r) { return r.used != 0; }, skip,
                    only < 0 ? -1 : only, [&](int i) {
                        ctx.object(i);
                        draw_one(i);
                        ++drawn;
                    });
    // The frame goes over the last scale drawn.
    if (const int i = framed_slot(s, kind::SpringScale, skip); drawn > 0 && i >= 0) {
        ctx.object(i);
        draw_selection_frame(ctx, bounds(s.TanHuangCheng[i]), FramePen::AsLeft);
    }
}
