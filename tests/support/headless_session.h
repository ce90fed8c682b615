#pragma once
// What the headless programs that drive the window logic through a whole
// session share (the soak, the frame-and-table replay, the browser build's
// comparison run): a deterministic platform that logs what the player shows
// and plays, a host that only notes the menu and the exit, the press points
// of the scripted drags, and the hashes of the canvas and the tables. It uses
// the core alone (no Qt, no test framework), so that every build, the browser
// one included, compiles it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "document/document_io.h"
#include "document/scene.h"
#include "platform/bitmap.h"
#include "platform/platform.h"
#include "platform/seeded_random.h"

namespace headless {

// Messages and sounds in the order they came ("message TEXT", "sound NAME"),
// a clock the driver sets and a seeded generator, so that runs repeat.
class SessionPlatform : public Platform {
public:
    explicit SessionPlatform(unsigned seed) : rng_(seed) {}
    void message(std::string_view text) override {
        messages.emplace_back(text);
        log.push_back("message " + std::string(text));
    }
    void message_ok_cancel(std::string_view text, std::string_view) override { message(text); }
    void play_sound(const std::string& path) override {
        ++sounds;
        log.push_back("sound " + path.substr(path.find_last_of('/') + 1));
    }
    std::int32_t clock_ms() override { return now; }
    int random(int n) override { return rng_.next(n); }

    std::int32_t now = 100;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    long sounds = 0;

private:
    SeededRandom rng_;
};

class SessionHost : public WindowHost {
public:
    void popup_menu(int menu, int, int) override { lastMenu = menu; }
    void show_submarine_dialog() override {}
    void exit_process(int) override { exited = true; }
    void close_window() override { exited = true; }
    int lastMenu = 0;
    bool exited = false;
};

struct Point {
    int x, y;
};

// Where to press for the scripted drags: the movable objects of the scene in
// a fixed order, wherever they are now.
inline std::vector<Point> drag_points(const Scene& s) {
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

// FNV-1a over bytes.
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

// Word-wise: a byte-wise hash of every 1920 x 1080 frame would dominate a run.
inline std::uint64_t canvas_hash(const Bitmap& b) {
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

// The tables as the document writer stores them, the selection and the
// modes, and what was shown and played.
inline std::uint64_t tables_hash(const TForm1& f, const std::vector<std::string>& log) {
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

}  // namespace headless
