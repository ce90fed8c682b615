#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds document bytes by hand, field by field, so that reader tests do not
// depend on the writer.
struct DocBytes {
    std::vector<std::uint8_t> b;

    DocBytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    DocBytes& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
    DocBytes& f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
    DocBytes& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    DocBytes& zeros(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    DocBytes& raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // A text as stored: u32 length, then exactly those bytes.
    DocBytes& text(const std::string& s) {
        u32(std::uint32_t(s.size()));
        return raw(s);
    }
    void put_i32_at(std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(std::uint32_t(v) >> (8 * i));
    }
};

// Document offsets, from the table sizes of the layout.
namespace doc_at {
constexpr std::size_t ZhiChi = 100;
constexpr std::size_t TianPing = 292;
constexpr std::size_t FaMaHe = 816;
constexpr std::size_t FaMa = 876;
constexpr std::size_t LiangTong = 1116;
constexpr std::size_t ShaoBei = 2076;
constexpr std::size_t ShaoPing = 3276;
constexpr std::size_t WenDuJi = 4092;
constexpr std::size_t JiuJingDeng = 4332;
constexpr std::size_t TieJiaTai = 5004;
constexpr std::size_t QiYaJi = 5580;
constexpr std::size_t ReQiQiu = 5600;
constexpr std::size_t ShiKuai = 5984;
constexpr std::size_t QianShuiTing = 6608;
constexpr std::size_t TanHuangCheng = 6644;
constexpr std::size_t GouMa = 7076;
constexpr std::size_t LianTongQi = 7604;
constexpr std::size_t GangGan = 7940;
constexpr std::size_t HuaLunZu = 8136;
constexpr std::size_t AnnotationCount = 11880;
constexpr std::size_t TablesEnd = 11880;
constexpr std::size_t TailTables = 168 + 36 + 12 * 68 + 12 * 100;  // chart, stopwatch, wood, cups
}  // namespace doc_at

// The header and items 2..20 of a document: 11880 bytes, tables all zero.
inline DocBytes doc_head() {
    DocBytes d;
    d.raw("labkit test document").zeros(100 - 20);
    d.zeros(doc_at::TablesEnd - 100);
    return d;
}

// Everything after the picture lists: dynamicMode, items 26..29, constants.
inline void doc_tail(DocBytes& d, std::int32_t dynamicMode = 1, float ambient = 20.0f,
                     float air = 1.29f, float pressure = 76.0f, float gravity = 9.8f) {
    d.i32(dynamicMode).zeros(doc_at::TailTables).f32(ambient).f32(air).f32(pressure).f32(gravity);
}
