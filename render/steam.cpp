#include "render/steam.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/canvas.h"
#include "platform/platform.h"

namespace {

int ramp_byte(int from, int to, int i) { return from + (to - from) * i / 255; }

}  // namespace

TParticle::TParticle(Rect a, Color bg, Color steam)
    : area(a),
      w(a.right - a.left),
      h(a.bottom - a.top),
      puffLayer(std::abs(w), std::abs(h), bg),
      blurLayer(std::abs(w), std::abs(h), bg),
      backdrop(std::abs(w), std::abs(h), bg),
      backgroundColor(bg),
      steamColor(steam),
      colorRamp{},
      puffs{} {
    for (int i = 0; i < 256; ++i) {
        colorRamp[i] = color::rgb(ramp_byte(color::red(steam), color::red(bg), i),
                                  ramp_byte(color::green(steam), color::green(bg), i),
                                  ramp_byte(color::blue(steam), color::blue(bg), i));
    }
}

void TParticle::capture_backdrop(int left, int top, const Bitmap* sceneBitmap) const {
    backdrop.fill(backgroundColor);
    if (sceneBitmap == nullptr || backdrop.empty()) return;
    backdrop.canvas().copy_rect(Rect{0, 0, backdrop.width(), backdrop.height()}, *sceneBitmap,
                                Rect{left, top, left + backdrop.width(), top + backdrop.height()});
}

void TParticle::emit(Platform& random, int spread, int count) {
    if (!emitting) return;
    for (int k = 0; k < count && puffCount < kMaxPuffs; ++k) {
        Puff& p = puffs[puffCount++];
        // The calls to the generator go in this order: place, speed, heading,
        // wobble, then the four draws of the fade.
        p.x = float(random.random(spread) + (w - spread) * 0.5 - 5);
        p.y = float(h - 1);
        p.speed = float(random.random(2) + 0.8);
        p.heading = float(1.134464 + random.random(3) * std::numbers::pi / 18);
        p.wobble = float(random.random(3) * 0.25 - 0.02);
        p.life = float(h * 0.01 - 0.25);
        p.startLife = p.life;
        const int f1 = random.random(3);
        const int f2 = random.random(3);
        const int f3 = random.random(2);
        const int f4 = random.random(3);
        p.fade = float(0.01 + (f1 + f2 - f3 + f4) * 0.0015625);
        p.color = steamColor;
    }
}

void TParticle::advance(Platform& random) {
    int kept = 0;
    for (int i = 0; i < puffCount; ++i)
        if (puffs[i].life > 0) puffs[kept++] = puffs[i];
    puffCount = kept;

    for (int i = 0; i < puffCount; ++i) {
        Puff& p = puffs[i];
        p.x += float(std::cos(p.heading) * p.speed);
        p.y -= p.speed;
        p.heading += float(random.random(2)) * p.wobble;
        p.life -= p.fade;
        // An area too low for any life has nothing to fade from.
        const double used = p.startLife > 0 ? 1.0 - double(p.life) / p.startLife : 1.0;
        const double scaled = used * 255;
        p.color = colorRamp[scaled >= 255 ? 255 : (scaled > 0 ? int(scaled) : 0)];
    }
}

void TParticle::draw_to(int left, int top, Canvas& canvas) const {
    if (puffLayer.empty()) return;
    const int lw = puffLayer.width();
    const int lh = puffLayer.height();

    puffLayer.fill(backgroundColor);
    Canvas& pc = puffLayer.canvas();
    pc.brushStyle = BrushStyle::Solid;
    pc.penWidth = 1;
    for (int i = 0; i < puffCount; ++i) {
        const Puff& p = puffs[i];
        if (!(p.life > 0)) continue;
        pc.brushColor = p.color;
        pc.penColor = p.color;
        if (p.x - 11 >= w) continue;
        if (p.y - 7 < h && p.x + 11 > 0 && p.y + 7 > 0)
            pc.ellipse(int(p.x), int(p.y), int(p.x + 11), int(p.y + 7));
    }

    // Blur: each inner pixel becomes the mean of its eight neighbours. The
    // border keeps what the last frame left there.
    for (int y = 1; y + 1 < lh; ++y) {
        const std::uint32_t* up = puffLayer.row(y - 1);
        const std::uint32_t* mid = puffLayer.row(y);
        const std::uint32_t* down = puffLayer.row(y + 1);
        std::uint32_t* out = blurLayer.row(y);
        for (int x = 1; x + 1 < lw; ++x) {
            const std::uint32_t n[8] = {up[x - 1],  up[x],     up[x + 1], mid[x - 1],
                                        mid[x + 1], down[x - 1], down[x], down[x + 1]};
            std::uint32_t b = 0, g = 0, r = 0;
            for (std::uint32_t v : n) {
                b += v & 0xFF;
                g += (v >> 8) & 0xFF;
                r += (v >> 16) & 0xFF;
            }
            // The spare byte stays opaque, as every row of a bitmap keeps it.
            out[x] = 0xFF000000u | ((r >> 3) << 16) | ((g >> 3) << 8) | (b >> 3);
        }
    }

    // Merge: clearly steamy pixels are mixed with the scene behind, the rest
    // show the scene itself.
    const int bgR = color::red(backgroundColor);
    const int bgG = color::green(backgroundColor);
    const int bgB = color::blue(backgroundColor);
    for (int y = 0; y < lh; ++y) {
        std::uint32_t* out = blurLayer.row(y);
        const std::uint32_t* behind = backdrop.row(y);
        for (int x = 0; x < lw; ++x) {
            const std::uint32_t p = out[x];
            const std::uint32_t q = behind[x];
            const int pb = int(p & 0xFF), pg = int((p >> 8) & 0xFF), pr = int((p >> 16) & 0xFF);
            if (bgB - pb > 29 || bgG - pg > 29 || bgR - pr > 29) {
                const int qb = int(q & 0xFF), qg = int((q >> 8) & 0xFF), qr = int((q >> 16) & 0xFF);
                const auto mixb = [](int a, int c) { return std::uint32_t(0.4 * a + 0.6 * c); };
                out[x] = (p & 0xFF000000u) | (mixb(pr, qr) << 16) | (mixb(pg, qg) << 8) | mixb(pb, qb);
            } else {
                out[x] = q;
            }
        }
    }

    canvas.draw(left, top, backdrop);
    canvas.draw(left, top, blurLayer);
}
