// Packed experiments through the main window's logic, headless, with the
// core libraries alone: scripts/build-web.sh builds this program natively and
// for the browser and compares what the two print, so that a difference of
// the compilers or their C and C++ libraries in any number or pixel shows up.
//
// Each player file runs for N ticks on a 1920 x 1080 canvas with a drag every
// 100 ticks and the static/dynamic switch every 250; every 50 ticks a line
// gives the hash of the canvas, of the tables, messages and sounds, and of
// the tables written as scene JSON (the state file that every host writes
// alike, floats and GBK texts included). Text
// is drawn by a box font of this program's own, so that the text paths (GBK
// decoding, measuring, the canvas's text boxes) count without a real font.
//
// With --messages it prints instead the boxes that start-up shows, one
// "message: TEXT" line each (the page tests compare the page's boxes with them).
//
//   lab_headless_run [--ticks N | --messages] PLAYER...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "document/document_io.h"
#include "platform/text.h"
#include "scene_json/scene_file.h"
#include "tests/support/headless_session.h"

namespace {

// Every code point is a framed cell, CJK ones twice as wide: sizes depend on
// the decoded text and the font height, pixels on the font colour.
class BoxText : public TextEngine {
public:
    TextExtent measure(const FontState& font, std::string_view utf8) override {
        const int h = cell(font);
        int w = 0;
        for_each_code_point(utf8, [&](std::uint32_t c) { w += advance(font, c); });
        return {w, h, h * 4 / 5};
    }
    void draw(Bitmap& target, const FontState& font, int x, int y, std::string_view utf8) override {
        const int h = cell(font);
        for_each_code_point(utf8, [&](std::uint32_t c) {
            const int w = advance(font, c);
            for (int i = 1; i < w - 1; ++i) {
                target.set_pixel(x + i, y + 1, font.color);
                target.set_pixel(x + i, y + h - 2, font.color);
            }
            for (int j = 1; j < h - 1; ++j) {
                target.set_pixel(x + 1, y + j, font.color);
                target.set_pixel(x + w - 2, y + j, font.color);
            }
            x += w;
        });
    }

private:
    static int cell(const FontState& font) { return font.height ? std::abs(font.height) + 2 : 13; }
    static int advance(const FontState& font, std::uint32_t c) {
        const int half = cell(font) / 2 + (font.style & 1);
        return c >= 0x2E80 ? 2 * half : half;
    }
    template <class F>
    static void for_each_code_point(std::string_view s, F f) {
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            std::uint32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
            for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            f(c);
            i += n;
        }
    }
};

using headless::Point;
using headless::canvas_hash;
using headless::drag_points;
using headless::tables_hash;
using RunPlatform = headless::SessionPlatform;

void print_line(long tick, const TForm1& form, const RunPlatform& platform) {
    const std::string state = scene_state_json(form.scene);
    headless::Hash json;
    json.add(state.data(), state.size());
    std::printf("%ld %016llx %016llx %016llx\n", tick, static_cast<unsigned long long>(canvas_hash(form.canvas)),
                static_cast<unsigned long long>(tables_hash(form, platform.log)),
                static_cast<unsigned long long>(json.h));
}

void run(const std::string& player, long ticks, bool messagesOnly) {
    if (!messagesOnly) std::printf("%s\n", player.substr(player.find_last_of('/') + 1).c_str());
    RunPlatform platform(7);
    headless::SessionHost host;
    // The scene is large: on the heap, not on the browser build's small stack.
    auto form = std::make_unique<TForm1>(platform, host);
    form->exePath = player;
    form->FormCreate();
    form->FormResize(1920, 1080);
    form->FormShow();
    form->flush_messages();
    if (messagesOnly) {
        for (const std::string& m : platform.messages) std::printf("message: %s\n", m.c_str());
        return;
    }
    print_line(0, *form, platform);
    long drags = 0;
    for (long t = 1; t <= ticks && !host.exited; ++t) {
        platform.now += 50;
        form->Timer1Timer();
        form->flush_messages();
        if (t % 100 == 0) {
            const std::vector<Point> points = drag_points(form->scene);
            if (!points.empty()) {
                const Point p = points[std::size_t(drags++ % long(points.size()))];
                form->Image1MouseDown(MouseButton::Left, p.x, p.y);
                for (int k = 1; k <= 6; ++k) form->Image1MouseMove(p.x + 7 * k, p.y - 4 * k);
                form->Image1MouseUp(MouseButton::Left, p.x + 42, p.y - 24);
                form->flush_messages();
            }
        }
        if (t % 250 == 0) form->N4Click();
        if (t % 50 == 0) {
            print_line(t, *form, platform);
            platform.log.clear();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = 300;
    bool messagesOnly = false;
    std::vector<std::string> players;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ticks" && i + 1 < argc) ticks = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--messages") messagesOnly = true;
        else players.push_back(a);
    }
    if (players.empty() || ticks < 1) {
        std::fprintf(stderr, "usage: lab_headless_run [--ticks N | --messages] PLAYER...\n");
        return 2;
    }
    // The files the players extract go to a directory of this run.
    const char* tmp = std::getenv("TMPDIR");
    std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/lab-headless-XXXXXX";
    if (!mkdtemp(work.data())) {
        std::perror("lab_headless_run: mkdtemp");
        return 2;
    }
    setenv("XDG_RUNTIME_DIR", work.c_str(), 1);
    BoxText text;
    install_text_engine(&text);
    for (const std::string& p : players) run(p, ticks, messagesOnly);
    std::filesystem::remove_all(work);
    return 0;
}
