/*
 * Checks the JSON reader on malformed texts, on valid values with escapes and repeated keys, and
 * at its nesting limit. The tests hand json::parse a value and an error to fill; successes are
 * judged by reading the value back, refusals by the error's message and, for the table, its
 * offset. The malformed texts also go through QJsonDocument, so both readers must refuse them.
 */
#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <string>

#include "scene_json/json_value.h"

namespace {

// Texts that are not JSON: each is refused where it stops being JSON, and
// Qt's reader refuses it too.
struct BadCase {
    const char* text;
    std::size_t offset;
    const char* message;
};
// Offsets count bytes from 0: in "[01]" the 0 is already a whole number, so the 1 at offset 2
// stands where a comma or bracket must.
const BadCase kBad[] = {
    {"", 0, "illegal value"},
    {"{\"a\": 1,}", 8, "illegal value"},
    {"{\"a\" 1}", 5, "missing name separator"},
    {"[1 2]", 3, "missing value separator"},
    {"[1, 2", 5, "unterminated array"},
    {"{\"a\": 1", 7, "unterminated object"},
    {"\"abc", 4, "unterminated string"},
    {"[01]", 2, "missing value separator"},
    {"[1e]", 3, "illegal number"},
    {"[tru]", 1, "illegal value"},
    {"\"\\x\"", 3, "invalid escape sequence"},
    {"\"\xC3\"", 1, "invalid UTF8 string"},
    {"\"\xC0\xAF\"", 1, "invalid UTF8 string"},
    {"{} {}", 3, "garbage at the end of the document"},
    {"// note\n{}", 0, "illegal value"},
};

TEST(JsonValue, RefusesWhatIsNotJsonWhereItStops) {
    for (const auto& c : kBad) {
        // Fresh for each case, so an earlier case's error cannot satisfy the checks below.
        json::Value v;
        json::ParseError e;
        EXPECT_FALSE(json::parse(c.text, v, e)) << c.text;
        EXPECT_EQ(e.offset, c.offset) << c.text;
        EXPECT_EQ(e.message, c.message) << c.text;
        QJsonParseError qe{};
        QJsonDocument::fromJson(QByteArray(c.text), &qe);
        // Only the refusal is compared with Qt, not its offset or wording.
        EXPECT_NE(qe.error, QJsonParseError::NoError) << c.text;
    }
}

TEST(JsonValue, ReadsValuesEscapesAndKeysInByteOrder) {
    json::Value v;
    json::ParseError e;
    ASSERT_TRUE(json::parse(R"( {"b": [1, -2.5e3, true, null], "a": "x\u00e9\ud83d\ude00\n", "b": {"k": false}} )",
                            v, e))
        << e.message;
    ASSERT_TRUE(v.is_object());
    // The last of two equal keys wins, as in Qt's reader.
    EXPECT_TRUE(v["b"].is_object());
    EXPECT_FALSE(v["b"]["k"].as_bool());
    // The pair d83d, de00 joins into U+1F600, four bytes in UTF-8.
    EXPECT_EQ(v["a"].as_string(), "x\xC3\xA9\xF0\x9F\x98\x80\n");
    std::string keys;
    for (const auto& [k, _] : v.as_object()) keys += k;
    // "b" comes first and twice in the text, so "ab" shows both sorting and merging.
    EXPECT_EQ(keys, "ab");
    ASSERT_TRUE(json::parse("[1., -2.5e3, true, null, 1e400]", v, e));
    const auto& a = v.as_array();
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[1].as_number(), -2500);
    EXPECT_TRUE(a[2].as_bool());
    EXPECT_TRUE(a[3].is_null());
    // 1e400 is beyond a double's range, yet the parse must succeed with a huge value.
    EXPECT_TRUE(a[4].as_number() > 1e308);
    // Half a surrogate pair reads as "?", as Qt reads it.
    ASSERT_TRUE(json::parse(R"("a\ud800b")", v, e));
    EXPECT_EQ(v.as_string(), "a?b");
}

TEST(JsonValue, RefusesNestingPastItsDepth) {
    json::Value v;
    json::ParseError e;
    EXPECT_TRUE(json::parse(std::string(json::kMaxDepth, '[') + std::string(json::kMaxDepth, ']'), v, e));
    // The brackets balance, so depth alone can cause the refusal.
    EXPECT_FALSE(json::parse(std::string(json::kMaxDepth + 1, '[') + std::string(json::kMaxDepth + 1, ']'), v, e));
    EXPECT_EQ(e.message, "too deeply nested");
}

}  // namespace
