#include "heat/cylinder.h"

#include "app/assets.h"
#include "app/draw_context.h"
#include "document/scene.h"
#include "heat/buoyancy.h"

using namespace buoyancy;

void draw_LiangTong(DrawContext&, int, int) {}

// Cylinder level step: 3 pixels per millilitre above the inner bottom at
// y + 158; liquid above the brim (323 px) runs over, a gram per tick.
void step_cylinders(Scene& s, const Assets& a) {
    const int n = used_count(s.LiangTong, [](const LiangTongRecord& r) { return r.state != 0; });
    for (int i = 0; i < n; ++i) {
        LiangTongRecord& c = s.LiangTong[i];
        const int oldLevel = trunc_px(c.level);
        const auto volume = volume_of(c.liquidMass, c.liquid.density);
        if (volume) c.liquidVolume = *volume;

        const Content content =
            content_of(s, c, fault_key(fault_source::CylinderContent, i), link_message::Other);
        if (content.kind == kind::StoneBlock) hold_stone_in_cylinder(s.ShiKuai[content.index], c);
        if (content.kind == kind::WoodBlock)
            hold_wood_in_cylinder(s.MuKuai[content.index], c, wood_size(a, content.index), false);

        // Without a density there is no volume to measure: the level stays.
        if (!volume) continue;
        update_level(s, a, c, kCylinder, content);
        if (c.level > kCylinder.brimLevel) {
            c.level = float(kCylinder.brimKeep);
            c.liquidMass -= 1.0f;
        }
        if (const auto after = volume_of(c.liquidMass, c.liquid.density)) c.liquidVolume = *after;
        if (trunc_px(c.level) != oldLevel) s.sceneChanged = 1;
    }
}
