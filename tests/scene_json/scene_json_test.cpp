#include <QByteArray>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "scene_json/encodings.h"
#include "scene_json/scene_file.h"

namespace {

std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Base64Case {
    const char* in;
    const char* out;
};
// RFC 4648's vectors: every length of the last group.
const Base64Case kBase64[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64, RfcVectors) {
    for (const auto& c : kBase64) EXPECT_EQ(base64(bytes_of(c.in)), c.out) << c.in;
}

// The scene writer used Qt's encoder before: every byte value and every
// length of the last group give the same text.
TEST(Base64, SameTextAsQt) {
    std::mt19937 rng(5);
    for (std::size_t n = 0; n < 300; ++n) {
        std::vector<std::uint8_t> b(n);
        for (auto& x : b) x = std::uint8_t(rng());
        if (n == 256)
            for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i);
        const QByteArray q(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
        ASSERT_EQ(base64(b), q.toBase64().toStdString()) << n;
    }
}

std::string to_chars_text(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

float float_of(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

struct FloatCase {
    float v;
    const char* text;
};
const FloatCase kFloats[] = {
    {0.0f, "0"},
    {-0.0f, "-0"},
    {0.1f, "0.1"},
    {-2.5f, "-2.5"},
    {20.0f, "20"},
    {1.29f, "1.29"},
    {100.0f, "100"},
    {1e10f, "1e+10"},
    {1.5e-7f, "1.5e-07"},
    {0.001f, "0.001"},  // fixed and scientific equally long: fixed
    {0.0001f, "1e-04"},
    {123456.0f, "123456"},
    {67108872.0f, "67108872"},  // a whole number: its exact digits, not 67108870
    {1e9f, "1e+09"},
    {16777216.0f, "16777216"},
    {std::numeric_limits<float>::max(), "3.4028235e+38"},
    {std::numeric_limits<float>::min(), "1.1754944e-38"},
    {std::numeric_limits<float>::denorm_min(), "1e-45"},
    {0.3f, "0.3"},
    {2.0f / 3.0f, "0.6666667"},
};

TEST(ShortestFloat, KnownTexts) {
    for (const auto& c : kFloats) {
        EXPECT_EQ(shortest_float_text(c.v), c.text) << c.text;
        EXPECT_EQ(to_chars_text(c.v), c.text) << c.text;
    }
}

// The same text as std::to_chars for every power of two and its neighbours,
// the small whole numbers and hundredths, and random bit patterns.
TEST(ShortestFloat, SameTextAsToChars) {
    std::vector<std::uint32_t> bits;
    for (std::uint32_t e = 0; e < 255; ++e)
        for (std::uint32_t d = 0; d < 4; ++d) {
            bits.push_back((e << 23) + d);
            if (e > 0) bits.push_back((e << 23) - 1 - d);
        }
    for (int i = -2000; i <= 2000; ++i) {
        for (float f : {float(i), i / 100.0f, i * 1000.0f}) {
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            bits.push_back(u);
        }
    }
    std::mt19937 rng(11);
    for (int i = 0; i < 100000; ++i) bits.push_back(std::uint32_t(rng()));
    for (std::uint32_t u : bits) {
        for (std::uint32_t b : {u, u | 0x80000000u}) {
            const float f = float_of(b);
            if (!std::isfinite(f)) continue;
            ASSERT_EQ(shortest_float_text(f), to_chars_text(f)) << std::hex << b;
        }
    }
}

// What `labkit render --state` writes: the fields that differ from the reset,
// no header (ours), texts as UTF-8, no picture files, and that the tables
// are stored as they are (packed again, nothing is filled in).
TEST(StateJson, TheTablesAsSceneJson) {
    auto s = std::make_unique<Scene>();
    s->ShaoBei[0].state = 1;
    s->ShaoBei[0].x = 200;
    s->ShaoBei[0].temperature = 37.25f;
    s->ambientTemperature = 21.5f;
    s->gridOn = 1;
    s->zhu_shi[1].used = 1;
    s->zhu_shi[1].color = 0x0000FF;
    s->zhu_shi[1].lines = {"\xC4\xE3\xBA\xC3"};  // GBK
    s->pic_obj[0].used = 1;
    s->pic_obj[0].x = 3;
    EXPECT_EQ(scene_state_json(*s), R"({
  "derived": "stored",
  "gridOn": 1,
  "dynamicMode": 1,
  "constants": {"ambientTemperature": 21.5},
  "beakers": [{"state": 1, "x": 200, "temperature": 37.25}],
  "annotations": [{}, {"used": 1, "color": "#FF0000", "lines": ["你好"]}],
  "stillPictures": [{"used": 1, "x": 3}]
}
)");
}

}  // namespace
