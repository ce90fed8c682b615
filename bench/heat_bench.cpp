// Cost of the heat kinds' part of a full redraw on a 1920 x 1080 scene: the
// canvas fill, the lamps with their flames, the thermometers, the beakers
// (composite, bubbles, glass and see-through blends, steam) and the stands,
// with every beaker boiling. The tick is 50 ms; this must stay well under it.
// Each figure is also given in copies of the whole canvas at rest
// (bench/yardstick.h).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <random>

#include "app/qt/qt_text.h"
#include "render/assets.h"
#include "render/draw_context.h"
#include "document/scene.h"
#include "heat/beaker.h"
#include "render/steam.h"
#include "heat/heating.h"
#include "heat/iron_stand.h"
#include "heat/lamp.h"
#include "heat/thermometer.h"
#include "platform/bitmap.h"
#include "platform/platform.h"
#include "bench/yardstick.h"

namespace {

// Gives the drawing and animation code a platform without side effects: messages and sounds are
// dropped, the clock stands at 0, and only random does any work.
class BenchPlatform : public Platform {
public:
    void message(std::string_view) override {}
    void message_ok_cancel(std::string_view, std::string_view) override {}
    void play_sound(const std::string&) override {}
    std::int32_t clock_ms() override { return 0; }
    // Returns 0 for a zero or negative n, which also keeps the modulo from dividing by zero;
    // otherwise the result lies in 0 to n - 1.
    int random(int n) override { return n > 0 ? int(rng_() % unsigned(n)) : 0; }

private:
    // The fixed seed makes every lab start from the same sequence of platform random numbers, so
    // runs can be compared.
    std::mt19937 rng_{5};
};

// Stand-in pictures of the kit's sizes: a frame around a light fill.
Bitmap picture(int w, int h, Color frame, Color fill) {
    Bitmap b(w, h, color::White);
    // The loops leave the outermost ring of pixels white and put the frame one pixel further in:
    // in a 102 x 118 picture it runs along x = 1 and 100 and y = 1 and 116.
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            b.set_pixel(x, y, (x == 1 || y == 1 || x == w - 2 || y == h - 2) ? frame : fill);
    b.transparent = true;
    return b;
}

// A scene of beakers in which slot i of each kind belongs to one set: beaker, lit lamp, stand and
// thermometer. The constructor fills the slots and warms the scene up, so a benchmark can start
// timing as soon as the lab exists.
struct BoilingLab {
    Scene scene;
    Assets assets;
    Bitmap canvas{1920, 1080};
    BenchPlatform platform;

    // The count must fit the scene's and the assets' slot arrays, as the index is not checked
    // here.
    explicit BoilingLab(int beakers) {
        assets.ShaoBeiPictures[0] = picture(102, 118, 0x404040, 0xF0F0F0);
        assets.ShaoBeiPictures[1] = picture(118, 102, 0x404040, 0xF0F0F0);
        assets.JiuJingDengPictures[0] = picture(102, 84, 0x303060, 0xA0A0D0);
        assets.JiuJingDengPictures[1] = picture(28, 34, 0x303030, 0x808080);
        assets.TieJiaTaiPictures[0] = picture(180, 12, 0x202020, 0x505050);
        assets.TieJiaTaiPictures[1] = picture(10, 380, 0x202020, 0x707070);
        assets.TieJiaTaiPictures[2] = picture(90, 8, 0x202020, 0x606060);
        assets.TieJiaTaiPictures[3] = picture(90, 16, 0x202020, 0x606060);
        assets.WenDuJiPicture = picture(10, 361, 0x808080, 0xF0F0F0);
        for (int i = 0; i < beakers; ++i) {
            // Ten sets to a row: i = 9 lands at x = 1740, y = 400, and i = 10 would open a second
            // row at x = 120, y = 900.
            const int x = 120 + 180 * (i % 10);
            const int y = 400 + 500 * (i / 10);
            ShaoBeiRecord& b = scene.ShaoBei[i];
            reset_ShaoBei(b);
            b.state = 1;
            b.x = x;
            b.y = y;
            b.liquidMass = b.liquidVolume = b.level = 100.0f;
            b.temperature = 100.0f;
            // Each beaker gets its own copy of the picture. It has to be in place before the next
            // lines, which dereference the slot and hand the bitmap's address to the bubbles.
            assets.ShaoBeiBitmaps[i] = *assets.ShaoBeiPictures[0];
            Bitmap& w = *assets.ShaoBeiBitmaps[i];
            assets.ShaoBeiBubbles[i] = std::make_unique<TBuble>(
                &w, Rect{8, 0, w.width() - 3, w.height() - 1}, color::White, 0.6f);
            assets.ShaoBeiParticles[i] =
                std::make_unique<TParticle>(Rect{0, 0, 96, 50}, color::White, Color(0x00CDC8C8));

            JiuJingDengRecord& l = scene.JiuJingDeng[i];
            reset_JiuJingDeng(l);
            l.state = 1;
            l.x = x;
            l.y = y + 59 + 40 + 24;
            l.lit = 1;

            TieJiaTaiRecord& st = scene.TieJiaTai[i];
            reset_TieJiaTai(st);
            st.state = 1;
            st.x = x + 30;
            // Read after the reset, so the stand's position follows the ring height that the reset
            // leaves: y - 140 + ringHeight.
            st.y = y + 59 - 199 + st.ringHeight;

            WenDuJiRecord& t = scene.WenDuJi[i];
            reset_WenDuJi(t);
            t.state = 1;
            t.x = x + 20;
            t.y = y + 40 - 177;
        }
        // Boil for a while so that bubbles and steam reach their steady state.
        for (int k = 0; k < 200; ++k) tick();
    }

    void tick() {
        step_beakers(scene, assets);
        // Stops at the first empty slot, which is enough because the constructor fills slots from
        // 0 without gaps. The level is set here, after the beaker step and before the redraw that
        // shows it.
        for (int i = 0; i < kScanSlots && scene.ShaoBei[i].state; ++i)
            scene.ShaoBei[i].level = scene.ShaoBei[i].liquidVolume;
        step_thermometers(scene);
        redraw();
    }

    // Clears the canvas, advances the animated kinds, then draws. The stands have no advance call
    // and come last, over the other kinds.
    void redraw() {
        Canvas& c = canvas.canvas();
        c.penColor = color::White;
        c.brushColor = color::White;
        c.brushStyle = BrushStyle::Solid;
        // Pen and brush are both white, so the outline is cleared along with the inside and
        // nothing of the previous frame remains.
        c.rectangle(0, 0, canvas.width(), canvas.height());
        VisualContext v{scene, assets, platform, canvas.width(), canvas.height()};
        advance_JiuJingDeng(v, -1, -1);
        advance_WenDuJi(v, -1, -1);
        advance_ShaoBei(v, -1, -1);
        DrawContext ctx{scene, assets, canvas, int(color::White)};
        draw_JiuJingDeng(ctx, -1, -1);
        draw_WenDuJi(ctx, -1, -1);
        draw_ShaoBei(ctx, -1, -1);
        draw_TieJiaTai(ctx, -1, -1);
    }
};

// The lab and its 200 warm-up ticks are built before the clock starts. The heat steps do not run
// in the loop, only the redraw with its own advances.
void BM_BoilingRedraw(benchmark::State& state) {
    BoilingLab lab(int(state.range(0)));
    const yardstick::CopyYardstick yard;
    const double start = yardstick::now_seconds();
    for (auto _ : state) {
        lab.redraw();
        benchmark::ClobberMemory();
    }
    yard.report(state, yardstick::now_seconds() - start);
    // Puffs in the first beaker's steam after the last redraw, showing how much steam the figure
    // was measured with.
    state.counters["puffs"] = lab.assets.ShaoBeiParticles[0]->puffCount;
}
BENCHMARK(BM_BoilingRedraw)->ComputeStatistics("min", yardstick::fastest)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_BoilingTick(benchmark::State& state) {
    BoilingLab lab(int(state.range(0)));
    const yardstick::CopyYardstick yard;
    const double start = yardstick::now_seconds();
    for (auto _ : state) {
        lab.tick();
        benchmark::ClobberMemory();
    }
    yard.report(state, yardstick::now_seconds() - start);
}
BENCHMARK(BM_BoilingTick)->ComputeStatistics("min", yardstick::fastest)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The heat steps for ten beakers with no drawing and no level update, to set beside the tick's
// figure.
void BM_HeatSteps(benchmark::State& state) {
    BoilingLab lab(10);
    const yardstick::CopyYardstick yard;
    const double start = yardstick::now_seconds();
    for (auto _ : state) {
        step_beakers(lab.scene, lab.assets);
        step_thermometers(lab.scene);
        benchmark::DoNotOptimize(lab.scene.ShaoBei[0].temperature);
    }
    yard.report(state, yardstick::now_seconds() - start);
}
BENCHMARK(BM_HeatSteps)->ComputeStatistics("min", yardstick::fastest);

// The steam of the ten beakers alone: backdrop, puffs, blur, merge.
void BM_Steam(benchmark::State& state) {
    BoilingLab lab(10);
    lab.redraw();
    const yardstick::CopyYardstick yard;
    const double start = yardstick::now_seconds();
    for (auto _ : state) {
        // One iteration covers all ten beakers, so the time is for the ten together. The bound
        // must not exceed the lab's count, since later slots have no steam object to dereference.
        for (int i = 0; i < 10; ++i) {
            const ShaoBeiRecord& b = lab.scene.ShaoBei[i];
            const TParticle& steam = *lab.assets.ShaoBeiParticles[i];
            // The backdrop is taken from the canvas before the puffs are drawn at the same corner;
            // for the first beaker, at (120, 400), that is (74, 291).
            steam.capture_backdrop(b.x - 46, b.y - 109, &lab.canvas);
            steam.draw_to(b.x - 46, b.y - 109, lab.canvas.canvas());
        }
        benchmark::ClobberMemory();
    }
    yard.report(state, yardstick::now_seconds() - start);
}
BENCHMARK(BM_Steam)->ComputeStatistics("min", yardstick::fastest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Text (the thermometer labels) needs a GUI application; no display is used.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Created after the platform variable is set, because Qt reads it here, and before the text
    // setup. Qt also takes its own options out of argv, leaving the rest to the benchmark library.
    QGuiApplication app(argc, argv);
    install_qt_text();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
