#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// WAVE files as the programs out there write them, made byte by byte.
namespace wav_files {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
inline void put_tag(Bytes& b, const char* four) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(four[i]));
}

// A WAVE file: a format tag (0xFFFE
// for the extensible header, with `sub` as its subformat), the header
// fields, the samples, and the two sizes that a streamed file leaves at
// 0xFFFFFFFF.
struct WavFile {
    int format = 1;
    int channels = 1;
    std::uint32_t rate = 8000;
    int bits = 16;
    int sub = 1;
    int validBits = 0;  // extensible: the bits that carry the sample (0: all)
    Bytes samples;
    bool streamed = false;
    bool listChunk = false;  // a LIST chunk before the data

    Bytes bytes() const {
        Bytes fmt;
        const int align = channels * bits / 8;
        put(fmt, std::uint64_t(format), 2);
        put(fmt, std::uint64_t(channels), 2);
        put(fmt, rate, 4);
        put(fmt, rate * std::uint32_t(align), 4);
        put(fmt, std::uint64_t(align), 2);
        put(fmt, std::uint64_t(bits), 2);
        if (format == 0xFFFE) {
            put(fmt, 22, 2);
            put(fmt, std::uint64_t(validBits ? validBits : bits), 2);
            put(fmt, 0x3F, 4);  // the channel mask
            put(fmt, std::uint64_t(sub), 4);
            for (std::uint8_t c : {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
                fmt.push_back(c);
        } else if (format == 3) {
            put(fmt, 0, 2);  // cbSize, as float writers add it
        }
        Bytes b;
        put_tag(b, "RIFF");
        put(b, 0, 4);
        put_tag(b, "WAVE");
        put_tag(b, "fmt ");
        put(b, fmt.size(), 4);
        b.insert(b.end(), fmt.begin(), fmt.end());
        if (listChunk) {
            put_tag(b, "LIST");
            put(b, 4, 4);
            put_tag(b, "INFO");
        }
        put_tag(b, "data");
        put(b, streamed ? 0xFFFFFFFFu : samples.size(), 4);
        b.insert(b.end(), samples.begin(), samples.end());
        const std::uint32_t riff = streamed ? 0xFFFFFFFFu : std::uint32_t(b.size() - 8);
        for (int i = 0; i < 4; ++i) b[std::size_t(4 + i)] = std::uint8_t(riff >> (8 * i));
        return b;
    }
};

inline Bytes ints(std::initializer_list<std::int64_t> values, int bytes) {
    Bytes b;
    for (auto v : values) put(b, std::uint64_t(v), bytes);
    return b;
}
inline Bytes floats(std::initializer_list<double> values, int bytes) {
    Bytes b;
    for (double v : values) {
        if (bytes == 4) {
            const float f = float(v);
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            put(b, u, 4);
        } else {
            std::uint64_t u;
            std::memcpy(&u, &v, 8);
            put(b, u, 8);
        }
    }
    return b;
}

// The 16-bit PCM file the kit writes: the 44-byte header and the samples.
inline Bytes pcm16(int channels, std::uint32_t rate, std::initializer_list<std::int64_t> samples) {
    WavFile w;
    w.channels = channels;
    w.rate = rate;
    w.samples = ints(samples, 2);
    return w.bytes();
}

inline WavFile wav(int format, int bits, Bytes samples, int channels = 1) {
    WavFile w;
    w.format = format;
    w.bits = bits;
    w.samples = std::move(samples);
    w.channels = channels;
    return w;
}
inline WavFile extensible(int sub, int bits, Bytes samples, int channels = 1) {
    WavFile w = wav(0xFFFE, bits, std::move(samples), channels);
    w.sub = sub;
    return w;
}

}  // namespace wav_files
