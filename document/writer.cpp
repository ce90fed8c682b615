/*
 * Turns a Scene and its DocumentFiles into the bytes of a document. Records and tables go out as
 * memory images in a fixed order with no tags between them, so a reader has to take them in the
 * same order. Texts, annotations and picture files vary in length and carry a count or length in
 * front.
 */
#include <algorithm>
#include <array>
#include <type_traits>

#include "document/bytes.h"
#include "document/document_io.h"
#include "document/scene.h"

namespace {

template <class T>
void put_record(ByteWriter& w, const T& rec) {
    // The raw copy is only valid for records without owned memory; a changed field size shifts all
    // that follows in the document.
    static_assert(std::is_trivially_copyable_v<T>);
    w.put_bytes(&rec, sizeof(T));
}

template <class T, std::size_t N>
void put_table(ByteWriter& w, const std::array<T, N>& t) {
    // Unused slots are written too, so a table takes the same space however many objects it holds.
    static_assert(std::is_trivially_copyable_v<T>);
    w.put_bytes(t.data(), sizeof(T) * N);
}

// Liquid tables go out with their name slots as 0: a document carries no names.
template <class T, std::size_t N>
void put_liquid_table(ByteWriter& w, std::array<T, N> t) {
    // t is a by-value copy, so the scene keeps its own names.
    for (auto& r : t) r.liquid.name = 0;
    put_table(w, t);
}

void put_text(ByteWriter& w, const std::string& s) {
    const auto nul = std::find(s.begin(), s.end(), '\0');
    // The text ends at its first NUL or at kMaxTextBytes, whichever comes first: "ab", NUL, "cd"
    // is stored as length 2 and two bytes, with no terminator.
    const std::size_t len = std::min<std::size_t>(std::size_t(nul - s.begin()), kMaxTextBytes);
    w.put_u32(std::uint32_t(len));
    w.put_bytes(s.data(), len);
}

// Written field by field because the lines vary in number and length; charset, pitch and fontStyle
// take one byte each.
void put_annotation(ByteWriter& w, const ZhuShiRecord& a) {
    w.put_i32(a.used);
    w.put_i32(a.x);
    w.put_i32(a.y);
    w.put_i32(a.width);
    w.put_i32(a.height);
    w.put_u8(std::uint8_t(a.charset));
    w.put_i32(a.color);
    w.put_i32(a.fontHeight);
    w.put_u8(std::uint8_t(a.pitch));
    w.put_i32(a.fontSize);
    w.put_u8(std::uint8_t(a.fontStyle));
    put_text(w, a.fontName);
    w.put_u32(std::uint32_t(a.lines.size()));
    for (const auto& line : a.lines) put_text(w, line);
}

// Explicit count, clipped to the table; otherwise every slot up to the last used one.
template <class Rec, std::size_t N>
std::size_t list_count(int given, const std::array<Rec, N>& table) {
    // A negative count means none was given, while 0 writes an empty list.
    if (given >= 0) return std::min<std::size_t>(std::size_t(given), N);
    std::size_t n = 0;
    // Gaps count: with only slots 0 and 3 in use, n is 4, so records keep their slot numbers.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].used != 0) n = i + 1;
    return n;
}

template <class Rec, std::size_t N>
void put_picture_list(ByteWriter& w, const std::array<Rec, N>& table,
                      const std::array<std::vector<std::uint8_t>, N>& files, int given) {
    const std::size_t n = list_count(given, table);
    w.put_u32(std::uint32_t(n));
    for (std::size_t k = 0; k < n; ++k) put_record(w, table[k]);
    // The files follow after all the records, in the same slot order; an empty file is just a zero
    // length.
    for (std::size_t k = 0; k < n; ++k) {
        w.put_u32(std::uint32_t(files[k].size()));
        w.put_bytes(files[k].data(), files[k].size());
    }
}

}  // namespace

std::vector<std::uint8_t> write_document(const Scene& s, const DocumentFiles& files) {
    std::vector<std::uint8_t> out;
    // Only a starting capacity; the vector grows when the content needs more.
    out.reserve(14136);
    ByteWriter w(out);
    w.put_bytes(files.header.data(), files.header.size());
    put_table(w, s.ZhiChi);
    put_record(w, s.TianPing);
    put_record(w, s.FaMaHe);
    put_table(w, s.FaMa);
    put_liquid_table(w, s.LiangTong);
    put_liquid_table(w, s.ShaoBei);
    // A flask holds its name directly in the record, not in a liquid part, so put_liquid_table
    // does not fit and a copy is blanked here.
    auto flasks = s.ShaoPing;
    for (auto& f : flasks) f.name = 0;
    put_table(w, flasks);
    put_table(w, s.WenDuJi);
    put_table(w, s.JiuJingDeng);
    put_table(w, s.TieJiaTai);
    put_record(w, s.QiYaJi);
    put_table(w, s.ReQiQiu);
    put_table(w, s.ShiKuai);
    put_record(w, s.QianShuiTing);
    put_table(w, s.TanHuangCheng);
    put_table(w, s.GouMa);
    put_table(w, s.LianTongQi);
    put_record(w, s.GangGan);
    put_table(w, s.HuaLunZu);

    // One count serves both the stored number and the loop, so the two cannot disagree.
    const std::size_t annotations = list_count(files.annotationCount, s.zhu_shi);
    w.put_u32(std::uint32_t(annotations));
    for (std::size_t a = 0; a < annotations; ++a) put_annotation(w, s.zhu_shi[a]);

    w.put_i32(s.gridOn);
    put_picture_list(w, s.moving_obj, files.movingFiles, files.movingCount);
    put_picture_list(w, s.pic_obj, files.stillFiles, files.stillCount);
    w.put_i32(s.dynamicMode);
    put_record(w, s.wen_du_card);
    put_record(w, s.Ting_Biao);
    put_table(w, s.MuKuai);
    put_liquid_table(w, s.JiaoBei);
    w.put_f32(s.ambientTemperature);
    w.put_f32(s.airDensity);
    w.put_f32(s.atmosphericPressure);
    w.put_f32(s.gravity);
    return out;
}
