// Frame-and-table replay: every scene runs through the main window's logic,
// headless, for N ticks on a 1920 x 1080 canvas with scripted gestures (a
// drag every 100 ticks, menu commands every 250), and each tick's canvas and
// tables are hashed. `--record` writes the hashes as a fixture; `--check`
// compares a run with the fixture and names the first tick and what differs.
// The fixtures were recorded before the code was reorganised, so that a
// refactoring that moves a pixel or a number fails here. They run on the
// payloads they were recorded from, kept as packed then (PAYLOAD.bin, a
// bare payload): the kit's pictures and the samples may change since, the
// player's way of running a given payload may not. A scene file is packed
// as labkit packs it today.
//
//   lab_replay --record DIR SCENE.json|PAYLOAD.bin...
//   lab_replay --check DIR SCENE.json|PAYLOAD.bin...
//   lab_replay [--ticks N] ...
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/qt_text.h"
#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "document/document_io.h"
#include "tests/support/headless_session.h"

namespace {

using headless::SessionHost;
using headless::canvas_hash;
using headless::tables_hash;

std::string hex(std::uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// One line a tick: "tick canvas tables".
bool run(const std::string& path, const std::string& workDir, long ticks, std::vector<std::string>& lines,
         std::string& error) {
    std::vector<std::uint8_t> packed;
    if (std::filesystem::path(path).extension() == ".bin") {
        // A bare payload is a player without a program: start-up finds the
        // payload by its trailer alone.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read " + path;
            return false;
        }
        packed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        SceneFile sf;
        const Diagnostics d = load_scene_file(path, sf);
        if (!d.ok()) {
            error = d.errors.front();
            return false;
        }
        packed = pack_scene({}, sf);
    }
    const std::string exe = workDir + "/player";
    {
        std::ofstream out(exe, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        if (!out) {
            error = "cannot write " + exe;
            return false;
        }
    }
    headless::SessionPlatform platform(7);
    SessionHost host;
    TForm1 form(platform, host);
    form.exePath = exe;
    // The fixtures hold the drag frames as they were before the drop
    // feedback was drawn over them; what a drop does is the same either way.
    form.dragFeedback = false;
    form.FormCreate();
    form.FormResize(1920, 1080);
    form.FormShow();
    form.flush_messages();
    lines.push_back("0 " + hex(canvas_hash(form.canvas)) + " " + hex(tables_hash(form, platform.log)));

    long dragIndex = 0;
    headless::FormDriver driver{form, host};
    for (long t = 1; t <= ticks && !host.exited; ++t) {
        platform.now += 50;
        form.Timer1Timer();
        form.flush_messages();
        headless::scripted_gestures(driver, t, dragIndex);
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
        std::fprintf(stderr, "usage: lab_replay [--ticks N] --record|--check DIR SCENE.json|PAYLOAD.bin...\n");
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
