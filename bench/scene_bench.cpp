// The heavy scene (experiments/heavy.json: every kind at once, ten beakers at
// the boil under lit lamps, the balance and the lever swinging, hook-weight
// chains on scales and pulleys, texts and pictures) on a 1920 x 1080 canvas,
// through the main window's own handlers:
//   - one full redraw,
//   - one running tick's steps without its redraw,
//   - one drag step (restore the snapshot, draw what moves),
//   - start-up from the packed executable to the first frame, in process
//     (FormCreate .. FormShow) and as a whole process (exec, Qt, window,
//     start-up, first paint).
// Every figure is set beside a copy of the whole canvas (memcpy of its
// 1920 x 1080 x 4 bytes) at rest, measured right before and after it in the
// same process (bench/yardstick.h): each reports `copies`, its time over that
// copy's, `copy_us`, the copy, and `copy_median_us`, the median copy around it
// (the machine's load then); repetitions add their fastest (`_min`). The
// goals and the figures are in bench/README.md.
//
//   scene_bench [--heavy SCENE.json] [--player LABPLAYER] [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/qt_platform.h"
#include "app/qt/qt_text.h"
#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "bench/yardstick.h"
#include "interaction/drag_draw.h"
#include "heat/beaker.h"
#include "heat/cup.h"
#include "heat/cylinder.h"
#include "heat/heating.h"
#include "heat/iron_stand.h"
#include "heat/lamp.h"
#include "heat/levels.h"
#include "heat/pouring.h"
#include "heat/thermometer.h"
#include "mechanics/balance.h"
#include "mechanics/balloon.h"
#include "mechanics/barometer.h"
#include "mechanics/hook_weight.h"
#include "mechanics/lever.h"
#include "mechanics/pressure_gauge.h"
#include "mechanics/pulley_block.h"
#include "mechanics/ruler.h"
#include "mechanics/spring_scale.h"
#include "mechanics/stone_block.h"
#include "mechanics/stopwatch.h"
#include "mechanics/submarine.h"
#include "mechanics/temperature_chart.h"
#include "mechanics/wood_block.h"
#include "scene/annotations.h"
#include "scene/pictures.h"

// Heap allocations through the global operator new (the C++ allocations of
// the core; a C library's malloc is not seen), for the `allocs` counters.
std::atomic<std::uint64_t> gAllocations{0};

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Ticks before measuring: the bubbles and the steam reach their steady
// state, the chart has a trace, the swings are under way.
constexpr int kWarmTicks = 300;

std::string gHeavyPath = LAB_HEAVY_SCENE;
std::string gPlayerPath = LAB_PLAYER;
std::string gSelfPath;
std::string gWorkDir;
std::string gPackedPath;  // the player with the heavy scene appended

double now_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void die(const std::string& text) {
    std::fprintf(stderr, "scene_bench: %s\n", text.c_str());
    std::exit(2);
}

class BenchPlatform : public Platform {
public:
    void message(std::string_view text) override { messages.emplace_back(text); }
    void message_ok_cancel(std::string_view text, std::string_view) override { messages.emplace_back(text); }
    void play_sound(const std::string&) override {}
    std::int32_t clock_ms() override { return now; }
    int random(int n) override { return n > 0 ? int((std::uint64_t(rng_()) * std::uint64_t(n)) >> 32) : 0; }

    std::int32_t now = 100;
    std::vector<std::string> messages;

private:
    std::mt19937 rng_{1};
};

class BenchHost : public WindowHost {
public:
    void popup_menu(int, int, int) override {}
    void show_submarine_dialog() override {}
    void exit_process(int) override {}
    void close_window() override {}
};

void write_packed_player() {
    SceneFile sf;
    const Diagnostics d = load_scene_file(gHeavyPath, sf);
    if (!d.ok()) die(gHeavyPath + ": " + d.errors.front());
    std::ifstream in(gPlayerPath, std::ios::binary);
    const std::vector<std::uint8_t> player{std::istreambuf_iterator<char>(in), {}};
    if (player.empty()) die("cannot read the player " + gPlayerPath);
    const auto packed = pack_scene(player, sf);
    gPackedPath = gWorkDir + "/heavy-player";
    std::ofstream out(gPackedPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
    out.close();
    if (!out || ::chmod(gPackedPath.c_str(), 0755) != 0) die("cannot write " + gPackedPath);
}

// The main window's logic with the heavy scene started from the packed file.
struct HeavyLab {
    BenchPlatform platform;
    BenchHost host;
    TForm1 form{platform, host};

    explicit HeavyLab(int warmTicks = kWarmTicks) {
        start();
        for (int i = 0; i < warmTicks; ++i) tick();
        if (!platform.messages.empty()) die("the heavy scene showed a message: " + platform.messages.front());
    }

    void start() {
        form.exePath = gPackedPath;
        form.FormCreate();
        form.FormResize(kWidth, kHeight);
        form.FormShow();
        form.flush_messages();
    }

    void tick() {
        platform.now += 50;
        form.Timer1Timer();
    }
};

// The steps of a running tick in the clock's order, without the redraw that
// the lit lamps make it end with.
void run_steps(TForm1& f) {
    Scene& s = f.scene;
    s.sceneChanged = 0;
    step_balance(s);
    step_lever(s);
    place_pan_contents(s);
    step_pouring(s);
    step_spring_scales(s);
    place_hook_weights(s);
    step_submarine(s);
    step_cylinders(s, f.assets);
    step_beakers(s, f.assets);
    step_cups(s, f.assets);
    step_wood_blocks(s, f.assets);
    step_stones(s, f.assets);
    step_pressure_gauges(s);
    step_balloons(s);
    step_thermometers(s);
    step_barometer(s);
    step_pulley_blocks(s);
    step_moving_pictures(s);
}

// Keeps a long benchmark at the heavy state it started in: the beakers lose
// about 0.01 g a tick to the boil and the swings settle, so every so often
// the water is topped up and the beams and springs are set going again.
struct Rewind {
    float mass[kSlots];
    explicit Rewind(const Scene& s) {
        for (int i = 0; i < kSlots; ++i) mass[i] = s.ShaoBei[i].liquidMass;
    }
    void operator()(Scene& s) const {
        for (int i = 0; i < kSlots; ++i) s.ShaoBei[i].liquidMass = mass[i];
        s.TianPing.beamAngle = s.TianPing.swingGoal = 0;
        s.GangGan.beamAngle = s.GangGan.swingGoal = 0;
        for (auto& sc : s.TanHuangCheng) sc.oscTime = 0;
    }
};

// --- the yardstick ---------------------------------------------------------

using yardstick::CanvasCopy;
using yardstick::CopyYardstick;
using yardstick::fastest;

double elapsed_seconds(benchmark::State&, double start) { return now_seconds() - start; }

void BM_CanvasCopy(benchmark::State& state) {
    CanvasCopy copy;
    copy();  // both buffers are touched before timing
    for (auto _ : state) {
        copy();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(copy.bytes));
}
BENCHMARK(BM_CanvasCopy)->ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// --- the scene ---------------------------------------------------------------

void BM_FullRedraw(benchmark::State& state) {
    HeavyLab lab;
    const CopyYardstick yard;
    const std::uint64_t allocated = gAllocations.load();
    const double start = now_seconds();
    for (auto _ : state) {
        lab.form.redraw();
        benchmark::ClobberMemory();
    }
    const double seconds = elapsed_seconds(state, start);
    // Heap allocations a redraw makes, once the caches have filled.
    state.counters["allocs"] = double(gAllocations.load() - allocated) / double(std::max<std::int64_t>(state.iterations(), 1));
    yard.report(state, seconds);
}
BENCHMARK(BM_FullRedraw)->ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RunningTickSteps(benchmark::State& state) {
    HeavyLab lab;
    const Rewind rewind(lab.form.scene);
    std::int64_t n = 0;
    const CopyYardstick yard;
    const double start = now_seconds();
    for (auto _ : state) {
        run_steps(lab.form);
        if ((++n & 255) == 0) rewind(lab.form.scene);
        benchmark::ClobberMemory();
    }
    yard.report(state, elapsed_seconds(state, start));
}
BENCHMARK(BM_RunningTickSteps)->ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The whole timer handler, redraw included: what a tick costs in the player.
void BM_TimerTick(benchmark::State& state) {
    HeavyLab lab;
    const Rewind rewind(lab.form.scene);
    std::int64_t n = 0;
    double repainted = 0;
    const CopyYardstick yard;
    const std::uint64_t allocated = gAllocations.load();
    const double start = now_seconds();
    for (auto _ : state) {
        lab.tick();
        repainted += double(lab.form.frame.repainted.area());
        if ((++n & 255) == 0) rewind(lab.form.scene);
        benchmark::ClobberMemory();
    }
    const double seconds = elapsed_seconds(state, start);
    // Heap allocations a tick makes: the steps and its redraw.
    if (n > 0) state.counters["allocs"] = double(gAllocations.load() - allocated) / double(n);
    yard.report(state, seconds);
    // The share of the canvas a tick repainted, on average.
    if (n > 0) state.counters["repainted"] = repainted / double(n) / (double(kWidth) * kHeight);
}
BENCHMARK(BM_TimerTick)->ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Where a full redraw's time goes: each step of the redraw alone, the fill
// (with the grid laid down) included; a kind with a frame step runs it
// first, as the redraw does.
struct RedrawMethod {
    const char* name;
    void (*draw)(TForm1&);
};
#define LAB_METHOD(name, call) \
    {name, [](TForm1& f) { VisualContext v = f.visual_context(); DrawContext ctx = f.draw_context(); call; (void)v; }}
const RedrawMethod kMethods[] = {
    {"fill", [](TForm1& f) { f.fill_background(nullptr); }},
    LAB_METHOD("draw_pic_obj", (advance_pic_obj(v, -1, -1), draw_pic_obj(ctx, -1, -1))),
    {"Draw_Wang_Ge", [](TForm1& f) { f.Draw_Wang_Ge(); }},
    LAB_METHOD("draw_wen_du_card", (advance_wen_du_card(v, -1, -1), draw_wen_du_card(ctx, -1, -1))),
    LAB_METHOD("draw_Ting_Biao", (advance_Ting_Biao(v, -1, -1), draw_Ting_Biao(ctx, -1, -1))),
    LAB_METHOD("draw_JiuJingDeng", (advance_JiuJingDeng(v, -1, -1), draw_JiuJingDeng(ctx, -1, -1))),
    LAB_METHOD("draw_QianShuiTing", draw_QianShuiTing(ctx, -1, -1)),
    LAB_METHOD("draw_MuKuai", draw_MuKuai(ctx, -1, -1)),
    LAB_METHOD("draw_ShiKuai", draw_ShiKuai(ctx, -1, -1)),
    LAB_METHOD("draw_TanHuangCheng", draw_TanHuangCheng(ctx, -1, -1)),
    LAB_METHOD("draw_WenDuJi", (advance_WenDuJi(v, -1, -1), draw_WenDuJi(ctx, -1, -1))),
    LAB_METHOD("draw_LianTongQi", draw_LianTongQi(ctx, -1, -1)),
    LAB_METHOD("draw_LiangTong", draw_LiangTong(ctx, -1, -1)),
    LAB_METHOD("draw_ShaoBei", (advance_ShaoBei(v, -1, -1), draw_ShaoBei(ctx, -1, -1))),
    LAB_METHOD("draw_JiaoBei", draw_JiaoBei(ctx, -1, -1)),
    LAB_METHOD("draw_TieJiaTai", draw_TieJiaTai(ctx, -1, -1)),
    LAB_METHOD("draw_ReQiQiu", (advance_ReQiQiu(v, -1, -1), draw_ReQiQiu(ctx, -1, -1))),
    LAB_METHOD("draw_QiYaJi", draw_QiYaJi(ctx, -1, -1)),
    LAB_METHOD("draw_FaMa", draw_FaMa(ctx, -1, -1)),
    LAB_METHOD("draw_TianPing", draw_TianPing(ctx)),
    LAB_METHOD("draw_FaMaHe", draw_FaMaHe(ctx)),
    LAB_METHOD("draw_GangGan", draw_GangGan(ctx)),
    LAB_METHOD("draw_HuaLunZu", draw_HuaLunZu(ctx, -1, -1)),
    LAB_METHOD("draw_GouMa", draw_GouMa(ctx, -1, -1)),
    LAB_METHOD("draw_ZhiChi", draw_ZhiChi(ctx, -1, -1)),
    LAB_METHOD("draw_moving_obj", (advance_moving_obj(v, -1, -1), draw_moving_obj(ctx, -1, -1))),
    LAB_METHOD("Draw_zhu_shi_s", Draw_zhu_shi_s(ctx)),
};
#undef LAB_METHOD

// Each method is timed on the canvas as the full redraw has it when the
// method's turn comes: before every run the fill (which lays the grid
// down) and the methods before it are drawn again, untimed, so that what it
// reads behind it and what the grid's step finds painted over the grid are
// what they are in a redraw.
void BM_RedrawMethod(benchmark::State& state) {
    const int k = int(state.range(0));
    const RedrawMethod& m = kMethods[k];
    state.SetLabel(m.name);
    HeavyLab lab;
    TForm1& f = lab.form;
    f.redraw();
    DrawPlan before;
    for (int i = 0; i + 1 < k; ++i) before.add(full_scene_plan().calls[std::size_t(i)].item);
    const CopyYardstick yard;
    double total = 0;
    for (auto _ : state) {
        if (k > 0) {
            f.fill_background(nullptr);
            DrawContext ctx = f.draw_context();
            run_draw_plan(ctx, before, kind_draws(), [&f] { f.Draw_Wang_Ge(); });
        }
        const double t0 = now_seconds();
        m.draw(f);
        benchmark::ClobberMemory();
        const double t1 = now_seconds();
        state.SetIterationTime(t1 - t0);
        total += t1 - t0;
    }
    yard.report(state, total);
    f.redraw();
}
BENCHMARK(BM_RedrawMethod)
    ->ComputeStatistics("min", fastest)
    ->DenseRange(0, int(std::size(kMethods)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);  // each one draws the methods before it first

// The fill without the grid: what the grid adds to the fill is the fill's
// figure less this one.
void BM_FillWithoutGrid(benchmark::State& state) {
    HeavyLab lab;
    TForm1& f = lab.form;
    const int grid = f.scene.gridOn;
    f.scene.gridOn = 0;
    const CopyYardstick yard;
    const double start = now_seconds();
    for (auto _ : state) {
        f.fill_background(nullptr);
        benchmark::ClobberMemory();
    }
    yard.report(state, elapsed_seconds(state, start));
    f.scene.gridOn = grid;
    f.redraw();
}
BENCHMARK(BM_FillWithoutGrid)->ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Points to press on, one per dragged kind, in the heavy scene's layout.
struct DragCase {
    const char* name;
    int x, y;
    int kind;
};
constexpr DragCase kDrags[] = {
    {"beaker", 120, 900, kind::Beaker},        // boiling, in a ring, over a lamp
    {"hook_weight", 1490, 260, kind::HookWeight},  // the lower weight of a scale's chain
    {"balance", 200, 250, kind::Balance},      // with the stone on its pan
    {"submarine_tank", 60, 520, kind::SubmarineTank},
};

// The second argument: the drop feedback off (0) or on (1), to see its cost.
void BM_DragStep(benchmark::State& state) {
    const DragCase& d = kDrags[state.range(0)];
    state.SetLabel(std::string(d.name) + (state.range(1) ? ", feedback" : ""));
    HeavyLab lab;
    lab.form.dragFeedback = state.range(1) != 0;
    lab.form.Image1MouseDown(MouseButton::Left, d.x, d.y);
    if (lab.form.scene.selKind != d.kind) {
        state.SkipWithError(("pressing at the " + std::string(d.name) + " selected kind " +
                             std::to_string(lab.form.scene.selKind))
                                .c_str());
        return;
    }
    // Back and forth by a few pixels: every step moves the object.
    int k = 0;
    const CopyYardstick yard;
    const double start = now_seconds();
    for (auto _ : state) {
        const int dx = (k++ & 1) ? 0 : 3;
        lab.form.Image1MouseMove(d.x + dx, d.y + dx);
        benchmark::ClobberMemory();
    }
    yard.report(state, elapsed_seconds(state, start));
    lab.form.Image1MouseUp(MouseButton::Left, d.x, d.y);
}
BENCHMARK(BM_DragStep)
    ->ComputeStatistics("min", fastest)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kDrags)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// From opening the packed executable to the first frame in the canvas:
// payload, document, pictures, work bitmaps, bubble sets, steam, redraw.
void BM_StartUpInProcess(benchmark::State& state) {
    const CopyYardstick yard;
    double total = 0;
    for (auto _ : state) {
        const double t0 = now_seconds();
        auto lab = std::make_unique<HeavyLab>(0);
        benchmark::DoNotOptimize(lab->form.canvas.row(0));
        const double t1 = now_seconds();
        lab.reset();
        state.SetIterationTime(t1 - t0);
        total += t1 - t0;
    }
    yard.report(state, total);
}
BENCHMARK(BM_StartUpInProcess)->ComputeStatistics("min", fastest)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The whole process: exec of a program that is the player's window (the same
// MainWindow, reading the same packed file), Qt's start on the offscreen
// platform, the start-up and the first paint of the scene view. The child
// exits as soon as that paint is done.
void BM_StartUpProcess(benchmark::State& state) {
    const CopyYardstick yard;
    double total = 0;
    for (auto _ : state) {
        const double t0 = now_seconds();
        const pid_t pid = fork();
        if (pid < 0) {
            state.SkipWithError("fork failed");
            return;
        }
        if (pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const char* args[] = {gSelfPath.c_str(), "--first-frame", gPackedPath.c_str(), nullptr};
            execv(gSelfPath.c_str(), const_cast<char* const*>(args));
            _exit(127);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
        }
        const double t1 = now_seconds();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the first-frame child failed");
            return;
        }
        state.SetIterationTime(t1 - t0);
        total += t1 - t0;
    }
    yard.report(state, total);
}
BENCHMARK(BM_StartUpProcess)->ComputeStatistics("min", fastest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// --- the child of BM_StartUpProcess ----------------------------------------

class FirstFrameWindow : public MainWindow {
public:
    using MainWindow::MainWindow;

protected:
    void start_up() override {
        MainWindow::start_up();
        // The frame reaches the screen with the view's first paint after
        // start-up; paint it now and leave.
        view()->repaint();
        std::fflush(nullptr);
        _exit(form.canvas.width() > 0 ? 0 : 3);
    }
};

// The offscreen platform's notes about window hints, many per window.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

int first_frame(int argc, char** argv, const char* packed) {
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    install_qt_text();
    QtPlatform platform;
    FirstFrameWindow window(platform);
    platform.set_parent(&window);
    window.form.exePath = packed;
    window.setGeometry(0, 0, kWidth, kHeight + StatusPanels::kHeight);
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Our own options first; the rest belongs to Google Benchmark.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--first-frame" && i + 1 < argc) return first_frame(1, argv, argv[i + 1]);
        if (a == "--heavy" && i + 1 < argc) gHeavyPath = argv[++i];
        else if (a == "--player" && i + 1 < argc) gPlayerPath = argv[++i];
        else rest.push_back(argv[i]);
    }
    int restc = int(rest.size());

    // Text needs a GUI application; no display is used.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::error_code ec;
    gSelfPath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) die("cannot find the benchmark's own executable");

    // Extracted files and the packed player go to a directory of this run.
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/scene-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) die("cannot make a temporary directory");
    gWorkDir = tmpl;
    setenv("XDG_RUNTIME_DIR", gWorkDir.c_str(), 1);

    QApplication app(restc, rest.data());
    install_qt_text();
    write_packed_player();

    benchmark::Initialize(&restc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restc, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(gWorkDir, ec);
    return 0;
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
