// Checks a screenshot of the player showing an empty scene with the grid:
// the scene view covers the screen above a 22-pixel status bar, white with
// light grey lines every 10 pixels from the top-left corner.
//
//   shot_check SCREENSHOT.png
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shot_check SCREENSHOT\n");
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "shot_check: cannot read %s\n", argv[1]);
        return 1;
    }
    const int statusTop = shot.height() - 22;
    const QRgb grid = qRgb(0xD7, 0xD7, 0xD7);
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    int wrong = 0;
    for (int y = 0; y < statusTop; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const bool line = (x % 10 == 0 && x <= 1990) || (y % 10 == 0 && y <= 1990);
            const QRgb want = line ? grid : white;
            const QRgb got = shot.pixel(x, y) & 0xFFFFFF;
            if (got != (want & 0xFFFFFF) && ++wrong <= 10)
                std::fprintf(stderr, "pixel (%d,%d) is %06X, expected %06X\n", x, y, got, want & 0xFFFFFF);
        }
    // The status bar is silver apart from its panel edges.
    const QRgb silver = qRgb(0xC0, 0xC0, 0xC0) & 0xFFFFFF;
    for (int x : {200, shot.width() / 2, shot.width() - 5})
        if ((shot.pixel(x, statusTop + 11) & 0xFFFFFF) != silver) {
            std::fprintf(stderr, "status bar pixel (%d,%d) is not silver\n", x, statusTop + 11);
            ++wrong;
        }
    if (wrong) {
        std::fprintf(stderr, "shot_check: %d pixels differ\n", wrong);
        return 1;
    }
    std::printf("shot_check: %dx%d scene with grid and status bar as expected\n", shot.width(),
                statusTop);
    return 0;
}
