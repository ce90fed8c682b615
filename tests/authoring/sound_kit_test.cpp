/*
 * Checks the WAV bytes that the sound kit returns: format, length and loudness for a table of
 * names, then name lookup, then the exact byte layout. header_of must run first in the loudness
 * check, since peak relies on the sample width, data offset and data length it found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "document/picture_check.h"
#include "scene_json/sound_kit.h"
#include "tests/authoring/authoring_fixtures.h"

namespace {

struct Wav {
    std::uint16_t channels, bits;
    std::uint32_t rate, dataBytes;
    std::size_t dataAt;
};

// Walks the chunks the plain way: "fmt " then "data".
Wav header_of(const std::vector<std::uint8_t>& f) {
    Wav w{};
    // Starts past "RIFF", the size and "WAVE". Each chunk then has an 8-byte head, its id and a
    // little-endian length, so the format fields sit at the chunk's start + 8 + their own offset:
    // channels at 2, rate at 4, bits at 14.
    std::size_t at = 12;
    while (at + 8 <= f.size()) {
        const std::string id(reinterpret_cast<const char*>(&f[at]), 4);
        const std::uint32_t len = u32_at(f, at + 4);
        if (id == "fmt ") {
            w.channels = std::uint16_t(f[at + 10] | (f[at + 11] << 8));
            w.rate = u32_at(f, at + 12);
            w.bits = std::uint16_t(f[at + 22] | (f[at + 23] << 8));
        } else if (id == "data") {
            w.dataBytes = len;
            w.dataAt = at + 8;
        }
        // An odd chunk is followed by a pad byte that its length does not count: a length of 3
        // moves on by 12 bytes.
        at += 8 + len + (len & 1);
    }
    return w;
}

// Largest sample as a fraction of full scale.
double peak(const std::vector<std::uint8_t>& f, const Wav& w) {
    double p = 0;
    // Needs bits to be 8 or 16: the step is bits / 8 bytes, and any width other than 8 is decoded
    // as two bytes.
    for (std::size_t i = 0; i + (w.bits / 8) <= w.dataBytes; i += w.bits / 8) {
        const std::size_t at = w.dataAt + i;
        const double v = w.bits == 8 ? (f[at] - 128) / 128.0 : std::int16_t(f[at] | (f[at + 1] << 8)) / 32768.0;
        p = std::max(p, std::abs(v));
    }
    return p;
}

struct Expect {
    const char* name;
    double minSeconds, maxSeconds;
};
const Expect kSounds[] = {
    {"boil1.wav", 0.9, 1.1}, {"click.wav", 0.005, 0.06}, {"switch.wav", 0.03, 0.2},
    {"enter.wav", 0.2, 1.0}, {"Termdown.wav", 0.1, 0.5},
};

TEST(SoundKit, FiveSmallMonoPcmFilesThatThePlayerAccepts) {
    for (const auto& e : kSounds) {
        const auto f = sound_kit::sound(e.name);
        ASSERT_FALSE(f.empty()) << e.name;
        EXPECT_TRUE(wav_ok(f)) << e.name;
        EXPECT_LT(f.size(), 30u * 1024) << e.name;
        const Wav w = header_of(f);
        EXPECT_EQ(w.channels, 1) << e.name;
        EXPECT_TRUE(w.bits == 8 || w.bits == 16) << e.name;
        // Leaves the channel count out, so it holds for mono only: 16000 bytes at 8000 Hz and 16
        // bits last one second.
        const double seconds = double(w.dataBytes) / (w.rate * (w.bits / 8));
        EXPECT_GE(seconds, e.minSeconds) << e.name;
        EXPECT_LE(seconds, e.maxSeconds) << e.name;
        // Audible, and not clipped flat.
        const double p = peak(f, w);
        EXPECT_GT(p, 0.2) << e.name;
        EXPECT_LE(p, 1.0) << e.name;
    }
}

TEST(SoundKit, SameNameSameBytesAndNamesIgnoreCase) {
    for (auto name : sound_kit::kNames) EXPECT_EQ(sound_kit::sound(name), sound_kit::sound(name)) << name;
    EXPECT_EQ(sound_kit::sound("Boil1.wav"), sound_kit::sound("boil1.wav"));
    EXPECT_EQ(sound_kit::sound("termdown.WAV"), sound_kit::sound("Termdown.wav"));
    EXPECT_TRUE(sound_kit::sound("other.wav").empty());
    // Five different sounds.
    for (std::size_t i = 0; i < sound_kit::kNames.size(); ++i)
        for (std::size_t j = i + 1; j < sound_kit::kNames.size(); ++j)
            EXPECT_NE(sound_kit::sound(sound_kit::kNames[i]), sound_kit::sound(sound_kit::kNames[j]));
}

TEST(SoundKit, WavFileLayout) {
    const auto f = sound_kit::wav_file(8000, 16, {0, 1000, -1000});
    // A 44-byte header and three 2-byte samples. An assertion, because the fixed offsets below
    // need those bytes to exist.
    ASSERT_EQ(f.size(), 44u + 6);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
    EXPECT_EQ(u32_at(f, 4), 36u + 6);
    EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32_at(f, 24), 8000u);   // rate
    EXPECT_EQ(u32_at(f, 28), 16000u);  // bytes per second
    EXPECT_EQ(u32_at(f, 40), 6u);      // data bytes
    EXPECT_EQ(f[46], 0xE8);            // 1000 little-endian
    EXPECT_EQ(f[47], 0x03);
    // 8-bit samples are unsigned around 128, and an odd data chunk is padded.
    const auto g = sound_kit::wav_file(8000, 8, {0, 127, -128});
    // Three samples and one pad byte; each sample is stored as its value + 128.
    ASSERT_EQ(g.size(), 44u + 4);
    EXPECT_EQ(g[44], 128);
    EXPECT_EQ(g[45], 255);
    EXPECT_EQ(g[46], 0);
    EXPECT_TRUE(wav_ok(g));
}

}  // namespace
