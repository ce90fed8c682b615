/*
 * Supplies built-in pictures by table name and index, and writes bitmaps as BMP bytes. kit_picture
 * sets the label language for the length of one call and passes the request to the drawing
 * function of that table. The language and a running count of fringe repairs are globals shared by
 * the functions here. kit_hook_pictures draws one picture per hook weight slot and passes each
 * through encode_bmp.
 */
#include "scene_json/picture_kit.h"

#include <algorithm>

#include "scene_json/pictures/kit.h"
#include "document/scene.h"

namespace kit {

namespace {
int g_fringeRepairs = 0;
// Chinese whenever no kit_picture call is running, since each call puts back what it found.
Language g_labels = Language::Chinese;
}  // namespace

std::string_view say(Text t) { return text_in(t, g_labels); }
Language label_language() { return g_labels; }

Bitmap blank(int w, int h, Color key) { return Bitmap(w, h, key); }

// Adds the number clear_fringe returns to the running total, then marks key as the transparent
// colour.
Bitmap finish(Bitmap b, Color key) {
    g_fringeRepairs += clear_fringe(b, key);
    b.transparent = true;
    b.transparentColor = key;
    b.pixelFormatBits = 24;
    return b;
}

int fringe_repairs() { return g_fringeRepairs; }

}  // namespace kit

namespace {

// Index check for a table of n pictures; single pictures take -1.
bool in(int index, int n) { return index >= 0 && index < n; }

}  // namespace

// A table with one picture takes index -1, the others count from 0. An index that does not fit, or
// an unknown table, gives an empty Bitmap: "FaMaHePictures" has 0 to 5, so 6 and -1 both come back
// empty.
Bitmap kit_picture(std::string_view table, int index, const Scene& s) {
    using namespace kit;
    // The labels of this picture speak the scene's language.
    struct Labels {
        // Saved before the constructor body overwrites it. The destructor restores it on every
        // return, after the picture has been drawn.
        Language before = g_labels;
        explicit Labels(Language l) { g_labels = l; }
        ~Labels() { g_labels = before; }
    } const labels(s.language);
    const bool single = index == -1;
    if (table == "ZhiChiPicture") return single ? ruler() : Bitmap();
    if (table == "TianPingPictures") return in(index, 6) ? balance_part(index) : Bitmap();
    if (table == "FaMaHePictures") return in(index, 6) ? weight_box_part(index) : Bitmap();
    if (table == "FaMaPictures") return in(index, kWeights) ? weight(index) : Bitmap();
    if (table == "TanHuangChengPictures") return in(index, 3) ? spring_scale_part(index) : Bitmap();
    if (table == "LiangTongPictures") return in(index, 2) ? cylinder(index) : Bitmap();
    if (table == "WenDuJiPicture") return single ? thermometer() : Bitmap();
    if (table == "QiYaJiPictures") return in(index, 2) ? barometer_part(index) : Bitmap();
    if (table == "LianTongQiPicture") return single ? pressure_gauge() : Bitmap();
    if (table == "TingBiaoPicture") return single ? stopwatch() : Bitmap();
    if (table == "GangGanPictures") return in(index, 5) ? lever_part(index) : Bitmap();
    if (table == "HuaLunZuPictures") return in(index, 11) ? pulley_part(index) : Bitmap();
    if (table == "GouMaPicture") return single ? hook_weight(s) : Bitmap();
    if (table == "ShaoBeiPictures") return in(index, 2) ? beaker(index) : Bitmap();
    if (table == "JiaoBeiPicture") return single ? overflow_cup() : Bitmap();
    if (table == "JiuJingDengPictures") return in(index, 2) ? lamp_part(index) : Bitmap();
    if (table == "TieJiaTaiPictures") return in(index, 4) ? iron_stand_part(index) : Bitmap();
    if (table == "MuKuaiPictures") return in(index, kSlots) ? wood_block(s, index) : Bitmap();
    if (table == "ShiKuaiPicture") return single ? stone() : Bitmap();
    if (table == "ReQiQiuPicture") return single ? balloon() : Bitmap();
    if (table == "QianShuiTingPictures") return in(index, 2) ? submarine_part(index) : Bitmap();
    if (table == "WenDuCardPicture") return single ? temperature_chart(s) : Bitmap();
    return Bitmap();
}

// These are the tables whose drawing function receives the scene in kit_picture; keep the two
// lists in step.
bool kit_picture_reads_scene(std::string_view table) {
    return table == "MuKuaiPictures" || table == "WenDuCardPicture" || table == "GouMaPicture";
}

namespace {

// Low byte first, as BMP stores numbers. The vector must already reach past the last byte written.
void put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    v[at] = std::uint8_t(x);
    v[at + 1] = std::uint8_t(x >> 8);
}
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    put16(v, at, x & 0xFFFF);
    put16(v, at + 2, x >> 16);
}

}  // namespace

std::vector<std::uint8_t> encode_bmp(const Bitmap& b) {
    if (b.empty()) return {};
    const std::uint32_t w = std::uint32_t(b.width()), h = std::uint32_t(b.height());
    // A width of 5 has 15 bytes of pixels: 15 + 3 = 18, and clearing the two low bits leaves 16.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;  // rows padded to 4 bytes
    const std::uint32_t imageSize = stride * h;
    const std::uint32_t offset = 14 + 40;
    // Filled with zeros, so row padding and the header fields not set below need no writing.
    std::vector<std::uint8_t> out(offset + imageSize, 0);
    // BITMAPFILEHEADER
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, offset + imageSize);
    put32(out, 10, offset);
    // BITMAPINFOHEADER: 24 bits, uncompressed, bottom-up rows.
    put32(out, 14, 40);
    put32(out, 18, w);
    put32(out, 22, h);
    put16(out, 26, 1);
    put16(out, 28, 24);
    put32(out, 30, 0);
    put32(out, 34, imageSize);
    put32(out, 38, 3780);  // 96 dpi
    put32(out, 42, 3780);
    for (std::uint32_t y = 0; y < h; ++y) {
        // The file starts with the bottom row, so file row 0 takes picture row h - 1.
        const std::uint32_t* row = b.row(int(h - 1 - y));
        std::uint8_t* dst = out.data() + offset + std::size_t(y) * stride;
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];  // 0xXXRRGGBB
            dst[3 * x] = std::uint8_t(p);
            dst[3 * x + 1] = std::uint8_t(p >> 8);
            dst[3 * x + 2] = std::uint8_t(p >> 16);
        }
    }
    return out;
}

// Entry i belongs to slot i, because the scan ends at the first unused slot and skips none. The
// list is empty when the hook weights have no pictures of their own.
std::vector<std::vector<std::uint8_t>> kit_hook_pictures(const Scene& s) {
    std::vector<std::vector<std::uint8_t>> out;
    if (!kit::hook_weights_have_own_pictures(s)) return out;
    for (int i = 0; i < kScanSlots && s.GouMa[i].used != 0; ++i)
        out.push_back(encode_bmp(kit::hook_weight_of_slot(s, i)));
    return out;
}
