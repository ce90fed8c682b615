/*
 * Runs the GBK decoder over a table of short byte strings and one long text, and compares the
 * UTF-8 it writes with the expected string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gbk.h"

namespace {

struct GbkCase {
    const char* what;
    std::string gbk;
    std::string utf8;
};

class Gbk : public ::testing::TestWithParam<GbkCase> {};

TEST_P(Gbk, DecodesToUtf8) {
    // Filled beforehand, so a decoder that appended to the string, or left it alone on empty
    // input, would fail.
    std::string out = "left over";
    gbk_to_utf8(GetParam().gbk, out);
    EXPECT_EQ(out, GetParam().utf8) << GetParam().what;
}

const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, Gbk,
    ::testing::Values(GbkCase{"empty", "", ""}, GbkCase{"ASCII", "Arial 12", "Arial 12"},
                      GbkCase{"two characters", "\xC9\xD5\xB1\xAD", "烧杯"},
                      GbkCase{"mixed, with the degree sign", "t=\xCE\xC2\xB6\xC8\xBC\xC6\xA1\xE6", "t=温度计℃"},
                      // 0xFF is no lead byte: one replacement, and the rest still decodes.
                      GbkCase{"a bad byte in the middle", "\xC9\xD5\xFF\xB1\xAD", "烧" + kReplacement + "杯"},
                      GbkCase{"a lead byte at the end", "ab\xC9", "ab" + kReplacement}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Longer than the decoder's buffer: the output is stitched across refills.
TEST(GbkLong, TextLongerThanOneBuffer) {
    std::string gbk, expected;
    for (int i = 0; i < 300; ++i) {
        // The literal is split because "\xD5a" would take the a as a further hex digit. Each round
        // adds three bytes here and four to the expected text.
        gbk += "\xC9\xD5" "a";
        expected += "烧a";
    }
    std::string out;
    gbk_to_utf8(gbk, out);
    EXPECT_EQ(out, expected);
}

}  // namespace
