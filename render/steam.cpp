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
#include "platform/vector_clones.h"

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

// The blur's and merge's row loops take their rows as restrict parameters:
// they never overlap, and saying so lets every compiler make vector code of
// them without checks at run time (clang would check no more than a few
// pairs of rows and otherwise leave the loop scalar). Inlined into the
// caller, so into each of its clones.

// Sums of three across, in planes of blue, green and red.
[[gnu::always_inline]] inline void sum_three(const std::uint32_t* __restrict p, int lw, std::uint32_t* __restrict b,
                                             std::uint32_t* __restrict g, std::uint32_t* __restrict r) {
    for (int x = 1; x + 1 < lw; ++x) {
        const std::uint32_t u = p[x - 1], v = p[x], w = p[x + 1];
        b[x] = (u & 0xFF) + (v & 0xFF) + (w & 0xFF);
        g[x] = ((u >> 8) & 0xFF) + ((v >> 8) & 0xFF) + ((w >> 8) & 0xFF);
        r[x] = ((u >> 16) & 0xFF) + ((v >> 16) & 0xFF) + ((w >> 16) & 0xFF);
    }
}

// Each inner pixel of a row: the mean of its eight neighbours.
[[gnu::always_inline]] inline void blur_row(std::uint32_t* __restrict out, const std::uint32_t* __restrict mid, int lw,
                                            const std::uint32_t* __restrict ub, const std::uint32_t* __restrict ug,
                                            const std::uint32_t* __restrict ur, const std::uint32_t* __restrict mb,
                                            const std::uint32_t* __restrict mg, const std::uint32_t* __restrict mr,
                                            const std::uint32_t* __restrict db, const std::uint32_t* __restrict dg,
                                            const std::uint32_t* __restrict dr) {
    for (int x = 1; x + 1 < lw; ++x) {
        const std::uint32_t m = mid[x];
        const std::uint32_t b = (ub[x] + mb[x] + db[x] - (m & 0xFF)) >> 3;
        const std::uint32_t g = (ug[x] + mg[x] + dg[x] - ((m >> 8) & 0xFF)) >> 3;
        const std::uint32_t r = (ur[x] + mr[x] + dr[x] - ((m >> 16) & 0xFF)) >> 3;
        // The spare byte stays opaque, as every row of a bitmap keeps it.
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// The merge of a row in integers: clearly steamy pixels (a channel below
// its `below`) whose bytes are all at least kSteamMixExactFrom are mixed
// with the pixel behind; the rest of the steamy ones keep their pixel and
// are marked in `steamy` for the table; the others show the pixel behind.
// Whether any was marked.
[[gnu::always_inline]] inline std::uint32_t merge_exact(std::uint32_t* __restrict out,
                                                        const std::uint32_t* __restrict behind,
                                                        std::uint32_t* __restrict steamy, int lw, std::uint32_t belowB,
                                                        std::uint32_t belowG, std::uint32_t belowR) {
    std::uint32_t any = 0;
    for (int x = 0; x < lw; ++x) {
        const std::uint32_t v = out[x], q = behind[x];
        const std::uint32_t vb = v & 0xFF, vg = (v >> 8) & 0xFF, vr = (v >> 16) & 0xFF;
        const std::uint32_t s = -std::uint32_t((vb < belowB) | (vg < belowG) | (vr < belowR));
        const std::uint32_t low =
            -std::uint32_t((vb < kSteamMixExactFrom) | (vg < kSteamMixExactFrom) | (vr < kSteamMixExactFrom));
        const std::uint32_t mixed = (v & 0xFF000000u) | (steam_mix_exact(vr, (q >> 16) & 0xFF) << 16) |
                                    (steam_mix_exact(vg, (q >> 8) & 0xFF) << 8) | steam_mix_exact(vb, q & 0xFF);
        const std::uint32_t table = s & low;
        out[x] = (s & ~low & mixed) | (table & v) | (~s & q);
        steamy[x] = table;
        any |= table;
    }
    return any;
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
    // A backdrop wholly on the scene is all copied; one reaching off it keeps
    // the background where the scene is not.
    const bool onScene = sceneBitmap != nullptr && left >= 0 && top >= 0 &&
                         long(left) + backdrop.width() <= sceneBitmap->width() &&
                         long(top) + backdrop.height() <= sceneBitmap->height();
    if (!onScene) backdrop.fill(backgroundColor);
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
    // The puffs before the first spent one stay where they are.
    int kept = 0;
    while (kept < puffCount && puffs[kept].life > 0) ++kept;
    for (int i = kept + 1; i < puffCount; ++i)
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
    }
    // The colours follow from the lives alone: a loop of its own, without
    // the generator's calls between its divisions.
    for (int i = 0; i < puffCount; ++i) {
        Puff& p = puffs[i];
        // An area too low for any life has nothing to fade from.
        const double used = p.startLife > 0 ? 1.0 - double(p.life) / p.startLife : 1.0;
        const double scaled = used * 255;
        p.color = colorRamp[scaled >= 255 ? 255 : (scaled > 0 ? int(scaled) : 0)];
    }
}

LAB_VECTOR_CLONES void TParticle::draw_to(int left, int top, Canvas& canvas) const {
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
    // sums of three across in the rows above, at and below it, less the
    // pixel itself). The border keeps what the last frame left there.
    // Merge: clearly steamy pixels (a channel more than 29 below the
    // background's) are mixed with the scene behind, the rest show the scene
    // itself; the border is merged again from what it kept.
    // Both go row by row, each row's sums of three made once, in planes of
    // blue, green and red that the compiler turns into vector code, the
    // steamy pixels' mix in integers where that equals the mixing table.
    const int bgR = color::red(backgroundColor);
    const int bgG = color::green(backgroundColor);
    const int bgB = color::blue(backgroundColor);
    // A channel more than 29 below the background's: below these.
    const std::uint32_t belowB = std::uint32_t(std::max(bgB - 29, 0));
    const std::uint32_t belowG = std::uint32_t(std::max(bgG - 29, 0));
    const std::uint32_t belowR = std::uint32_t(std::max(bgR - 29, 0));
    const std::uint8_t* mix = steam_mix();

    const Bitmap& puffs = puffLayer;
    const std::size_t n = std::size_t(lw);
    blurRows.resize(n * 10);
    std::uint32_t* across[3][3];  // [row y - 1, y, y + 1][blue, green, red]
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) across[r][c] = blurRows.data() + n * std::size_t(3 * r + c);
    std::uint32_t* const steamy = blurRows.data() + n * 9;
    const auto sum_across = [&](int y, std::uint32_t* const* to) { sum_three(puffs.row(y), lw, to[0], to[1], to[2]); };
    // out[x] holds the pixel to merge, for the whole row. Steamy pixels
    // whose bytes are all at least kSteamMixExactFrom are mixed in integers
    // along with the rest of the row; the others, which a steam lighter than
    // that never makes, keep their pixel here and then take the table.
    const auto merge = [&](std::uint32_t* out, const std::uint32_t* behind) {
        if (merge_exact(out, behind, steamy, lw, belowB, belowG, belowR) == 0) return;
        for (int x = 0; x < lw; ++x) {
            if (steamy[x] == 0) continue;
            const std::uint32_t p = out[x], q = behind[x];
            const std::uint32_t pb = p & 0xFF, pg = (p >> 8) & 0xFF, pr = (p >> 16) & 0xFF;
            const std::uint32_t qb = q & 0xFF, qg = (q >> 8) & 0xFF, qr = (q >> 16) & 0xFF;
            out[x] = (p & 0xFF000000u) | (std::uint32_t(mix[pr * 256 + qr]) << 16) |
                     (std::uint32_t(mix[pg * 256 + qg]) << 8) | mix[pb * 256 + qb];
        }
    };
    const bool inner = lw >= 3 && lh >= 3;
    if (inner) {
        sum_across(0, across[0]);
        sum_across(1, across[1]);
    }
    const Bitmap& behindLayer = backdrop;
    for (int y = 0; y < lh; ++y) {
        std::uint32_t* out = blurLayer.row(y);
        if (inner && y >= 1 && y + 1 < lh) {
            sum_across(y + 1, across[2]);
            blur_row(out, puffs.row(y), lw, across[0][0], across[0][1], across[0][2], across[1][0], across[1][1],
                     across[1][2], across[2][0], across[2][1], across[2][2]);
            std::uint32_t* oldest[3] = {across[0][0], across[0][1], across[0][2]};
            for (int c = 0; c < 3; ++c) {
                across[0][c] = across[1][c];
                across[1][c] = across[2][c];
                across[2][c] = oldest[c];
            }
        }
        merge(out, behindLayer.row(y));
    }

    // An opaque blur layer of the backdrop's size covers the backdrop drawn
    // under it pixel for pixel.
    const bool covered = !blurLayer.transparent && blurLayer.width() == backdrop.width() &&
                         blurLayer.height() == backdrop.height();
    if (!covered) canvas.draw(left, top, backdrop);
    canvas.draw(left, top, blurLayer);
}
