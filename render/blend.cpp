#include "render/blend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "document/scene.h"  // fault_key
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/pixel_rows.h"
#include "platform/region.h"
#include "platform/vector_clones.h"
#include "platform/thread_local.h"
#include "render/draw_context.h"

namespace {
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

// int(s * take + t * keep) for every byte pair, as the blend computes it,
// looked up: one table per weight (the drawings use a handful), made on
// first use and kept. Null for a weight outside 0..1, whose mixes may leave
// the byte.
const std::uint8_t* mix_table(double keep) {
    if (!(keep >= 0 && keep <= 1)) return nullptr;
    struct Table {
        double keep;
        std::unique_ptr<std::uint8_t[]> mix;
    };
    static std::mutex lock;
    static std::vector<Table> tables;
    const std::lock_guard<std::mutex> hold(lock);
    for (const Table& t : tables)
        if (t.keep == keep) return t.mix.get();
    const double take = 1 - keep;
    auto mix = std::make_unique<std::uint8_t[]>(256 * 256);
    for (int sv = 0; sv < 256; ++sv)
        for (int tv = 0; tv < 256; ++tv) mix[std::size_t(sv * 256 + tv)] = std::uint8_t(int(sv * take + tv * keep));
    tables.push_back(Table{keep, std::move(mix)});
    return tables.back().mix.get();
}

// blend_bitmap's rule on a run of pixels: a white source leaves the target,
// a white target takes the source, the rest mix byte by byte. Most of a
// container's glass and of the scene behind it is white, so white sources
// are passed over four at a time and the mixes are looked up.
//
// A weight's mixes: its table (null to compute them), found once per call
// of the routines below rather than once per run.
struct Mix {
    explicit Mix(double k) : table(mix_table(k)), keep(k), take(1 - k) {}
    const std::uint8_t* table;
    double keep;
    double take;
};

void blend_row(std::uint32_t* out, const std::uint32_t* src, int n, const Mix& m) {
    constexpr std::uint64_t kWhitePair = 0x00FFFFFF00FFFFFFull;
    const std::uint8_t* table = m.table;
    const double keep = m.keep;
    const double take = m.take;
    // The last mix: a grid line or a stretch of liquid behind the glass
    // mixes the same two colours pixel after pixel.
    std::uint32_t lastS = 0, lastT = 0, lastMix = 0;
    bool haveLast = false;
    int c = 0;
    while (c < n) {
        while (c + 4 <= n) {
            std::uint64_t a, b;
            std::memcpy(&a, src + c, sizeof a);
            std::memcpy(&b, src + c + 2, sizeof b);
            if ((a & b & kWhitePair) != kWhitePair) break;
            c += 4;
        }
        for (const int end = std::min(c + 4, n); c < end; ++c) {
            const std::uint32_t s = src[c];
            if ((s & kRgbMask) == kRgbMask) continue;
            const std::uint32_t t = out[c];
            if ((t & kRgbMask) == kRgbMask) {
                out[c] = s;
                continue;
            }
            if (haveLast && s == lastS && t == lastT) {
                out[c] = lastMix;
                continue;
            }
            const auto mix = [&](int shift) {
                const int sv = int((s >> shift) & 0xFF);
                const int tv = int((t >> shift) & 0xFF);
                if (table != nullptr) return std::uint32_t(table[sv * 256 + tv]) << shift;
                return std::uint32_t(int(sv * take + tv * keep)) << shift;
            };
            lastS = s;
            lastT = t;
            lastMix = (t & 0xFF000000u) | mix(16) | mix(8) | mix(0);
            haveLast = true;
            out[c] = lastMix;
        }
    }
}

}  // namespace

// Fault source of the liquid fill's two messages.
constexpr int kFaultFillLiquid = 0x4C31;

void fill_liquid(DrawContext& ctx, Bitmap* bmp, Rect r, Color liquidColor, int surfaceStyle) {
    if (bmp == nullptr || bmp->empty()) {
        // Reported once while it lasts, not on every redraw.
        ctx.faults.report(fault_key(kFaultFillLiquid, 0), "Image error");
        return;
    }
    if (surfaceStyle < 0 || surfaceStyle > 2) {
        ctx.faults.report(fault_key(kFaultFillLiquid, 1), "Ao_Tu value error");
        return;
    }
    Canvas& c = bmp->canvas();
    const Color savedPen = c.penColor;
    const Color savedBrush = c.brushColor;

    // The body, with a one-pixel white outline.
    c.penColor = color::White;
    c.brushColor = liquidColor;
    c.brushStyle = BrushStyle::Solid;
    c.rectangle(r.left, r.top, r.right, r.bottom);

    const auto whiten = [&](int y, int x1, int x2) {
        if (y < 0 || y >= bmp->height() || y > r.bottom - 1) return;
        std::uint32_t* row = bmp->row(y);
        for (int x = std::max(x1, 0); x <= x2 && x < bmp->width(); ++x) row[x] = color::to_pixel(color::White);
    };
    if (surfaceStyle == 1) {
        // Convex: the corners of the top rows are cut away.
        for (int x : {r.left + 1, r.left + 2, r.left + 3, r.right - 4, r.right - 3, r.right - 2})
            whiten(r.top + 1, x, x);
        whiten(r.top + 2, r.left + 1, r.left + 1);
        whiten(r.top + 2, r.right - 2, r.right - 2);
    } else if (surfaceStyle == 2) {
        // Concave: the liquid climbs the walls by 3 pixels.
        for (int k = 1; k <= 4; ++k) whiten(r.top + k, r.left + k, r.right - 1 - k);
    }

    // The surface line: the liquid's colour, each byte 70 darker.
    const auto darker = [](int v) { return v > 70 ? v - 70 : 0; };
    c.penColor = (liquidColor & 0xFF000000u) |
                 color::rgb(darker(color::red(liquidColor)), darker(color::green(liquidColor)),
                            darker(color::blue(liquidColor)));
    if (surfaceStyle == 1) {
        c.move_to(r.left + 3, r.top + 1);
        c.line_to(r.right - 4, r.top + 1);
    } else if (surfaceStyle == 2) {
        c.move_to(r.left + 4, r.top + 4);
        c.line_to(r.right - 4, r.top + 4);
    }

    c.penColor = savedPen;
    c.brushColor = savedBrush;
}

void blend_bitmap(int dx, int dy, const Bitmap& source, Bitmap& target, double keep) {
    if (target.empty()) return;
    const Mix mix(keep);
    const int sw = source.width();
    const int sh = source.height();
    for (int r = 0; r < target.height(); ++r) {
        const int sy = dy + r;
        // Where the source does not reach, it counts as white: the target stays.
        if (sy < 0 || sy >= sh) continue;
        const int c0 = std::max(0, -dx);
        const int c1 = std::min(target.width(), sw - dx);
        if (c0 < c1) blend_row(target.row(r) + c0, source.row(sy) + (dx + c0), c1 - c0, mix);
    }
}

namespace {

// Whether n pixels are the same: an OR of their differences, which every
// compiler makes vector code of (a C library's compare may go byte by byte).
[[gnu::always_inline]] inline bool same_pixels(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                                               int n) {
    std::uint32_t differ = 0;
    for (int i = 0; i < n; ++i) differ |= a[i] ^ b[i];
    return differ == 0;
}

// A composite row's pixels of the liquid's colour, white and (with a spot)
// the spot's colour take their kept mixes; the others keep their pixel and
// are marked in `other`. Returns how many others there are.
template <bool kSpot>
[[gnu::always_inline]] inline int take_kept(std::uint32_t* __restrict out, std::uint32_t* __restrict other,
                                            const std::uint32_t* __restrict overBody,
                                            const std::uint32_t* __restrict overWhite,
                                            const std::uint32_t* __restrict overSpot, int n, std::uint32_t body,
                                            std::uint32_t white, std::uint32_t spot) {
    int others = 0;
    for (int c = 0; c < n; ++c) {
        const std::uint32_t v = out[c];
        const std::uint32_t isBody = -std::uint32_t(v == body);
        const std::uint32_t isWhite = -std::uint32_t(v == white) & ~isBody;
        std::uint32_t kept = (isBody & overBody[c]) | (isWhite & overWhite[c]);
        std::uint32_t isOther = ~(isBody | isWhite);
        if constexpr (kSpot) {
            const std::uint32_t isSpot = -std::uint32_t(v == spot) & isOther;
            kept |= isSpot & overSpot[c];
            isOther &= ~isSpot;
        }
        out[c] = kept | (isOther & v);
        other[c] = isOther;
        others += int(isOther & 1);
    }
    return others;
}

// One pixel through blend_bitmap's rule.
inline std::uint32_t mix_pixel(std::uint32_t s, std::uint32_t t, const Mix& m) {
    if ((s & kRgbMask) == kRgbMask) return t;
    if ((t & kRgbMask) == kRgbMask) return s;
    const auto mix = [&](int shift) {
        const int sv = int((s >> shift) & 0xFF);
        const int tv = int((t >> shift) & 0xFF);
        if (m.table != nullptr) return std::uint32_t(m.table[sv * 256 + tv]) << shift;
        return std::uint32_t(int(sv * m.take + tv * m.keep)) << shift;
    };
    return (t & 0xFF000000u) | mix(16) | mix(8) | mix(0);
}

// A composite's row finished the plain way: the glass over it, then what
// lies behind it.
void finish_row(std::uint32_t* out, const std::uint32_t* glass, int glassEnd, const std::uint32_t* behind,
                int behindEnd, const Mix& glassMix, const Mix& sceneMix) {
    if (glassEnd > 0) blend_row(out, glass, glassEnd, glassMix);
    if (behindEnd > 0) blend_row(out, behind, behindEnd, sceneMix);
}

// What a container's finish keeps between frames, per composite: the pixels
// behind each row as it last saw them, and, for rows whose glass and scene
// stayed the same, the finished pixel for a composite pixel of the liquid's
// colour, for a white one, which make up most of a composite, and for one
// of the spot's colour. Any other pixel, and every row whose scene changed,
// goes through the rule itself.
struct FinishMemo {
    std::uint64_t compId = 0;
    std::uint64_t used = 0;
    // What the rows were made for.
    std::uint64_t glassId = 0;
    std::uint64_t glassGeneration = 0;
    bool hasGlass = false;
    double glassKeep = -1;
    double sceneKeep = -1;
    std::uint32_t body = 0;
    std::uint32_t spot = 0;
    int left = 0, top = 0, sceneW = -1, sceneH = -1, W = 0, H = 0;
    Bitmap behind;
    Bitmap overBody;
    Bitmap overWhite;
    Bitmap overSpot;
    std::vector<std::uint8_t> seen;  // behind's row holds the last frame's pixels
    std::vector<std::uint8_t> made;  // overBody's and overWhite's rows follow behind's
    std::vector<std::uint32_t> row;  // a composite row as it came
};

FinishMemo& finish_memo(const Bitmap& comp, const Bitmap* glass, double glassKeep, double sceneKeep,
                        std::uint32_t body, std::uint32_t spot, int left, int top, const Bitmap& scene) {
    static LAB_THREAD_LOCAL std::array<FinishMemo, 16> memos;
    static LAB_THREAD_LOCAL std::uint64_t clock = 0;
    FinishMemo* slot = &memos[0];
    for (FinishMemo& m : memos) {
        if (m.used != 0 && m.compId == comp.id()) {
            slot = &m;
            break;
        }
        if (m.used < slot->used) slot = &m;
    }
    FinishMemo& m = *slot;
    m.used = ++clock;
    const bool same = m.compId == comp.id() && m.hasGlass == (glass != nullptr) &&
                      (glass == nullptr || (m.glassId == glass->id() && m.glassGeneration == glass->generation())) &&
                      m.glassKeep == glassKeep && m.sceneKeep == sceneKeep && m.body == body && m.spot == spot && m.left == left &&
                      m.top == top && m.sceneW == scene.width() && m.sceneH == scene.height() &&
                      m.W == comp.width() && m.H == comp.height();
    if (same) return m;
    m.compId = comp.id();
    m.hasGlass = glass != nullptr;
    m.glassId = glass != nullptr ? glass->id() : 0;
    m.glassGeneration = glass != nullptr ? glass->generation() : 0;
    m.glassKeep = glassKeep;
    m.sceneKeep = sceneKeep;
    m.body = body;
    m.spot = spot;
    m.left = left;
    m.top = top;
    m.sceneW = scene.width();
    m.sceneH = scene.height();
    m.W = comp.width();
    m.H = comp.height();
    m.behind.set_size(m.W, m.H);
    m.overBody.set_size(m.W, m.H);
    m.overWhite.set_size(m.W, m.H);
    m.overSpot.set_size(m.W, m.H);
    m.seen.assign(std::size_t(m.H), 0);
    m.made.assign(std::size_t(m.H), 0);
    m.row.resize(std::size_t(m.W));
    return m;
}

}  // namespace

void blend_glass_and_scene(Bitmap& comp, const Bitmap* glass, double glassKeep, const Bitmap& scene, int left,
                           int top, double sceneKeep, Color body) {
    blend_glass_and_scene(comp, glass, glassKeep, scene, left, top, sceneKeep, body, body);
}

LAB_VECTOR_CLONES void blend_glass_and_scene(Bitmap& comp, const Bitmap* glass, double glassKeep, const Bitmap& scene, int left,
                           int top, double sceneKeep, Color body, Color spot, Bitmap* onto) {
    if (comp.empty()) return;
    const int W = comp.width(), H = comp.height();
    const int gw = glass != nullptr ? glass->width() : 0;
    const int gh = glass != nullptr ? glass->height() : 0;
    // The scratch copy the scene goes over: the glass's size, or comp's.
    const int bw = glass != nullptr ? gw : W;
    const int bh = glass != nullptr ? gh : H;
    // Composite columns over the scene's columns.
    const int s0 = int(std::clamp<long>(-long(left), 0, W));
    const int s1 = std::max(s0, int(std::clamp<long>(long(scene.width()) - left, 0, W)));
    const Mix glassMix(glassKeep);
    const Mix sceneMix(sceneKeep);
    const std::uint32_t bodyPixel = color::to_pixel(body);
    const std::uint32_t spotPixel = color::to_pixel(spot);
    // A spot of the body's colour or white is kept already.
    const bool hasSpot = spotPixel != bodyPixel && spotPixel != color::to_pixel(color::White);
    const std::uint32_t white = color::to_pixel(color::White);
    FinishMemo& memo = finish_memo(comp, glass, glassKeep, sceneKeep, bodyPixel, spotPixel, left, top, scene);
    // A finished row onto the scene, as Canvas::draw puts a picture there.
    const std::uint32_t key = color::to_pixel(comp.transparentColor) & kRgbMask;
    const bool keyed = comp.transparent;
    const auto put = [&](int r) {
        const int sy = top + r;
        if (onto == nullptr || sy < 0 || sy >= onto->height() || s0 >= s1) return;
        const std::uint32_t* from = static_cast<const Bitmap&>(comp).row(r) + s0;
        std::uint32_t* to = onto->row(sy) + (long(left) + s0);
        put_row(to, from, std::size_t(s1 - s0), keyed, key);
    };
    for (int r = 0; r < H; put(r), ++r) do {
        const std::uint32_t* g = r < gh ? static_cast<const Bitmap*>(glass)->row(r) : nullptr;
        const int glassEnd = g != nullptr ? std::min(W, gw) : 0;
        const int behindEnd = r < bh ? std::min(W, bw) : 0;
        if (glassEnd == 0 && behindEnd == 0) continue;
        std::uint32_t* out = comp.row(r);

        // The row behind now: the scene where the copy lies on it, the glass
        // (or white) elsewhere; and whether it is the row seen last time.
        bool unchanged = memo.seen[std::size_t(r)] != 0;
        std::uint32_t* behind = memo.behind.row(r);
        if (behindEnd > 0) {
            const int sy = top + r;
            const bool onScene = sy >= 0 && sy < scene.height();
            const int a = onScene ? std::min(s0, behindEnd) : behindEnd;
            const int b = onScene ? std::min(s1, behindEnd) : behindEnd;
            if (!unchanged) {
                // Off the scene the copy keeps the glass's pixels.
                if (g != nullptr)
                    std::memcpy(behind, g, std::size_t(behindEnd) * sizeof(std::uint32_t));
                else
                    std::fill_n(behind, behindEnd, white);
            }
            if (a < b) {
                const std::uint32_t* from = scene.row(sy) + (long(left) + a);
                if (unchanged && !same_pixels(behind + a, from, b - a)) unchanged = false;
                if (!unchanged) std::memcpy(behind + a, from, std::size_t(b - a) * sizeof(std::uint32_t));
            }
        }
        memo.seen[std::size_t(r)] = 1;
        if (!unchanged) {
            memo.made[std::size_t(r)] = 0;
            finish_row(out, g, glassEnd, behind, behindEnd, glassMix, sceneMix);
            continue;
        }
        std::uint32_t* overBody = memo.overBody.row(r);
        std::uint32_t* overWhite = memo.overWhite.row(r);
        std::uint32_t* overSpot = memo.overSpot.row(r);
        if (memo.made[std::size_t(r)] == 0) {
            std::fill_n(overBody, W, bodyPixel);
            finish_row(overBody, g, glassEnd, behind, behindEnd, glassMix, sceneMix);
            std::fill_n(overWhite, W, white);
            finish_row(overWhite, g, glassEnd, behind, behindEnd, glassMix, sceneMix);
            if (hasSpot) {
                std::fill_n(overSpot, W, spotPixel);
                finish_row(overSpot, g, glassEnd, behind, behindEnd, glassMix, sceneMix);
            }
            memo.made[std::size_t(r)] = 1;
        }
        // The liquid's, white and spot pixels take their kept mixes, without
        // branches (bubbles scatter them); the few others, the surface line,
        // keep their pixel here, are marked, and then go through the rule.
        // The kept rows are read only where the row has their colour: the
        // rows above the liquid are white, and most have no spot.
        std::uint32_t notWhite = 0, spots = 0;
        for (int c = 0; c < W; ++c) {
            notWhite |= out[c] ^ white;
            spots |= -std::uint32_t(out[c] == spotPixel);
        }
        if (notWhite == 0) {
            std::memcpy(out, overWhite, std::size_t(W) * sizeof(std::uint32_t));
            continue;
        }
        std::uint32_t* other = memo.row.data();
        int others = hasSpot && spots != 0
                         ? take_kept<true>(out, other, overBody, overWhite, overSpot, W, bodyPixel, white, spotPixel)
                         : take_kept<false>(out, other, overBody, overWhite, overSpot, W, bodyPixel, white, spotPixel);
        // They are few: blocks of eight without one are passed over whole.
        for (int c0 = 0; c0 < W && others > 0; c0 += 8) {
            const int end = std::min(c0 + 8, W);
            std::uint32_t here = 0;
            for (int c = c0; c < end; ++c) here |= other[c];
            if (here == 0) continue;
            for (int c = c0; c < end; ++c) {
                if (other[c] == 0) continue;
                --others;
                std::uint32_t v = out[c];
                if (c < glassEnd) v = mix_pixel(g[c], v, glassMix);
                if (c < behindEnd) v = mix_pixel(behind[c], v, sceneMix);
                out[c] = v;
            }
        }
    } while (false);
}

void finish_onto_scene(Bitmap& comp, const Bitmap* glass, double glassKeep, Bitmap& scene, int left, int top,
                       double sceneKeep, Color body, Color spot) {
    Canvas& c = scene.canvas();
    const Rect box = intersected(Rect{left, top, int(std::min<long>(long(left) + comp.width(), scene.width())),
                                      int(std::min<long>(long(top) + comp.height(), scene.height()))},
                                 Rect{0, 0, scene.width(), scene.height()});
    const TileRegion* clip = c.clip();
    const bool direct = c.log() == nullptr && !comp.empty() && &comp != &scene &&
                        (clip == nullptr || is_empty(box) || clip->covers(box));
    if (!direct) {
        blend_glass_and_scene(comp, glass, glassKeep, scene, left, top, sceneKeep, body, spot);
        c.draw(left, top, comp);
        return;
    }
    blend_glass_and_scene(comp, glass, glassKeep, scene, left, top, sceneKeep, body, spot, &scene);
    if (!is_empty(box)) c.touch(box);
}
