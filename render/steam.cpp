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

// A pixel's blue, green and red in 16-bit lanes, so that nine of them add
// up without carrying into each other.
inline std::uint64_t lanes(std::uint32_t v) {
    return (v & 0xFFu) | (std::uint64_t((v >> 8) & 0xFFu) << 16) | (std::uint64_t((v >> 16) & 0xFFu) << 32);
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
    // Each row is spread into lanes once; the three rows of a pass are kept
    // in turn (columnSums holds lw lanes for each of the three and the
    // column sums).
    const Bitmap& puffs = puffLayer;
    columnSums.resize(std::size_t(lw) * 4);
    std::uint64_t* rowLanes[3] = {columnSums.data(), columnSums.data() + lw, columnSums.data() + 2 * lw};
    std::uint64_t* sums = columnSums.data() + 3 * lw;
    const auto spread = [&](int y, std::uint64_t* to) {
        const std::uint32_t* from = puffs.row(y);
        for (int x = 0; x < lw; ++x) to[x] = lanes(from[x]);
    };
    if (lh >= 3) {
        spread(0, rowLanes[0]);
        spread(1, rowLanes[1]);
    }
    for (int y = 1; y + 1 < lh; ++y) {
        // rowLanes[0..2] are rows y - 1, y, y + 1 once the next is spread.
        spread(y + 1, rowLanes[2]);
        const std::uint64_t* up = rowLanes[0];
        const std::uint64_t* mid = rowLanes[1];
        const std::uint64_t* down = rowLanes[2];
        std::uint32_t* out = blurLayer.row(y);
        for (int x = 0; x < lw; ++x) sums[x] = up[x] + mid[x] + down[x];
        for (int x = 1; x + 1 < lw; ++x) {
            const std::uint64_t sum = sums[x - 1] + sums[x] + sums[x + 1] - mid[x];
            const std::uint32_t b = std::uint32_t(sum & 0xFFFF);
            const std::uint32_t g = std::uint32_t((sum >> 16) & 0xFFFF);
            const std::uint32_t r = std::uint32_t((sum >> 32) & 0xFFFF);
            // The spare byte stays opaque, as every row of a bitmap keeps it.
            out[x] = 0xFF000000u | ((r >> 3) << 16) | ((g >> 3) << 8) | (b >> 3);
        }
        std::uint64_t* oldest = rowLanes[0];
        rowLanes[0] = rowLanes[1];
        rowLanes[1] = rowLanes[2];
        rowLanes[2] = oldest;
    }

    // Merge: clearly steamy pixels are mixed with the scene behind, the rest
    // show the scene itself.
    const int bgR = color::red(backgroundColor);
    const int bgG = color::green(backgroundColor);
    const int bgB = color::blue(backgroundColor);
    const std::uint8_t* mix = steam_mix();
    const Bitmap& behindLayer = backdrop;
    for (int y = 0; y < lh; ++y) {
        std::uint32_t* out = blurLayer.row(y);
        const std::uint32_t* behind = behindLayer.row(y);
        for (int x = 0; x < lw; ++x) {
            const std::uint32_t p = out[x];
            const std::uint32_t q = behind[x];
            const int pb = int(p & 0xFF), pg = int((p >> 8) & 0xFF), pr = int((p >> 16) & 0xFF);
            if (bgB - pb > 29 || bgG - pg > 29 || bgR - pr > 29) {
                const int qb = int(q & 0xFF), qg = int((q >> 8) & 0xFF), qr = int((q >> 16) & 0xFF);
                out[x] = (p & 0xFF000000u) | (std::uint32_t(mix[pr * 256 + qr]) << 16) |
                         (std::uint32_t(mix[pg * 256 + qg]) << 8) | mix[pb * 256 + qb];
            } else {
                out[x] = q;
            }
        }
    }

    // An opaque blur layer of the backdrop's size covers the backdrop drawn
    // under it pixel for pixel.
    const bool covered = !blurLayer.transparent && blurLayer.width() == backdrop.width() &&
                         blurLayer.height() == backdrop.height();
    if (!covered) canvas.draw(left, top, backdrop);
    canvas.draw(left, top, blurLayer);
}
