// Frame-and-table replay: every scene runs through the main window's logic,
// headless, for N ticks on a 1920 x 1080 canvas with scripted gestures (a
// drag every 100 ticks, menu commands every 250), and each tick's canvas and
// tables are hashed. `--record` writes the hashes as a fixture; `--check`
// compares a run with the fixture and names the first tick and what differs.
// The fixtures were recorded before the code was reorganised, so that a
// refactoring that moves a pixel or a number fails here.
//
//   lab_replay --record DIR SCENE.json...
//   lab_replay --check DIR SCENE.json...
//   lab_replay [--ticks N] ...
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/qt_text.h"
#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "document/document_io.h"

namespace {

class ReplayPlatform : public Platform {
public:
    void message(std::string_view text) override { log.push_back(std::string("message ") + std::string(text)); }
    void message_ok_cancel(std::string_view text, std::string_view) override {
        log.push_back(std::string("message ") + std::string(text));
    }
    void play_sound(const std::string& path) override {
        log.push_back("sound " + std::filesystem::path(path).filename().string());
    }
    std::int32_t clock_ms() override { return now; }
    int random(int n) override { return n > 0 ? int((std::uint64_t(rng_()) * std::uint64_t(n)) >> 32) : 0; }

    std::int32_t now = 100;
    std::vector<std::string> log;

private:
    std::mt19937 rng_{7};
};

class ReplayHost : public WindowHost {
public:
    void popup_menu(int menu, int, int) override { lastMenu = menu; }
    void show_submarine_dialog() override {}
    void exit_process(int) override { exited = true; }
    void close_window() override { exited = true; }
    int lastMenu = 0;
    bool exited = false;
};

struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void add_value(T v) { add(&v, sizeof v); }
};

std::uint64_t canvas_hash(const Bitmap& b) {
    // Word-wise: a byte-wise hash of every 1920 x 1080 frame would dominate the run.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (std::uint64_t(b.width()) << 32 | std::uint32_t(b.height()));
    for (int y = 0; y < b.height(); ++y) {
        const std::uint32_t* r = b.row(y);
        for (int x = 0; x < b.width(); ++x) {
            h ^= r[x] & 0x00FFFFFFu;
            h *= 0x100000001B3ull;
            h ^= h >> 29;
        }
    }
    return h;
}

std::uint64_t tables_hash(const TForm1& f, const std::vector<std::string>& log) {
    Hash h;
    const std::vector<std::uint8_t> doc = write_document(f.scene, DocumentFiles{});
    h.add(doc.data(), doc.size());
    const Scene& s = f.scene;
    h.add_value(s.selKind);
    h.add_value(s.selIndex);
    h.add_value(s.dynamicMode);
    h.add_value(s.runAllowed);
    h.add_value(s.mouseDown);
    for (const auto& l : log) h.add(l.data(), l.size() + 1);
    return h.h;
}

struct Point {
    int x, y;
};

// The soak's press points: the objects of the scene in a fixed order,
// wherever they are now.
std::vector<Point> drag_points(const Scene& s) {
    std::vector<Point> p;
    auto add = [&p](double x, double y) { p.push_back({int(x), int(y)}); };
    for (int i = 0; i < kScanSlots; ++i) {
        if (s.ShaoBei[i].state) add(s.ShaoBei[i].x, s.ShaoBei[i].y);
        if (s.LiangTong[i].state) add(s.LiangTong[i].x, s.LiangTong[i].y);
        if (s.JiaoBei[i].state) add(s.JiaoBei[i].x, s.JiaoBei[i].y);
        if (s.ShiKuai[i].used) add(s.ShiKuai[i].x, s.ShiKuai[i].y);
        if (s.MuKuai[i].used) add(s.MuKuai[i].x, s.MuKuai[i].y);
        if (s.GouMa[i].used) add(s.GouMa[i].x, s.GouMa[i].y);
        if (s.ReQiQiu[i].used) add(s.ReQiQiu[i].x, s.ReQiQiu[i].y);
        if (s.ZhiChi[i].used) add(s.ZhiChi[i].x, s.ZhiChi[i].y);
        if (s.TanHuangCheng[i].used) add(s.TanHuangCheng[i].x, s.TanHuangCheng[i].y);
        if (s.LianTongQi[i].used) add(s.LianTongQi[i].x, s.LianTongQi[i].y);
        if (s.JiuJingDeng[i].state) add(s.JiuJingDeng[i].x, s.JiuJingDeng[i].y + 16);
    }
    if (s.TianPing.used) add(s.TianPing.x, s.TianPing.y + 60);
    if (s.GangGan.used) add(s.GangGan.x, s.GangGan.y + 110);
    if (s.QianShuiTing.used) add(s.QianShuiTing.x - 130, s.QianShuiTing.y + 80);
    if (s.QiYaJi.used) add(s.QiYaJi.x, s.QiYaJi.y + 60);
    return p;
}

// A right click on a lamp or a container, then the command its menu offers.
void menu_command(TForm1& form, ReplayHost& host, long n) {
    const Scene& s = form.scene;
    std::vector<Point> lamps, vessels;
    for (int i = 0; i < kScanSlots; ++i) {
        if (s.JiuJingDeng[i].state) lamps.push_back({int(s.JiuJingDeng[i].x), int(s.JiuJingDeng[i].y + 16)});
        if (s.ShaoBei[i].state) vessels.push_back({int(s.ShaoBei[i].x), int(s.ShaoBei[i].y)});
        if (s.LiangTong[i].state) vessels.push_back({int(s.LiangTong[i].x), int(s.LiangTong[i].y)});
    }
    switch (n % 4) {
    case 0:
    case 2:
        if (!lamps.empty()) {
            const Point p = lamps[std::size_t(n / 4) % lamps.size()];
            host.lastMenu = 0;
            form.Image1MouseDown(MouseButton::Right, p.x, p.y);
            form.Image1MouseUp(MouseButton::Right, p.x, p.y);
            if (host.lastMenu == 2) {
                if (n % 4 == 0) form.N2Click();
                else form.N1Click();
            }
        }
        break;
    case 1:
        if (!vessels.empty()) {
            const Point p = vessels[std::size_t(n / 4) % vessels.size()];
            host.lastMenu = 0;
            form.Image1MouseDown(MouseButton::Right, p.x, p.y);
            form.Image1MouseUp(MouseButton::Right, p.x, p.y);
            if (host.lastMenu == 1) {
                form.PopupMenu1Popup();
                if (form.N12Visible) form.N12Click();
            }
        }
        break;
    case 3:
        // Static for one menu period, then dynamic again.
        form.N4Click();
        break;
    }
    form.flush_messages();
}

std::string hex(std::uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// One line a tick: "tick canvas tables".
bool run(const std::string& path, const std::string& workDir, long ticks, std::vector<std::string>& lines,
         std::string& error) {
    SceneFile sf;
    const Diagnostics d = load_scene_file(path, sf);
    if (!d.ok()) {
        error = d.errors.front();
        return false;
    }
    const auto packed = pack_scene({}, sf);
    const std::string exe = workDir + "/player";
    {
        std::ofstream out(exe, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        if (!out) {
            error = "cannot write " + exe;
            return false;
        }
    }
    ReplayPlatform platform;
    ReplayHost host;
    TForm1 form(platform, host);
    form.exePath = exe;
    form.FormCreate();
    form.FormResize(1920, 1080);
    form.FormShow();
    form.flush_messages();
    lines.push_back("0 " + hex(canvas_hash(form.canvas)) + " " + hex(tables_hash(form, platform.log)));

    long dragIndex = 0;
    for (long t = 1; t <= ticks && !host.exited; ++t) {
        platform.now += 50;
        form.Timer1Timer();
        form.flush_messages();
        if (t % 100 == 0) {
            const std::vector<Point> points = drag_points(form.scene);
            if (!points.empty()) {
                const Point p = points[std::size_t(dragIndex++ % long(points.size()))];
                form.Image1MouseDown(MouseButton::Left, p.x, p.y);
                for (int k = 1; k <= 8; ++k) {
                    const int a = k <= 4 ? k : 8 - k;
                    form.Image1MouseMove(p.x + 6 * a + (k == 4 ? 40 : 0), p.y - 5 * a);
                }
                form.Image1MouseUp(MouseButton::Left, p.x + 3, p.y + 2);
                form.flush_messages();
            }
        }
        if (t % 250 == 0) menu_command(form, host, t / 250);
        lines.push_back(std::to_string(t) + " " + hex(canvas_hash(form.canvas)) + " " +
                        hex(tables_hash(form, platform.log)));
        platform.log.clear();
    }
    return true;
}

long number(const char* s) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 1) {
        std::fprintf(stderr, "lab_replay: not a count: %s\n", s);
        std::exit(2);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = 2000;
    std::string mode, dir;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ticks" && i + 1 < argc) ticks = number(argv[++i]);
        else if ((a == "--record" || a == "--check") && i + 1 < argc) {
            mode = a;
            dir = argv[++i];
        } else scenes.push_back(a);
    }
    if (mode.empty() || scenes.empty()) {
        std::fprintf(stderr, "usage: lab_replay [--ticks N] --record|--check DIR SCENE.json...\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/lab-replay-XXXXXX";
    if (!mkdtemp(work.data())) {
        std::perror("lab_replay: mkdtemp");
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
        const std::string fixture = dir + "/" + name + ".txt";
        std::vector<std::string> lines;
        std::string error;
        if (!run(path, work, ticks, lines, error)) {
            std::printf("%s: %s\n", name.c_str(), error.c_str());
            failed = true;
            continue;
        }
        if (mode == "--record") {
            std::ofstream out(fixture, std::ios::trunc);
            for (const auto& l : lines) out << l << '\n';
            if (!out) {
                std::printf("%s: cannot write %s\n", name.c_str(), fixture.c_str());
                failed = true;
            }
            continue;
        }
        std::ifstream in(fixture);
        if (!in) {
            std::printf("%s: no fixture %s\n", name.c_str(), fixture.c_str());
            failed = true;
            continue;
        }
        std::vector<std::string> expected;
        for (std::string l; std::getline(in, l);) expected.push_back(l);
        std::size_t n = std::min(expected.size(), lines.size());
        std::size_t bad = n;
        for (std::size_t i = 0; i < n; ++i)
            if (expected[i] != lines[i]) {
                bad = i;
                break;
            }
        if (bad < n) {
            std::istringstream e(expected[bad]), g(lines[bad]);
            std::string et, ec, es, gt, gc, gs;
            e >> et >> ec >> es;
            g >> gt >> gc >> gs;
            std::printf("%s: tick %s differs:%s%s\n", name.c_str(), gt.c_str(),
                        ec != gc ? " the frame" : "", es != gs ? " the tables, messages or sounds" : "");
            failed = true;
        } else if (expected.size() < lines.size()) {
            std::printf("%s: the fixture holds %zu ticks, the run %zu\n", name.c_str(), expected.size() - 1,
                        lines.size() - 1);
            failed = true;
        } else {
            std::printf("%s: %zu ticks, every frame and table as recorded\n", name.c_str(), n - 1);
        }
    }
    std::filesystem::remove_all(work);
    return failed ? 1 : 0;
}
