#include "render/steam.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <memory>
#include <numbers>

#include "platform/canvas.h"
#include "platform/platform.h"

namespace {

int ramp_byte(int from, int to, int i) { return from + (to - from) * i / 255; }

// uint32(0.4 * a + 0.6 * c) for every byte pair, as the merge computes it.
const std::uint8_t* steam_mix() {
    static const auto table = [] {
        auto t = std::make_unique<std::uint8_t[]>(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) t[std::size_t(a * 256 + c)] = std::uint8_t(std::uint32_t(0.4 * a + 0.6 * c));
        return t;
    }();
    return table.get();
}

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
        p.cosHeading = 0;
        p.cosOf = std::numeric_limits<float>::quiet_NaN();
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
        static_assert(std::is_same_v<decltype(std::cos(p.heading)), float>);
        if (!(p.cosOf == p.heading)) {
            p.cosHeading = std::cos(p.heading);
            p.cosOf = p.heading;
        }
        p.x += float(p.cosHeading * p.speed);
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

    // Blur: each inner pixel becomes the mean of its eight neighbours (the
    // 3 x 3 sum of columns of three, less the pixel itself). The border
    // keeps what the last frame left there.
    // Merge: clearly steamy pixels (a channel more than 29 below the
    // background's) are mixed with the scene behind, the rest show the scene
    // itself; the border is merged again from what it kept.
    // Both go row by row: an inner row is blurred in planes (blue, green,
    // red), which the compiler turns into vector code, and only
    // its steamy pixels then go through the mixing table.
    const int bgR = color::red(backgroundColor);
    const int bgG = color::green(backgroundColor);
    const int bgB = color::blue(backgroundColor);
    const std::uint8_t* mix = steam_mix();
    const auto mixed = [mix](std::uint32_t p, std::uint32_t q) {
        const std::uint32_t pb = p & 0xFF, pg = (p >> 8) & 0xFF, pr = (p >> 16) & 0xFF;
        const std::uint32_t qb = q & 0xFF, qg = (q >> 8) & 0xFF, qr = (q >> 16) & 0xFF;
        return (p & 0xFF000000u) | (std::uint32_t(mix[pr * 256 + qr]) << 16) |
               (std::uint32_t(mix[pg * 256 + qg]) << 8) | mix[pb * 256 + qb];
    };
    const auto merge_kept = [&](std::uint32_t& o, std::uint32_t q) {
        const int pb = int(o & 0xFF), pg = int((o >> 8) & 0xFF), pr = int((o >> 16) & 0xFF);
        o = (bgB - pb > 29 || bgG - pg > 29 || bgR - pr > 29) ? mixed(o, q) : q;
    };

    const Bitmap& puffs = puffLayer;
    const std::size_t n = std::size_t(lw);
    blurRows.resize(n * 16);
    std::uint32_t* planes[3][3];  // [row y - 1, y, y + 1][blue, green, red]
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) planes[r][c] = blurRows.data() + n * std::size_t(3 * r + c);
    std::uint32_t* const sums = blurRows.data() + n * 9;
    std::uint32_t* const blurred[3] = {blurRows.data() + n * 12, blurRows.data() + n * 13, blurRows.data() + n * 14};
    std::uint32_t* const steamy = blurRows.data() + n * 15;
    const auto spread = [&](int y, std::uint32_t* const* to) {
        const std::uint32_t* from = puffs.row(y);
        std::uint32_t* b = to[0];
        std::uint32_t* g = to[1];
        std::uint32_t* r = to[2];
        for (int x = 0; x < lw; ++x) {
            const std::uint32_t v = from[x];
            b[x] = v & 0xFF;
            g[x] = (v >> 8) & 0xFF;
            r[x] = (v >> 16) & 0xFF;
        }
    };
    const bool inner = lw >= 3 && lh >= 3;
    if (inner) {
        spread(0, planes[0]);
        spread(1, planes[1]);
    }
    const Bitmap& behindLayer = backdrop;
    for (int y = 0; y < lh; ++y) {
        std::uint32_t* out = blurLayer.row(y);
        const std::uint32_t* behind = behindLayer.row(y);
        if (!inner || y == 0 || y + 1 == lh) {
            for (int x = 0; x < lw; ++x) merge_kept(out[x], behind[x]);
            continue;
        }
        spread(y + 1, planes[2]);
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t* up = planes[0][c];
            const std::uint32_t* mid = planes[1][c];
            const std::uint32_t* down = planes[2][c];
            for (int x = 0; x < lw; ++x) sums[x] = up[x] + mid[x] + down[x];
            std::uint32_t* to = blurred[c];
            for (int x = 1; x + 1 < lw; ++x)
                to[x] = (sums[x - 1] + sums[x] + sums[x + 1] - mid[x]) >> 3;
        }
        merge_kept(out[0], behind[0]);
        const std::uint32_t* b = blurred[0];
        const std::uint32_t* g = blurred[1];
        const std::uint32_t* r = blurred[2];
        // A channel more than 29 below the background's: below these.
        const std::uint32_t belowB = std::uint32_t(std::max(bgB - 29, 0));
        const std::uint32_t belowG = std::uint32_t(std::max(bgG - 29, 0));
        const std::uint32_t belowR = std::uint32_t(std::max(bgR - 29, 0));
        std::uint32_t any = 0;
        for (int x = 1; x + 1 < lw; ++x) {
            // The spare byte stays opaque, as every row of a bitmap keeps it.
            const std::uint32_t v = 0xFF000000u | (r[x] << 16) | (g[x] << 8) | b[x];
            const std::uint32_t s = -std::uint32_t((b[x] < belowB) | (g[x] < belowG) | (r[x] < belowR));
            out[x] = (v & s) | (behind[x] & ~s);
            steamy[x] = s;
            any |= s;
        }
        if (any != 0)
            for (int x = 1; x + 1 < lw; ++x)
                if (steamy[x] != 0) out[x] = mixed(out[x], behind[x]);
        merge_kept(out[lw - 1], behind[lw - 1]);
        std::uint32_t* oldest[3] = {planes[0][0], planes[0][1], planes[0][2]};
        for (int c = 0; c < 3; ++c) {
            planes[0][c] = planes[1][c];
            planes[1][c] = planes[2][c];
            planes[2][c] = oldest[c];
        }
    }

    // An opaque blur layer of the backdrop's size covers the backdrop drawn
    // under it pixel for pixel.
    const bool covered = !blurLayer.transparent && blurLayer.width() == backdrop.width() &&
                         blurLayer.height() == backdrop.height();
    if (!covered) canvas.draw(left, top, backdrop);
    canvas.draw(left, top, blurLayer);
}
