#include "heat/cup.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"
#include "heat/buoyancy.h"

using namespace buoyancy;

void draw_JiaoBei(DrawContext&, int, int) {}

// Cup level step: 2 ml per pixel; the block inside is not moved here (the
// block steps hold it). Liquid above the brim (148 px) is lost, a gram per
// tick; the spout, lower at 100 px, is the pouring step's.
void step_cups(Scene& s, const Assets& a) {
    const int n = used_count(s.JiaoBei, [](const JiaoBeiRecord& r) { return r.state != 0; });
    for (int i = 0; i < n; ++i) {
        JiaoBeiRecord& c = s.JiaoBei[i];
        const int oldLevel = trunc_px(c.level);
        const auto volume = volume_of(c.liquidMass, c.liquid.density);
        const Content content =
            content_of(s, c, fault_key(fault_source::CupContent, i), link_message::Cup);
        if (!volume) continue;
        c.liquidVolume = *volume;
        update_level(s, a, c, kCup, content);
        if (c.level > kCup.brimLevel) {
            c.level = float(kCup.brimKeep);
            c.liquidMass -= 1.0f;
        }
        if (const auto after = volume_of(c.liquidMass, c.liquid.density)) c.liquidVolume = *after;
        if (trunc_px(c.level) != oldLevel) s.sceneChanged = 1;
    }
}
