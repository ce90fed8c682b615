#include <algorithm>
#include <array>
#include <type_traits>

#include "document/bytes.h"
#include "document/document_io.h"
#include "document/scene.h"

namespace {

enum Problem : unsigned {
    kTruncated = 1u << 0,
    kTooManyAnnotations = 1u << 1,
    kTooManyMoving = 1u << 2,
    kTooManyStill = 1u << 3,
    kTextTooLong = 1u << 4,
};

// All parser state in one place: the cursor, the result and the problems
// already reported (each kind is reported once).
struct Reader {
    explicit Reader(std::span<const std::uint8_t> bytes) : r(bytes) {}

    ByteReader r;
    ReadResult result;
    unsigned seen = 0;

    void problem(Problem p, const char* text) {
        if (seen & p) return;
        seen |= p;
        result.messages.emplace_back(text);
    }
    // Called on every failed read: the document ends here.
    bool truncated() {
        result.complete = false;
        problem(kTruncated, doc_msg::Truncated);
        return false;
    }
    bool u32(std::uint32_t& v) { return r.read_u32(v) || truncated(); }
    bool i32(std::int32_t& v) { return r.read_i32(v) || truncated(); }
    bool f32(float& v) { return r.read_f32(v) || truncated(); }
    bool byte_word(std::int32_t& v) {
        std::uint8_t b;
        if (!r.read_u8(b)) return truncated();
        v = b;
        return true;
    }

    // A raw table: as many whole records as the bytes hold are stored, the
    // rest keep their reset values.
    template <class T, std::size_t N>
    bool table(std::array<T, N>& t) {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::size_t whole = std::min<std::size_t>(N, r.remaining() / sizeof(T));
        r.read_bytes(t.data(), whole * sizeof(T));
        return whole == N || truncated();
    }
    template <class T>
    bool record(T& rec) {
        static_assert(std::is_trivially_copyable_v<T>);
        return r.read_bytes(&rec, sizeof(T)) || truncated();
    }

    // u32 length + GBK bytes, taken up to the first NUL. Longer than 1024
    // bytes: the first 1024 are kept and the rest skipped.
    bool text(std::string& out) {
        std::uint32_t len;
        if (!u32(len)) return false;
        if (!r.fits(len)) return truncated();
        std::size_t keep = len;
        if (keep > kMaxTextBytes) {
            keep = kMaxTextBytes;
            problem(kTextTooLong, doc_msg::TextTooLong);
        }
        std::span<const std::uint8_t> bytes;
        r.take(keep, bytes);
        r.skip(len - keep);
        const auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
        out.assign(bytes.begin(), nul);
        return true;
    }

    bool annotation(ZhuShiRecord& a) {
        if (!(i32(a.used) && i32(a.x) && i32(a.y) && i32(a.width) && i32(a.height) &&
              byte_word(a.charset) && i32(a.color) && i32(a.fontHeight) && byte_word(a.pitch) &&
              i32(a.fontSize) && byte_word(a.fontStyle)))
            return false;
        std::string name;
        if (!text(name)) return false;
        a.fontName = std::move(name);
        std::uint32_t lines;
        if (!u32(lines)) return false;
        // Each line takes at least its 4-byte length, so a false count ends
        // at the end of the bytes rather than running on.
        for (std::uint32_t i = 0; i < lines; ++i) {
            std::string line;
            if (!text(line)) return false;
            a.lines.push_back(std::move(line));
        }
        return true;
    }

    bool annotations(Scene& s, DocumentFiles& files) {
        std::uint32_t count;
        if (!u32(count)) return false;
        files.annotationCount = int(std::min<std::uint32_t>(count, kAnnotationSlots));
        if (count > std::uint32_t(kAnnotationSlots))
            problem(kTooManyAnnotations, doc_msg::TooManyAnnotations);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i < std::uint32_t(kAnnotationSlots)) {
                if (!annotation(s.zhu_shi[i])) return false;
            } else {
                ZhuShiRecord discard;
                if (!annotation(discard)) return false;
            }
        }
        return true;
    }

    // Count, records, then one BMP file per record. Records and files past
    // the table are read and dropped so that the rest stays in step.
    template <class Rec, std::size_t N>
    bool picture_list(std::array<Rec, N>& table, std::array<std::vector<std::uint8_t>, N>& out,
                      int& storedCount, Problem tooMany, const char* tooManyText) {
        std::uint32_t count;
        if (!u32(count)) return false;
        const std::uint32_t kept = std::min<std::uint32_t>(count, N);
        storedCount = int(kept);
        if (count > kept) problem(tooMany, tooManyText);
        for (std::uint32_t k = 0; k < kept; ++k)
            if (!record(table[k])) return false;
        if (!(r.skip(std::uint64_t(count - kept) * sizeof(Rec)) || truncated())) return false;
        for (std::uint32_t k = 0; k < count; ++k) {
            std::uint32_t len;
            if (!u32(len)) return false;
            std::span<const std::uint8_t> file;
            if (!(r.take(len, file) || truncated())) return false;
            if (k < kept) out[k].assign(file.begin(), file.end());
        }
        return true;
    }

    bool run(Scene& s, DocumentFiles& files) {
        if (!(r.read_bytes(files.header.data(), files.header.size()) || truncated())) return false;
        if (!(table(s.ZhiChi) && record(s.TianPing) && record(s.FaMaHe) && table(s.FaMa) &&
              table(s.LiangTong) && table(s.ShaoBei) && table(s.ShaoPing) && table(s.WenDuJi) &&
              table(s.JiuJingDeng) && table(s.TieJiaTai) && record(s.QiYaJi) &&
              table(s.ReQiQiu) && table(s.ShiKuai) && record(s.QianShuiTing) &&
              table(s.TanHuangCheng) && table(s.GouMa) && table(s.LianTongQi) &&
              record(s.GangGan) && table(s.HuaLunZu)))
            return false;
        if (!annotations(s, files)) return false;
        if (!i32(s.gridOn)) return false;
        if (!picture_list(s.moving_obj, files.movingFiles, files.movingCount, kTooManyMoving,
                          doc_msg::TooManyMoving))
            return false;
        if (!picture_list(s.pic_obj, files.stillFiles, files.stillCount, kTooManyStill,
                          doc_msg::TooManyStill))
            return false;
        if (!i32(s.dynamicMode)) return false;
        if (!(record(s.wen_du_card) && record(s.Ting_Biao) && table(s.MuKuai) &&
              table(s.JiaoBei)))
            return false;
        return f32(s.ambientTemperature) && f32(s.airDensity) && f32(s.atmosphericPressure) &&
               f32(s.gravity);
    }
};

// The name slots of a document carry no text: names always start empty.
void clear_liquid_names(Scene& s) {
    for (auto& r : s.LiangTong) r.liquid.name = 0;
    for (auto& r : s.ShaoBei) r.liquid.name = 0;
    for (auto& r : s.JiaoBei) r.liquid.name = 0;
    for (auto& r : s.ShaoPing) r.name = 0;
}

}  // namespace

ReadResult read_document(std::span<const std::uint8_t> bytes, Scene& s, DocumentFiles& files) {
    Reader reader(bytes);
    reader.run(s, files);
    clear_liquid_names(s);
    reader.result.consumed = reader.r.offset();
    return std::move(reader.result);
}
