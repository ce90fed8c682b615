// Endurance run of experiments through the main window's logic, headless:
// start-up from the packed scene, then N running ticks of 50 ms on a
// 1920 x 1080 canvas, with a scripted drag (press, eight moves, release where
// it started) of one object after another every few hundred ticks. After the
// warm-up the run must keep its memory flat (resident set and heap in use),
// show no message, and keep every table as it was: the same slots in use,
// the same annotation texts, no queued messages, the bubble and steam sets
// within their fixed storage.
//
//   lab_soak [--ticks N] [--warm N] [--drag-every N] SCENE.json...
//
// Prints one line per scene; exits 1 when a scene fails a check.
#include <QGuiApplication>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/qt/qt_text.h"
#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tests/support/headless_session.h"

namespace {

#ifdef LAB_SOAK_SANITIZED
// The sanitizers keep freed memory in quarantine and replace malloc: memory
// figures mean nothing there, while their own leak and error checks run.
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif

// Growth allowed between the end of the warm-up and the end of the run. A
// leak of 8 bytes a tick over the 50,000 ticks measured of a full run is
// 400 KB of heap.
constexpr long kHeapSlackBytes = 32 * 1024;
constexpr long kRssSlackBytes = 256 * 1024;

long rss_bytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long heap_bytes() {
    const struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
}

// What must not change while the scene runs.
struct Tables {
    std::vector<int> used;  // slots in use, table by table
    std::vector<std::size_t> texts;  // annotation lines and their bytes
    std::size_t pending = 0;

    bool operator==(const Tables&) const = default;
};

template <class Array, class Present>
int count(const Array& table, Present present) {
    int n = 0;
    for (const auto& r : table) n += present(r) != 0;
    return n;
}

Tables tables_of(const Scene& s) {
    Tables t;
    auto used = [](const auto& r) { return r.used; };
    auto state = [](const auto& r) { return r.state; };
    t.used = {
        count(s.ZhiChi, used),       s.TianPing.used,           s.FaMaHe.used,
        count(s.FaMa, used),         count(s.LiangTong, state), count(s.ShaoBei, state),
        count(s.ShaoPing, state),    count(s.WenDuJi, state),   count(s.JiuJingDeng, state),
        count(s.TieJiaTai, state),   s.QiYaJi.used,             count(s.ReQiQiu, used),
        count(s.ShiKuai, used),      s.QianShuiTing.used,       count(s.TanHuangCheng, used),
        count(s.GouMa, used),        count(s.LianTongQi, used), s.GangGan.used,
        count(s.HuaLunZu, [](const auto& r) { return r.type; }),
        count(s.zhu_shi, used),      count(s.moving_obj, used), count(s.pic_obj, used),
        s.wen_du_card.used,          s.Ting_Biao.used,          count(s.MuKuai, used),
        count(s.JiaoBei, state),
    };
    for (const auto& a : s.zhu_shi) {
        t.texts.push_back(a.lines.size());
        std::size_t bytes = a.fontName.size();
        for (const auto& l : a.lines) bytes += l.size();
        t.texts.push_back(bytes);
    }
    t.pending = s.pendingMessages.size();
    return t;
}

bool effects_within_storage(const Assets& a) {
    for (const auto& b : a.ShaoBeiBubbles)
        if (b && (b->rowCount < 0 || b->rowCount > TBuble::kMaxRows)) return false;
    for (const auto& p : a.ShaoBeiParticles)
        if (p && (p->puffCount < 0 || p->puffCount > TParticle::kMaxPuffs)) return false;
    return true;
}

struct Result {
    long ticks = 0;
    long drags = 0;
    long grabbed = 0;  // drags whose press picked an object
    long warm = 0;     // the tick after which memory is measured
    long rssWarm = 0, rssEnd = 0;
    long heapWarm = 0, heapEnd = 0;
    bool tablesKept = true;
    bool storageKept = true;
    std::vector<std::string> messages;
    std::string error;
};

Result soak(const std::string& path, const std::string& workDir, long ticks, long warm, long dragEvery) {
    Result r;
    SceneFile sf;
    const Diagnostics d = load_scene_file(path, sf);
    if (!d.ok()) {
        r.error = d.errors.front();
        return r;
    }
    // The window logic reads only the payload, so no player image is needed.
    const auto packed = pack_scene({}, sf);
    const std::string exe = workDir + "/player";
    {
        std::ofstream out(exe, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        if (!out) {
            r.error = "cannot write " + exe;
            return r;
        }
    }

    headless::SessionPlatform platform(1);
    headless::SessionHost host;
    TForm1 form(platform, host);
    form.exePath = exe;
    form.FormCreate();
    form.FormResize(1920, 1080);
    form.FormShow();
    form.flush_messages();

    // The warm-up lasts until every object the script drags has been dragged
    // once: a first drag of an object makes what it needs only then (its
    // snapshot logs, the runs of its pictures), and those are kept, not
    // leaked. No more than half the run for that, so that the other half is
    // measured.
    if (dragEvery > 0) {
        const long cycle = dragEvery * (long(headless::drag_points(form.scene).size()) + 1);
        warm = std::max(warm, std::min(cycle, std::max(1L, ticks / 2)));
    }
    r.warm = warm;

    Tables before;
    long dragIndex = 0;
    for (long t = 1; t <= ticks && !host.exited; ++t) {
        platform.now += 50;
        // Only the messages are kept: a log of every sound would grow the heap.
        platform.log.clear();
        form.Timer1Timer();
        if (dragEvery > 0 && t % dragEvery == 0) {
            const std::vector<headless::Point> points = headless::drag_points(form.scene);
            if (!points.empty()) {
                const headless::Point p = points[std::size_t(dragIndex++ % long(points.size()))];
                form.Image1MouseDown(MouseButton::Left, p.x, p.y);
                if (form.scene.selKind != kind::None) ++r.grabbed;
                for (int k = 1; k <= 8; ++k) {
                    const int a = k <= 4 ? k : 8 - k;  // out and back
                    form.Image1MouseMove(p.x + 6 * a, p.y - 5 * a);
                }
                form.Image1MouseUp(MouseButton::Left, p.x, p.y);
                form.flush_messages();
                ++r.drags;
            }
        }
        if (t == warm) {
            before = tables_of(form.scene);
            r.rssWarm = rss_bytes();
            r.heapWarm = heap_bytes();
        }
        if (!effects_within_storage(form.assets)) r.storageKept = false;
        r.ticks = t;
    }
    r.rssEnd = rss_bytes();
    r.heapEnd = heap_bytes();
    r.tablesKept = tables_of(form.scene) == before;
    r.messages = platform.messages;
    if (host.exited) r.error = "the player asked to exit";
    return r;
}

double mb(long bytes) { return double(bytes) / (1024.0 * 1024.0); }

long number(const char* s) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 0) {
        std::fprintf(stderr, "lab_soak: not a count: %s\n", s);
        std::exit(2);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = 100000, warm = -1, dragEvery = 300;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ticks" && i + 1 < argc) ticks = number(argv[++i]);
        else if (a == "--warm" && i + 1 < argc) warm = number(argv[++i]);
        else if (a == "--drag-every" && i + 1 < argc) dragEvery = number(argv[++i]);
        else scenes.push_back(a);
    }
    if (scenes.empty() || ticks < 1) {
        std::fprintf(stderr, "usage: lab_soak [--ticks N] [--warm N] [--drag-every N] SCENE.json...\n");
        return 2;
    }
    // A tenth of the run, and at least two drags: the first one makes the
    // drag snapshot, a canvas-sized bitmap kept from then on.
    // The second half of the run is measured: caches that fill slowly (a
    // rare state of a boiling beaker or a swing that needs a larger buffer
    // once) have filled by then, and a leak grows through it as through any
    // other half.
    if (warm < 0) warm = std::max({1L, ticks / 2, 2 * dragEvery});
    warm = std::min(warm, ticks);

    // Extracted files go to a directory of this run alone.
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/lab-soak-XXXXXX";
    if (!mkdtemp(dir.data())) {
        std::perror("lab_soak: mkdtemp");
        return 2;
    }
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    install_qt_text();

    bool failed = false;
    for (const std::string& path : scenes) {
        const std::string name = std::filesystem::path(path).filename().string();
        const Result r = soak(path, dir, ticks, warm, dragEvery);
        std::vector<std::string> problems;
        if (!r.error.empty()) problems.push_back(r.error);
        for (const auto& m : r.messages) problems.push_back("message \"" + m + "\"");
        if (!r.tablesKept) problems.push_back("a table changed (slots in use, texts or queued messages)");
        if (!r.storageKept) problems.push_back("bubbles or steam beyond their storage");
        if (kMeasureMemory && r.heapEnd - r.heapWarm > kHeapSlackBytes)
            problems.push_back("heap grew by " + std::to_string((r.heapEnd - r.heapWarm) / 1024) + " KB");
        if (kMeasureMemory && r.rssEnd - r.rssWarm > kRssSlackBytes)
            problems.push_back("resident memory grew by " + std::to_string((r.rssEnd - r.rssWarm) / 1024) + " KB");
        std::printf("%s: %ld ticks, %ld drags (%ld picked an object); after warm-up (%ld ticks) -> end: rss %.2f -> %.2f MB (%+ld KB), "
                    "heap %.2f -> %.2f MB (%+ld KB); %zu messages; %s\n",
                    name.c_str(), r.ticks, r.drags, r.grabbed, r.warm, mb(r.rssWarm), mb(r.rssEnd), (r.rssEnd - r.rssWarm) / 1024,
                    mb(r.heapWarm), mb(r.heapEnd), (r.heapEnd - r.heapWarm) / 1024, r.messages.size(),
                    problems.empty() ? "ok" : "FAILED");
        for (const auto& p : problems) std::printf("  %s: %s\n", name.c_str(), p.c_str());
        failed = failed || !problems.empty();
    }
    std::filesystem::remove_all(dir);
    return failed ? 1 : 0;
}
