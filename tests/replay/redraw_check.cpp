// Changed-only redraws against full ones: every scene runs twice in step,
// headless, through the main window's logic on a 1920 x 1080 canvas with the
// replay's gestures (tests/support/headless_session.h). One window repaints
// only what changed on its ticks and restores only what the last drag step
// drew; the other redraws and restores everything, every time. After every
// tick and every gesture the two canvases must be equal pixel for pixel,
// the tables, messages and sounds the same, and no part of a drawing may
// have painted outside the box it declared. A failure names the tick, the
// step, the objects in the repainted region and the first pixel that
// differs, with the objects whose boxes hold it.
//
//   lab_redraw_check [--ticks N] SCENE.json...
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/qt/qt_text.h"
#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "render/draw_plan.h"
#include "tests/support/headless_session.h"

namespace {

using headless::SessionHost;
using headless::SessionPlatform;

std::string object_name(const PaintLog::Entry& e) {
    std::string n = draw_item_name(DrawItem(e.key >> 8));
    const int slot = int(e.key & 0xFF) - 1;
    if (slot >= 0) n += "[" + std::to_string(slot) + "]";
    if (e.part != 0) n += " part " + std::to_string(e.part);
    return n;
}

std::string hex(std::uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%06X", v & 0x00FFFFFFu);
    return buf;
}

// One side of the pair: a window's logic with its own platform and host.
struct Side {
    explicit Side(bool incremental) : platform(7), form(platform, host) { form.incrementalRedraw = incremental; }
    SessionPlatform platform;
    SessionHost host;
    TForm1 form;
    // What a host shows: it copies only the rectangles the window says
    // changed. A canvas of a new size starts out magenta, which no
    // rectangle left out can hide.
    Bitmap screen;
    std::int64_t copied = 0;  // pixels copied to it

    void show() {
        const Bitmap& c = form.canvas;
        const auto boxes = form.take_changed_rects();
        if (screen.width() != c.width() || screen.height() != c.height())
            screen = Bitmap(c.width(), c.height(), color::rgb(255, 0, 255));
        for (const Rect& b : boxes) {
            for (int y = b.top; y < b.bottom; ++y)
                std::memcpy(screen.row(y) + b.left, c.row(y) + b.left, std::size_t(b.right - b.left) * 4);
            copied += std::int64_t(b.right - b.left) * (b.bottom - b.top);
        }
    }
};

// The two windows driven in step; every handler runs on both, then the two
// are compared.
struct Pair {
    Side& inc;   // changed-only redraws
    Side& full;  // full redraws
    long tick = 0;
    std::string failure;

    const Scene& scene() const { return inc.form.scene; }
    bool failed() const { return !failure.empty(); }

    template <class Fn>
    void both(const char* step, Fn fn) {
        if (failed()) return;
        fn(inc.form);
        fn(full.form);
        check(step);
    }

    void Image1MouseDown(MouseButton b, int x, int y) {
        both("mouse down", [&](TForm1& f) { f.Image1MouseDown(b, x, y); });
    }
    void Image1MouseMove(int x, int y) {
        both("drag step", [&](TForm1& f) { f.Image1MouseMove(x, y); });
    }
    void Image1MouseUp(MouseButton b, int x, int y) {
        both("mouse up", [&](TForm1& f) { f.Image1MouseUp(b, x, y); });
    }
    void N1Click() { both("lamp lit", [](TForm1& f) { f.N1Click(); }); }
    void N2Click() { both("lamp out", [](TForm1& f) { f.N2Click(); }); }
    void N4Click() { both("static/dynamic", [](TForm1& f) { f.N4Click(); }); }
    void PopupMenu1Popup() { both("menu", [](TForm1& f) { f.PopupMenu1Popup(); }); }
    bool N12Visible() const { return inc.form.N12Visible; }
    void N12Click() { both("tilt", [](TForm1& f) { f.N12Click(); }); }
    void flush_messages() { both("messages", [](TForm1& f) { f.flush_messages(); }); }
    int lastMenu() const { return inc.host.lastMenu; }
    void clear_menu() {
        inc.host.lastMenu = 0;
        full.host.lastMenu = 0;
    }

    void timer_tick() {
        both("tick", [](TForm1& f) {
            f.Timer1Timer();
            f.flush_messages();
        });
    }

    void check(const char* step) {
        const TForm1& a = inc.form;
        const TForm1& b = full.form;
        const std::string at = "tick " + std::to_string(tick) + ", " + step + ": ";
        if (inc.platform.log != full.platform.log || inc.host.lastMenu != full.host.lastMenu) {
            failure = at + "the messages, sounds or menus differ";
            return;
        }
        const PaintLog& log = a.frame.logs[a.frame.current];
        if (log.overflows() > 0) {
            failure = at + "a part painted outside its box";
            return;
        }
        if (a.canvas.width() != b.canvas.width() || a.canvas.height() != b.canvas.height()) {
            failure = at + "the canvases differ in size";
            return;
        }
        const Bitmap& ca = a.canvas;
        const Bitmap& cb = b.canvas;
        for (int y = 0; y < ca.height(); ++y) {
            const std::uint32_t* ra = ca.row(y);
            const std::uint32_t* rb = cb.row(y);
            if (std::memcmp(ra, rb, std::size_t(ca.width()) * 4) == 0) continue;
            int x = 0;
            while (((ra[x] ^ rb[x]) & 0x00FFFFFFu) == 0) ++x;
            describe(at, x, y, ra[x], rb[x]);
            return;
        }
    }

    // The changed-only window's screen, made of the rectangles it reported,
    // is its canvas.
    void check_screen(const char* step) {
        if (failed()) return;
        inc.show();
        const Bitmap& c = inc.form.canvas;
        for (int y = 0; y < c.height(); ++y) {
            const std::uint32_t* rc = c.row(y);
            const std::uint32_t* rs = inc.screen.row(y);
            if (std::memcmp(rc, rs, std::size_t(c.width()) * 4) == 0) continue;
            int x = 0;
            while (((rc[x] ^ rs[x]) & 0x00FFFFFFu) == 0) ++x;
            failure = "tick " + std::to_string(tick) + ", " + step + ": pixel (" + std::to_string(x) + ", " +
                      std::to_string(y) + ") on the screen is " + hex(rs[x]) + ", the canvas has " + hex(rc[x]) +
                      ": the changed rectangles left it out";
            return;
        }
    }

    void describe(const std::string& at, int x, int y, std::uint32_t got, std::uint32_t want) {
        const TForm1& a = inc.form;
        const PaintLog& log = a.frame.logs[a.frame.current];
        std::set<std::string> kinds;
        std::string holders;
        for (const PaintLog::Entry& e : log.entries()) {
            if (a.frame.repainted.meets(e.box)) kinds.insert(draw_item_name(DrawItem(e.key >> 8)));
            if (x >= e.box.left && x < e.box.right && y >= e.box.top && y < e.box.bottom)
                holders += (holders.empty() ? "" : ", ") + object_name(e);
        }
        std::string inRegion;
        for (const std::string& k : kinds) inRegion += (inRegion.empty() ? "" : ", ") + k;
        failure = at + "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + hex(got) +
                  ", the full redraw has " + hex(want) + (a.frame.repainted.contains(x, y) ? " (repainted)" : "") +
                  "; in the repainted region: " + (inRegion.empty() ? "nothing" : inRegion) +
                  "; drawn there: " + (holders.empty() ? "nothing" : holders);
    }

    // The tables once per tick: what the document writer stores and the
    // interaction state.
    void check_tables() {
        if (failed()) return;
        if (headless::tables_hash(inc.form, inc.platform.log) != headless::tables_hash(full.form, full.platform.log))
            failure = "tick " + std::to_string(tick) + ": the tables differ";
    }
};

bool run(const std::string& path, const std::string& workDir, long ticks, std::string& result) {
    SceneFile sf;
    const Diagnostics d = load_scene_file(path, sf);
    if (!d.ok()) {
        result = d.errors.front();
        return false;
    }
    const auto packed = pack_scene({}, sf);
    const std::string exe = workDir + "/player";
    {
        std::ofstream out(exe, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        if (!out) {
            result = "cannot write " + exe;
            return false;
        }
    }
    Side inc(true), full(false);
    Pair pair{inc, full, 0, {}};
    for (Side* s : {&inc, &full}) {
        s->form.exePath = exe;
        s->form.FormCreate();
        s->form.FormResize(1920, 1080);
        s->form.FormShow();
        s->form.flush_messages();
    }
    pair.check("start-up");
    pair.check_screen("start-up");
    long dragIndex = 0;
    long repainted = 0;  // pixels the changed-only window repainted on its ticks
    std::int64_t copied = 0;  // and copied to its screen after them
    for (long t = 1; t <= ticks && !pair.failed() && !inc.host.exited; ++t) {
        pair.tick = t;
        inc.platform.now += 50;
        full.platform.now += 50;
        // What the gestures of the last tick changed.
        pair.check_screen("gestures");
        const std::int64_t before = inc.copied;
        pair.timer_tick();
        pair.check_screen("tick");
        // A tick that repainted nothing reports no rectangle.
        if (inc.copied > before) repainted += inc.form.frame.repainted.area();
        copied += inc.copied - before;
        headless::scripted_gestures(pair, t, dragIndex);
        pair.check_tables();
        inc.platform.log.clear();
        full.platform.log.clear();
    }
    if (pair.failed()) {
        result = pair.failure;
        return false;
    }
    const double share = double(repainted) / (double(ticks) * 1920.0 * 1080.0);
    const double shown = double(copied) / (double(ticks) * 1920.0 * 1080.0);
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "%ld ticks, every frame as the full redraw's (%.1f %% of the canvas repainted a tick, %.1f %% "
                  "copied to the screen)",
                  ticks, 100 * share, 100 * shown);
    result = buf;
    return true;
}

long number(const char* s) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 1) {
        std::fprintf(stderr, "lab_redraw_check: not a count: %s\n", s);
        std::exit(2);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = 2000;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ticks" && i + 1 < argc) ticks = number(argv[++i]);
        else scenes.push_back(a);
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "usage: lab_redraw_check [--ticks N] SCENE.json...\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/lab-redraw-XXXXXX";
    if (!mkdtemp(work.data())) {
        std::perror("lab_redraw_check: mkdtemp");
        return 2;
    }
    setenv("XDG_RUNTIME_DIR", work.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    install_qt_text();

    bool failed = false;
    for (const std::string& path : scenes) {
        const std::string name = std::filesystem::path(path).stem().string();
        std::string result;
        if (!run(path, work, ticks, result)) failed = true;
        std::printf("%s: %s\n", name.c_str(), result.c_str());
    }
    std::filesystem::remove_all(work);
    return failed ? 1 : 0;
}
