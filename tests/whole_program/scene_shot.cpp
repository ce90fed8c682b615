// Helpers of the whole-program test of the experiments.
//
//   scene_shot still SCENE.json PLAYER OUT [--size WxH|none]
//       Packs the scene into a copy of the player for a still first frame:
//       static mode (the clock never steps nor redraws, so the frame on the
//       screen stays the one start-up drew) and the stopwatch and the chart
//       stopped (their hands and traces would follow the real clock). With
//       --size, the scene declares that size instead of its own, or none.
//   scene_shot compare SHOT.png WxH RENDER.png... [--diff DIFF.png]
//                      [--at X,Y] [--scale K] [--texts FRAME.txt]
//       Compares the WxH scene at the top-left of a screenshot (or at X,Y,
//       each scene pixel shown as a K x K block of screen pixels) with
//       frames that labkit rendered of the same player at the same size
//       with different seeds. Where all the renders agree the screenshot
//       must have exactly their pixel; where the seed shows (flame flicker)
//       and a few pixels around, the screen is free. With --texts (the
//       Windows player's frame report: a line "text" X Y W H and the font
//       for each text, apart by tabs), the texts that another text engine
//       drew are free: the larger of its cell and the one Qt measures in the
//       same font, grown on each side by the difference of the two (a text
//       placed right-aligned or centred moves by it) and by kTextMargin;
//       yet each cell must hold between a third and three times the ink
//       (pixels other than the cell's commonest colour) of the render's.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/qt/qt_text.h"
#include "platform/text.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"

namespace {

int still(const char* scenePath, const char* playerPath, const char* outPath, const char* size) {
    SceneFile sf;
    const Diagnostics d = load_scene_file(scenePath, sf);
    if (!d.ok()) {
        for (const auto& e : d.errors) std::fprintf(stderr, "%s: error: %s\n", scenePath, e.c_str());
        return 1;
    }
    sf.scene.dynamicMode = 0;
    sf.scene.Ting_Biao.running = 0;
    sf.scene.Ting_Biao.startClock = 0;
    sf.scene.wen_du_card.startClock = 0;
    if (size) {
        int w = 0, h = 0;
        if (std::string(size) == "none")
            sf.size.reset();
        else if (std::sscanf(size, "%dx%d", &w, &h) == 2 && scene_size_ok({w, h}))
            sf.size = SceneSize{w, h};
        else {
            std::fprintf(stderr, "scene_shot: bad size %s\n", size);
            return 2;
        }
    }

    std::ifstream in(playerPath, std::ios::binary);
    const std::vector<std::uint8_t> player{std::istreambuf_iterator<char>(in), {}};
    if (player.empty()) {
        std::fprintf(stderr, "scene_shot: cannot read %s\n", playerPath);
        return 1;
    }
    const auto packed = pack_scene(player, sf);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
    out.close();
    if (!out || ::chmod(outPath, 0755) != 0) {
        std::fprintf(stderr, "scene_shot: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}

// How far glyphs may reach beyond the cells the two engines measure: their
// outlines, overhangs and smoothing differ by a few pixels.
constexpr int kTextMargin = 3;

// A text's grown cell, clipped to the scene.
struct TextCell {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};

// Reads the grown cells of the report's texts.
bool read_texts(const char* path, int w, int h, std::vector<TextCell>& cells) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "scene_shot: cannot read %s\n", path);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (f.size() != 11 || f[0] != "text") continue;
        const int x = std::atoi(f[1].c_str()), y = std::atoi(f[2].c_str());
        FontState font;
        font.height = std::atoi(f[5].c_str());
        font.style = std::atoi(f[6].c_str());
        font.charset = std::atoi(f[7].c_str());
        font.pitch = std::atoi(f[8].c_str());
        font.name = f[9];
        const TextExtent qt = text_engine()->measure(font, f[10]);
        const int gw = std::atoi(f[3].c_str()), gh = std::atoi(f[4].c_str());
        const int dw = std::abs(qt.width - gw) + kTextMargin, dh = std::abs(qt.height - gh) + kTextMargin;
        const int tw = std::max(gw, qt.width), th = std::max(gh, qt.height);
        TextCell c{std::max(0, x - dw), std::max(0, y - dh), std::min(w, x + tw + dw), std::min(h, y + th + dh), f[10]};
        if (c.right > c.left && c.bottom > c.top) cells.push_back(c);
    }
    return true;
}

// The pixels of a cell that differ from its commonest colour: the ink of
// its text (and of whatever picture lies under it, alike in both images).
template <typename Pixel>
long ink(const TextCell& c, Pixel pixel) {
    std::map<QRgb, long> count;
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) ++count[pixel(x, y)];
    long most = 0;
    for (const auto& [colour, n] : count) most = std::max(most, n);
    return long(c.right - c.left) * (c.bottom - c.top) - most;
}

QImage load(const char* path) {
    QImage img(QString::fromLocal8Bit(path));
    if (img.isNull()) {
        std::fprintf(stderr, "scene_shot: cannot read %s\n", path);
        std::exit(1);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

int compare(int argc, char** argv) {
    const QImage shot = load(argv[2]);
    int w = 0, h = 0;
    if (std::sscanf(argv[3], "%dx%d", &w, &h) != 2 || w < 1 || h < 1) {
        std::fprintf(stderr, "scene_shot: bad size %s\n", argv[3]);
        return 2;
    }
    std::vector<QImage> renders;
    const char* diffPath = nullptr;
    int atX = 0, atY = 0, scale = 1;
    std::vector<TextCell> cells;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--diff" && i + 1 < argc) {
            diffPath = argv[++i];
            continue;
        }
        if (arg == "--at" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d", &atX, &atY) != 2 || atX < 0 || atY < 0) {
                std::fprintf(stderr, "scene_shot: bad --at %s\n", argv[i]);
                return 2;
            }
            continue;
        }
        if (arg == "--scale" && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 16) {
                std::fprintf(stderr, "scene_shot: bad --scale %s\n", argv[i]);
                return 2;
            }
            continue;
        }
        if (arg == "--texts" && i + 1 < argc) {
            if (!read_texts(argv[++i], w, h, cells)) return 1;
            continue;
        }
        renders.push_back(load(argv[i]));
        if (renders.back().width() != w || renders.back().height() != h) {
            std::fprintf(stderr, "scene_shot: %s is %dx%d, not %dx%d\n", argv[i], renders.back().width(),
                         renders.back().height(), w, h);
            return 1;
        }
    }
    if (renders.empty() || shot.width() < atX + w * scale || shot.height() < atY + h * scale) {
        std::fprintf(stderr, "scene_shot: the screenshot (%dx%d) does not hold a %dx%d scene at %d,%d scaled %d\n",
                     shot.width(), shot.height(), w, h, atX, atY, scale);
        return 1;
    }
    std::vector<std::uint8_t> inText(std::size_t(w) * h, 0);
    for (const TextCell& c : cells)
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) inText[std::size_t(y) * w + x] = 1;
    // The screen's pixel of each scene pixel: its block, when every pixel
    // of the block is the same (the nearest pixel); else a colour no render
    // has, so that a smoothed or misplaced block never matches.
    constexpr QRgb kMixedBlock = 0xFF000000u;
    auto shown = [&](int x, int y) -> QRgb {
        const int sx = atX + x * scale, sy = atY + y * scale;
        const QRgb first = reinterpret_cast<const QRgb*>(shot.constScanLine(sy))[sx] & 0xFFFFFF;
        for (int j = 0; j < scale; ++j)
            for (int i = 0; i < scale; ++i)
                if ((reinterpret_cast<const QRgb*>(shot.constScanLine(sy + j))[sx + i] & 0xFFFFFF) != first)
                    return kMixedBlock;
        return first;
    };

    // Where the seed shows: pixels on which the renders disagree, widened by
    // the most that a seed moves a flame's outline (its tip drops by up to
    // five pixels), so that a variant that no render happened to draw is
    // still inside. Elsewhere the screen must match exactly.
    constexpr int kReach = 6;
    std::vector<std::uint8_t> varies(std::size_t(w) * h, 0), near(std::size_t(w) * h, 0);
    long varying = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb want = renders[0].pixel(x, y) & 0xFFFFFF;
            for (const QImage& r : renders)
                if ((reinterpret_cast<const QRgb*>(r.constScanLine(y))[x] & 0xFFFFFF) != want) {
                    varies[std::size_t(y) * w + x] = 1;
                    ++varying;
                    break;
                }
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!varies[std::size_t(y) * w + x]) continue;
            for (int v = std::max(0, y - kReach); v <= std::min(h - 1, y + kReach); ++v)
                for (int u = std::max(0, x - kReach); u <= std::min(w - 1, x + kReach); ++u)
                    near[std::size_t(v) * w + u] = 1;
        }

    QImage diff(w, h, QImage::Format_RGB32);
    long masked = 0, maskedMatch = 0, wrong = 0, textFree = 0;
    for (int y = 0; y < h; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb got = shown(x, y);
            bool match = false;
            for (const QImage& r : renders)
                match = match || (reinterpret_cast<const QRgb*>(r.constScanLine(y))[x] & 0xFFFFFF) == got;
            if (near[std::size_t(y) * w + x]) {
                ++masked;
                maskedMatch += match;
                out[x] = qRgb(160, 160, 255);  // blue: the seed's area
                continue;
            }
            if (inText[std::size_t(y) * w + x]) {
                textFree += !match;
                out[x] = match ? qRgb(235, 235, 235) : qRgb(255, 200, 0);  // orange: another engine's glyphs
                continue;
            }
            out[x] = match ? qRgb(235, 235, 235) : qRgb(255, 0, 0);
            if (!match && ++wrong <= 10)
                std::fprintf(stderr, "pixel (%d,%d) is %06X on the screen, %06X rendered\n", x, y, unsigned(got),
                             unsigned(renders[0].pixel(x, y) & 0xFFFFFF));
        }
    }
    // A seed's area that covers much of the scene would make the comparison
    // say little; only flames are expected there.
    const bool tooVague = masked > long(w) * h / 50;
    // Free as the texts' pixels are, each text must still be there: its
    // cell holds between a third and three times the ink of labkit's.
    long inkless = 0;
    for (const TextCell& c : cells) {
        const long want = ink(c, [&](int x, int y) { return renders[0].pixel(x, y) & 0xFFFFFF; });
        const long got = ink(c, shown);
        if (want < 20 || (got * 3 >= want && got <= want * 3)) continue;
        if (++inkless <= 10)
            std::fprintf(stderr, "text \"%s\" at (%d,%d): %ld pixels of ink on the screen, %ld rendered\n", c.text.c_str(),
                         c.left, c.top, got, want);
    }
    if (diffPath && (wrong || tooVague || inkless)) diff.save(QString::fromLocal8Bit(diffPath));
    std::printf("scene_shot: %dx%d against %zu renders: %ld pixels vary with the seed (%ld near them, %ld of "
                "those as one render has them); %ld differ in the texts' cells; elsewhere %ld differ\n",
                w, h, renders.size(), varying, masked, maskedMatch, textFree, wrong);
    if (tooVague) std::printf("scene_shot: the seed shows over more than 2 %% of the scene\n");
    if (inkless) std::printf("scene_shot: %ld texts have too little or too much ink\n", inkless);
    return wrong == 0 && !tooVague && inkless == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    install_qt_text();
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "still" && argc == 5) return still(argv[2], argv[3], argv[4], nullptr);
    if (cmd == "still" && argc == 7 && std::string(argv[5]) == "--size") return still(argv[2], argv[3], argv[4], argv[6]);
    if (cmd == "compare" && argc >= 5) return compare(argc, argv);
    std::fprintf(stderr,
                 "usage: scene_shot still SCENE.json PLAYER OUT [--size WxH|none]\n"
                 "       scene_shot compare SHOT.png WxH RENDER.png... [--diff DIFF.png] [--at X,Y] [--scale K]\n"
                 "                          [--texts FRAME.txt]\n");
    return 2;
}
