#include "fuzz/harness.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "app/qt/qt_text.h"
#include "document/payload.h"
#include "authoring/picture_kit.h"
#include "scene_json/sound_kit.h"
#include "document/document_io.h"
#include "document/scene.h"

namespace harness {
namespace {

std::string g_scratch;

void remove_scratch() {
    std::error_code ec;
    if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ec);
}

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A plain 24-bit BMP: a dark frame around a light fill on white. Stands in
// for a kit picture while the kit cannot draw one.
std::vector<std::uint8_t> plain_bmp(int w, int h) {
    const std::uint32_t row = std::uint32_t((w * 3 + 3) / 4 * 4);
    const std::uint32_t data = row * std::uint32_t(h);
    std::vector<std::uint8_t> b = {'B', 'M'};
    put32(b, 54 + data);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, std::uint32_t(w));
    put32(b, std::uint32_t(h));
    put16(b, 1);
    put16(b, 24);
    for (std::uint32_t v : {0u, data, 2835u, 2835u, 0u, 0u}) put32(b, v);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 1 || y == 1 || x == w - 2 || y == h - 2;
            const bool outside = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const std::uint8_t v = outside ? 255 : edge ? 64 : 192;
            b.insert(b.end(), {v, v, v});
        }
        for (std::uint32_t p = std::uint32_t(w) * 3; p < row; ++p) b.push_back(0);
    }
    return b;
}

// The kit's bytes for a block, made once per process: drawing a picture or
// synthesising a sound takes far longer than a robustness run's reading.
std::vector<std::uint8_t> kit_block(const BlockRef& b, const Scene& s) {
    static std::mutex m;
    static std::map<std::pair<std::string, int>, std::vector<std::uint8_t>> cache;
    std::lock_guard lock(m);
    // Wood-block pictures follow their record; the first drawing of a slot is
    // kept, which is all a robustness run needs.
    const bool sound = b.type == BlockRef::Type::Sound;
    const auto key = std::make_pair(std::string(sound ? "sound:" : "") + std::string(b.name), b.index);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::vector<std::uint8_t> bytes =
            sound ? sound_kit::sound(b.name) : encode_bmp(kit_picture(b.name, b.index, s));
        if (bytes.empty() && !sound) bytes = plain_bmp(48, 40);
        it = cache.emplace(key, std::move(bytes)).first;
    }
    return it->second;
}

}  // namespace

void init_process() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "harness";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        // Text once now, so that Qt's font caches exist before the exit
        // handler below is registered: it then runs before their teardown,
        // as a QGuiApplication in main would, and fontconfig frees its data.
        {
            QImage warm(16, 16, QImage::Format_RGB32);
            QPainter p(&warm);
            p.drawText(0, 12, QString::fromUtf8("字A"));
        }
        std::atexit([] { delete app; });
    }
    install_qt_text();

    std::string tmpl = (std::filesystem::temp_directory_path() / "labplayer-harness-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) {
        g_scratch = buf.data();
        ::chmod(g_scratch.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", g_scratch.c_str(), 1);
        std::atexit(remove_scratch);
    }
}

std::span<const std::uint8_t> stub_image() {
    // An ELF-looking head and some code-like filler: the player never looks
    // at its own image, only at what follows it.
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> v = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
        v.resize(64, 0x90);
        return v;
    }();
    return image;
}

std::vector<std::vector<std::uint8_t>> kit_blocks_for(std::span<const std::uint8_t> document) {
    Scene s;
    DocumentFiles files;
    read_document(document, s, files);
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const BlockRef& b : select_blocks(s)) blocks.push_back(kit_block(b, s));
    return blocks;
}

std::vector<std::uint8_t> player_for_document(std::span<const std::uint8_t> document) {
    return build_payload(stub_image(), document, kit_blocks_for(document));
}

RunResult run_player(std::span<const std::uint8_t> file, const RunOptions& o) {
    RunResult r;
    const int fd = ::memfd_create("player", MFD_CLOEXEC);
    if (fd < 0) return r;
    std::size_t done = 0;
    while (done < file.size()) {
        const ssize_t n = ::write(fd, file.data() + done, file.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }

    QuietPlatform platform(o.seed);
    QuietHost host;
    auto form = std::make_unique<TForm1>(platform, host);
    form->FormCreate();
    form->FormResize(o.width, o.height);
    form->exePath = "/proc/self/fd/" + std::to_string(fd);
    form->FormShow();
    ::close(fd);
    r.started = form->timerEnabled;
    if (r.started) {
        if (o.forceDynamic && form->scene.dynamicMode != 1) form->N4Click();
        for (int t = 0; t < o.ticks; ++t) {
            platform.now += 50;
            form->Timer1Timer();
        }
    }
    r.messages = platform.messages;
    r.sounds = platform.sounds;
    return r;
}

std::map<std::string, std::string> experiment_files(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

}  // namespace harness
