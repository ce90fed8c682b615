// Drawing reads the scene and never changes it: over a sample experiment in
// mid-run, a drawing pass run twice paints the same pixels and leaves the
// tables, the bubbles, the steam and the flames' flicker as they were. The
// frame step before the pass is what moves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "document/document_io.h"
#include "interaction/drag_draw.h"
#include "tests/support/form_rig.h"
#include "tests/support/sample_player.h"
#include "tools/labkit/render.h"

namespace {

// The sample experiment started from its packed player and run for `ticks`.
struct Running {
    Running(const char* name, int w, int h, int ticks) : form(platform, host), player(name) {
        if (player.path.empty()) return;
        form.exePath = player.path;
        form.FormCreate();
        form.FormResize(w, h);
        form.FormShow();
        form.flush_messages();
        for (int t = 0; t < ticks; ++t) {
            platform.now += 50;
            form.Timer1Timer();
            form.flush_messages();
        }
    }

    // The drawing part of a redraw: the background, then the plan as the
    // scene stands, without its frame step.
    Bitmap draw_only(const DrawPlan& plan) {
        Canvas& c = form.canvas.canvas();
        c.penColor = c.brushColor = form.backgroundColor;
        c.brushStyle = BrushStyle::Solid;
        c.rectangle(0, 0, form.canvas.width(), form.canvas.height());
        DrawContext ctx = form.draw_context();
        run_draw_plan(ctx, plan, kind_draws(), [this] { form.Draw_Wang_Ge(); });
        return form.canvas;
    }

    FakePlatform platform;
    RecordingHost host;
    TForm1 form;
    SamplePlayer player;
};

// Everything a frame step moves, as bytes: the tables (the document writer's
// bytes: readings, positions, clocks), the bubble rows, the puffs, the
// flicker and the chart's card with its traces.
std::vector<std::uint8_t> moving_state(const TForm1& f) {
    std::vector<std::uint8_t> out = write_document(f.scene, DocumentFiles{});
    const auto add = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    const Assets& a = f.assets;
    for (int i = 0; i < kSlots; ++i) {
        if (const TBuble* b = a.ShaoBeiBubbles[i].get()) {
            add(&b->area, sizeof b->area);
            add(&b->tickCount, sizeof b->tickCount);
            add(&b->rowCount, sizeof b->rowCount);
            add(&b->wobbleRight, sizeof b->wobbleRight);
            add(b->rows, sizeof(TBuble::Row) * std::size_t(b->rowCount));
            add(&b->shownPoints, sizeof b->shownPoints);
            add(b->firstMove, sizeof(TBuble::Row) * std::size_t(b->firstMoveRows));
        }
        if (const TParticle* p = a.ShaoBeiParticles[i].get()) {
            add(&p->emitting, sizeof p->emitting);
            add(&p->puffCount, sizeof p->puffCount);
            add(p->puffs, sizeof(TParticle::Puff) * std::size_t(p->puffCount));
        }
        add(&a.JiuJingDengFlicker[i], sizeof a.JiuJingDengFlicker[i]);
    }
    if (const auto& card = a.WenDuCardPicture)
        for (int y = 0; y < card->height(); ++y) add(card->row(y), sizeof(std::uint32_t) * std::size_t(card->width()));
    return out;
}

bool same_pixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), sizeof(std::uint32_t) * std::size_t(a.width())) != 0) return false;
    return true;
}

// On the outermost pixels of a steam area (96 x 50 from (x - 46, y - 109) of
// an upright beaker).
bool on_steam_border(const Scene& s, int px, int py) {
    for (int i = 0; i < kScanSlots && s.ShaoBei[i].state != 0; ++i) {
        const ShaoBeiRecord& b = s.ShaoBei[i];
        if (b.state != 1) continue;
        const int l = b.x - 46, t = b.y - 109, r = l + 95, bo = t + 49;
        if (px >= l && px <= r && py >= t && py <= bo && (px == l || px == r || py == t || py == bo)) return true;
    }
    return false;
}

// Pixels that differ, but for the steam areas' borders: the steam's blur
// leaves its layer's border as the last merge left it, and the merge mixes
// that in again, so after the scene under a border changed (a pass without
// the carried object) it takes a few frames to settle. That memory is the
// drawing's own work layer, kept so that every frame stays as it was.
int differing_pixels(const Bitmap& a, const Bitmap& b, const Scene& s) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) && !on_steam_border(s, x, y);
    return n;
}

struct SceneCase {
    const char* name;
    int w, h, ticks;
    int selKind, selIndex;  // the selection a drag's passes leave out and carry
    bool flickers;          // lit lamps or steam: every frame step draws random numbers
};

class DrawPass : public ::testing::TestWithParam<SceneCase> {};

TEST_P(DrawPass, TwiceGivesTheSamePixelsAndLeavesTheSceneAsItWas) {
    const SceneCase& c = GetParam();
    Running run(c.name, c.w, c.h, c.ticks);
    TForm1& f = run.form;
    const std::vector<std::uint8_t> before = moving_state(f);

    // The full redraw's pass.
    const Bitmap first = run.draw_only(full_scene_plan());
    const Bitmap second = run.draw_only(full_scene_plan());
    EXPECT_TRUE(same_pixels(first, second)) << c.name;
    EXPECT_TRUE(moving_state(f) == before) << c.name;

    // A drag's passes: the still scene behind the selection, then what it carries.
    f.scene.selKind = c.selKind;
    f.scene.selIndex = c.selIndex;
    const std::vector<std::uint8_t> selected = moving_state(f);
    for (const DrawPlan& plan : {still_scene_plan(f.scene), selection_plan(f.scene)}) {
        const Bitmap one = run.draw_only(plan);
        const Bitmap two = run.draw_only(plan);
        EXPECT_EQ(differing_pixels(one, two, f.scene), 0) << c.name;
        EXPECT_TRUE(moving_state(f) == selected) << c.name;
    }

    // The frame step moves what the pass shows: a redraw runs it.
    if (c.flickers) {
        f.scene.selKind = kind::None;
        f.redraw();
        EXPECT_FALSE(moving_state(f) == selected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Experiments, DrawPass,
    ::testing::Values(
        // Ten boiling beakers over lit lamps, the chart recording, the
        // stopwatch running, a moving picture; a thermometer carried.
        SceneCase{"heavy", 1920, 1080, 40, kind::Thermometer, 0, true},
        // Balloons held at the top and the bottom edge; one carried.
        SceneCase{"air", 1024, 700, 200, kind::Balloon, 1, false},
        // The water warming; the lamp carried.
        SceneCase{"boiling-water", 1024, 700, 40, kind::Lamp, 0, true}),
    [](const ::testing::TestParamInfo<SceneCase>& i) {
        std::string n = i.param.name;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

}  // namespace
