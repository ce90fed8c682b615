#pragma once
#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/qt/qt_image.h"
#include "heat/beaker.h"
#include "render/bubbles.h"
#include "render/steam.h"
#include "tests/support/fixtures.h"

constexpr Color kWaterColor = 0x826464;
constexpr int kBeakerW = 102;
constexpr int kBeakerH = 118;

// Gives a beaker slot what start-up gives it: a composite made from the
// upright (or tilted) picture, a bubble set over it and a steam system.
inline void give_beaker_assets(Assets& a, int slot, int state = 1) {
    if (!a.ShaoBeiPictures[0]) a.ShaoBeiPictures[0] = plain_picture(kBeakerW, kBeakerH);
    if (!a.ShaoBeiPictures[1]) a.ShaoBeiPictures[1] = plain_picture(kBeakerH, kBeakerW);
    a.ShaoBeiBitmaps[slot] = *a.ShaoBeiPictures[state == 2 ? 1 : 0];
    Bitmap& w = *a.ShaoBeiBitmaps[slot];
    a.ShaoBeiBubbles[slot] =
        std::make_unique<TBuble>(&w, Rect{8, 0, w.width() - 3, w.height() - 1}, color::White, 0.6f);
    a.ShaoBeiParticles[slot] =
        std::make_unique<TParticle>(Rect{0, 0, 96, 50}, color::White, Color(0x00CDC8C8));
}

inline ShaoBeiRecord& put_beaker(Scene& s, int slot, int x, int y, float grams, float celsius = 20.0f) {
    ShaoBeiRecord& b = s.ShaoBei[slot];
    reset_ShaoBei(b);
    place(b, x, y);
    b.liquidMass = grams;
    b.liquidVolume = grams;
    b.level = grams;
    b.temperature = celsius;
    return b;
}

inline JiuJingDengRecord& put_lamp(Scene& s, int slot, int x, int y, bool lit) {
    JiuJingDengRecord& l = s.JiuJingDeng[slot];
    reset_JiuJingDeng(l);
    place(l, x, y);
    l.lit = lit ? 1 : 0;
    return l;
}

// Bounding box of the pixels that differ between two bitmaps of one size.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < 0; }
};
inline Box changed_box(const Bitmap& before, const Bitmap& after) {
    Box b;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Writes a picture for a person to look at when LAB_HEAT_FRAMES names a folder.
inline void save_png_if_asked(const Bitmap& b, const std::string& name) {
    const char* dir = std::getenv("LAB_HEAT_FRAMES");
    if (dir == nullptr) return;
    qt_image_view(b).save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}
