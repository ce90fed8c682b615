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

// The gestures a replay runs between ticks, on anything with the window's
// handlers (a TForm1 through FormDriver, or a pair of them in step): after
// every 100th tick a drag of the next movable object (press, eight moves out
// and back with a jump at the turn, release beside the press point), after
// every 250th a menu command (a right click on a lamp or a container and
// what its menu offers, or a spell in static mode).
//
// Form: scene(), the mouse handlers, N1Click, N2Click, N4Click,
// PopupMenu1Popup, N12Visible(), N12Click, flush_messages(), and lastMenu()
// / clear_menu() for the popup menu the last right click opened.
template <class Form>
void menu_command(Form& form, long n) {
    const Scene& s = form.scene();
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
            form.clear_menu();
            form.Image1MouseDown(MouseButton::Right, p.x, p.y);
            form.Image1MouseUp(MouseButton::Right, p.x, p.y);
            if (form.lastMenu() == 2) {
                if (n % 4 == 0) form.N2Click();
                else form.N1Click();
            }
        }
        break;
    case 1:
        if (!vessels.empty()) {
            const Point p = vessels[std::size_t(n / 4) % vessels.size()];
            form.clear_menu();
            form.Image1MouseDown(MouseButton::Right, p.x, p.y);
            form.Image1MouseUp(MouseButton::Right, p.x, p.y);
            if (form.lastMenu() == 1) {
                form.PopupMenu1Popup();
                if (form.N12Visible()) form.N12Click();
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

template <class Form>
void scripted_gestures(Form& form, long tick, long& dragIndex) {
    if (tick % 100 == 0) {
        const std::vector<Point> points = drag_points(form.scene());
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
    if (tick % 250 == 0) menu_command(form, tick / 250);
}

// One window's logic and its host, as scripted_gestures drives them.
struct FormDriver {
    TForm1& form;
    SessionHost& host;
    const Scene& scene() const { return form.scene; }
    void Image1MouseDown(MouseButton b, int x, int y) { form.Image1MouseDown(b, x, y); }
    void Image1MouseMove(int x, int y) { form.Image1MouseMove(x, y); }
    void Image1MouseUp(MouseButton b, int x, int y) { form.Image1MouseUp(b, x, y); }
    void N1Click() { form.N1Click(); }
    void N2Click() { form.N2Click(); }
    void N4Click() { form.N4Click(); }
    void PopupMenu1Popup() { form.PopupMenu1Popup(); }
    bool N12Visible() const { return form.N12Visible; }
    void N12Click() { form.N12Click(); }
    void flush_messages() { form.flush_messages(); }
    int lastMenu() const { return host.lastMenu; }
    void clear_menu() { host.lastMenu = 0; }
};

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
