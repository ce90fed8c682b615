/*
 * Runs a table of sound files, built in memory, through two functions: wav_problem, which says why
 * the player would not play a file, and sound_to_wav, which keeps, converts or refuses it. The two
 * answers are listed separately because they differ for many formats: a file can be playable and
 * still be converted, or be unplayable and convertible. Whatever sound_to_wav accepts is then
 * passed to wav_problem again, which ties the kit's output to the player's rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "authoring/sound_file.h"
#include "document/picture_check.h"
#include "tests/authoring/wav_files.h"

namespace {

using namespace wav_files;

// Stands for a float sample that is no number; the conversion must turn it into silence, 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Each file: what the player says of it as it is, and what the kit packs in
// its place: the file itself (kept), 16-bit PCM (converted), or nothing,
// with the reason.
TEST(SoundFile, WhatThePlayerSaysAndWhatTheKitPacks) {
    struct Case {
        const char* what;
        Bytes file;
        // Empty when the player takes the file. Only one reason is given: a streamed float file
        // reports its RIFF size, not its sample format.
        const char* verdict;  // the player's, on the file as it is
        enum { Kept, Converted, Refused } kit;
        // Values are scaled to 16 bits, rounded to nearest with halves away from zero, then
        // limited. In 24 bits 0x80 is 0.5 and becomes 1, while 0x7FFFFF would round to 32768 and
        // stops at 32767. Floats are multiplied by 32767, so 0.5 gives 16383.5 and then 16384.
        Bytes converted;      // Converted: the bytes packed
        // Checked for refused files only, and it may be worded differently from the verdict.
        const char* problem;  // Refused: why
    };
    WavFile listed = wav(1, 16, ints({1, 2}, 2));
    listed.listChunk = true;
    // The samples are given as bytes: three values of 2 bytes each. The flag gives the RIFF size
    // 0xFFFFFFFF, so the real length has to come from the data present.
    WavFile streamed = wav(1, 16, ints({5, -5, 7}, 2), 1);
    streamed.streamed = true;
    // Copied after the flag is set, so it is streamed as well. The extra byte makes 7, and the
    // conversion drops the incomplete fourth sample.
    WavFile streamedCut = streamed;
    streamedCut.samples.push_back(9);  // half a sample at the end
    WavFile streamedFloat = wav(3, 32, floats({0.5, -0.5}, 4));
    streamedFloat.streamed = true;
    // The 24 valid bits sit at the top of each 32-bit word, so 0x7FFFFF00 is full scale and
    // becomes 32767.
    WavFile padded = extensible(1, 32, ints({0x7FFFFF00, -0x80000000LL}, 4));
    padded.validBits = 24;  // 24-bit samples in 32-bit words, as sox writes
    WavFile wrongRate = wav(1, 16, ints({3, 4}, 2));
    Bytes wrongRateFile = wrongRate.bytes();
    // The rate is little-endian and 8000 * 2 = 16000 is 0x3E80; replacing the low byte with 1
    // gives 0x3E01, the 15873 in the expected message.
    wrongRateFile[28] = 1;  // byte rate

    // More than two channels are averaged into one. The 8-bit frame 0, 0, 255 is -128, -128, 127
    // around the midpoint 128, with mean -43, times 256 = -11008. The six values -1 to -6 average
    // -3.5 and give -4.
    const Case cases[] = {
        // What every host plays is kept as it is.
        {"16-bit mono", pcm16(1, 8000, {0, 1000, -1000}), "", Case::Kept, {}, ""},
        {"8-bit mono", wav(1, 8, {0, 128, 255}).bytes(), "", Case::Kept, {}, ""},
        {"16-bit stereo", pcm16(2, 44100, {1, -1, 2, -2}), "", Case::Kept, {}, ""},
        {"with a LIST chunk", listed.bytes(), "", Case::Kept, {}, ""},
        // The player takes these, not every host plays them: converted.
        {"24-bit PCM", wav(1, 24, ints({0, 0x7FFFFF, -0x800000, 0x80, -0x81, 0x017F}, 3)).bytes(), "",
         Case::Converted, pcm16(1, 8000, {0, 32767, -32768, 1, -1, 1}), ""},
        {"32-bit PCM", wav(1, 32, ints({0, 0x7FFFFFFF, -0x80000000LL, 0x8000, 0x12345678}, 4)).bytes(), "",
         Case::Converted, pcm16(1, 8000, {0, 32767, -32768, 1, 0x1234}), ""},
        {"8-bit, three channels", wav(1, 8, {128, 129, 130, 0, 0, 255}, 3).bytes(), "", Case::Converted,
         pcm16(1, 8000, {256, -11008}), ""},
        // The player refuses these; the kit converts them.
        {"32-bit float",
         wav(3, 32, floats({0.0, 1.0, -1.0, 0.5, 2.0, -3.0, kNaN, 1.0 / 32767}, 4)).bytes(),
         "the samples are IEEE float, not plain integer PCM", Case::Converted,
         pcm16(1, 8000, {0, 32767, -32767, 16384, 32767, -32767, 0, 1}), ""},
        {"64-bit float", wav(3, 64, floats({0.25, -0.25}, 8)).bytes(),
         "the samples are IEEE float, not plain integer PCM", Case::Converted,
         pcm16(1, 8000, {8192, -8192}), ""},
        {"extensible 16-bit stereo", extensible(1, 16, ints({100, -100, 200, -200}, 2), 2).bytes(),
         "an extensible header, not plain integer PCM", Case::Converted,
         pcm16(2, 8000, {100, -100, 200, -200}), ""},
        {"extensible 24-bit", extensible(1, 24, ints({0x123456}, 3)).bytes(),
         "an extensible header, not plain integer PCM", Case::Converted,
         pcm16(1, 8000, {0x1234}), ""},
        {"extensible 24 bits in 32", padded.bytes(),
         "an extensible header, not plain integer PCM", Case::Converted,
         pcm16(1, 8000, {32767, -32768}), ""},
        {"extensible float", extensible(3, 32, floats({-0.5}, 4)).bytes(),
         "an extensible header, not plain integer PCM", Case::Converted,
         pcm16(1, 8000, {-16384}), ""},
        {"extensible, six channels",
         extensible(1, 16, ints({600, 600, 600, 600, 600, 601, -1, -2, -3, -4, -5, -6}, 2), 6).bytes(),
         "an extensible header, not plain integer PCM", Case::Converted,
         pcm16(1, 8000, {600, -4}), ""},
        {"streamed", streamed.bytes(), "the RIFF size is 0xFFFFFFFF (a streamed file)", Case::Converted,
         pcm16(1, 8000, {5, -5, 7}), ""},
        {"streamed, cut inside a sample", streamedCut.bytes(), "the RIFF size is 0xFFFFFFFF (a streamed file)",
         Case::Converted, pcm16(1, 8000, {5, -5, 7}), ""},
        {"streamed float", streamedFloat.bytes(), "the RIFF size is 0xFFFFFFFF (a streamed file)", Case::Converted,
         pcm16(1, 8000, {16384, -16384}), ""},
        {"a byte rate that does not match", wrongRateFile, "a byte rate of 15873 for 8000 Hz frames of 2 bytes",
         Case::Converted, pcm16(1, 8000, {3, 4}), ""},
        // Neither plays these.
        {"ADPCM", wav(2, 4, {1, 2}).bytes(), "the samples are Microsoft ADPCM, not plain integer PCM",
         Case::Refused, {}, "the samples are Microsoft ADPCM, not integer PCM or float"},
        {"extensible A-law", extensible(6, 8, {1}).bytes(),
         "an extensible header, not plain integer PCM", Case::Refused, {},
         "the extensible header's samples are neither PCM nor float"},
        {"16-bit float", wav(3, 16, {0, 0}).bytes(),
         "the samples are IEEE float, not plain integer PCM", Case::Refused, {},
         "16-bit IEEE float samples (32 or 64 bits play)"},
        {"12-bit PCM", wav(1, 12, {0, 0}).bytes(), "12-bit integer PCM samples (8, 16, 24 or 32 bits play)",
         Case::Refused, {}, "12-bit integer PCM samples (8, 16, 24 or 32 bits play)"},
        {"nine channels", wav(1, 8, Bytes(9, 128), 9).bytes(), "9 channels (1 to 8 play)", Case::Refused, {},
         "9 channels (1 to 8 play)"},
        {"an MP3 file", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB}, "not a RIFF/WAVE file",
         Case::Refused, {}, "not a RIFF/WAVE file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wav_problem(c.file), c.verdict);
        // Filled beforehand, so that a conversion which leaves out untouched or appends to it
        // fails the comparison.
        Bytes out = {1, 2, 3};
        std::string problem;
        const bool ok = sound_to_wav(c.file, out, problem);
        EXPECT_EQ(ok, c.kit != Case::Refused);
        if (c.kit == Case::Kept) {
            EXPECT_EQ(out, c.file);
        } else if (c.kit == Case::Converted) {
            EXPECT_EQ(out, c.converted);
        } else {
            EXPECT_EQ(problem, c.problem);
        }
        if (ok) {
            EXPECT_EQ(wav_problem(out), "");  // what is packed, the player plays
        }
    }
}
