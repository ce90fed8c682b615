// Helpers of the whole-program test of the experiments.
//
//   scene_shot still SCENE.json PLAYER OUT
//       Packs the scene into a copy of the player for a still first frame:
//       static mode (the clock never steps nor redraws, so the frame on the
//       screen stays the one start-up drew) and the stopwatch and the chart
//       stopped (their hands and traces would follow the real clock).
//   scene_shot compare SHOT.png WxH RENDER.png... [--diff DIFF.png]
//       Compares the top-left WxH of a screenshot with frames that labkit
//       rendered of the same player at the same size with different seeds.
//       Where all the renders agree the screenshot must have exactly their
//       pixel; where the seed shows (flame flicker) and a few pixels around,
//       the screen is free.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/qt/qt_text.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"

namespace {

int still(const char* scenePath, const char* playerPath, const char* outPath) {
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
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--diff" && i + 1 < argc) {
            diffPath = argv[++i];
            continue;
        }
        renders.push_back(load(argv[i]));
        if (renders.back().width() != w || renders.back().height() != h) {
            std::fprintf(stderr, "scene_shot: %s is %dx%d, not %dx%d\n", argv[i], renders.back().width(),
                         renders.back().height(), w, h);
            return 1;
        }
    }
    if (renders.empty() || shot.width() < w || shot.height() < h) {
        std::fprintf(stderr, "scene_shot: the screenshot (%dx%d) does not hold a %dx%d scene\n", shot.width(),
                     shot.height(), w, h);
        return 1;
    }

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
    long masked = 0, maskedMatch = 0, wrong = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb got = s[x] & 0xFFFFFF;
            bool match = false;
            for (const QImage& r : renders)
                match = match || (reinterpret_cast<const QRgb*>(r.constScanLine(y))[x] & 0xFFFFFF) == got;
            if (near[std::size_t(y) * w + x]) {
                ++masked;
                maskedMatch += match;
                out[x] = qRgb(160, 160, 255);  // blue: the seed's area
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
    if (diffPath && (wrong || tooVague)) diff.save(QString::fromLocal8Bit(diffPath));
    std::printf("scene_shot: %dx%d against %zu renders: %ld pixels vary with the seed (%ld near them, %ld of "
                "those as one render has them); elsewhere %ld differ\n",
                w, h, renders.size(), varying, masked, maskedMatch, wrong);
    if (tooVague) std::printf("scene_shot: the seed shows over more than 2 %% of the scene\n");
    return wrong == 0 && !tooVague ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    install_qt_text();
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "still" && argc == 5) return still(argv[2], argv[3], argv[4]);
    if (cmd == "compare" && argc >= 5) return compare(argc, argv);
    std::fprintf(stderr,
                 "usage: scene_shot still SCENE.json PLAYER OUT\n"
                 "       scene_shot compare SHOT.png WxH RENDER.png... [--diff DIFF.png]\n");
    return 2;
}
