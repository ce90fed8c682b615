// The player's own texts in Chinese and English: the locale names that
// choose English, and the table that holds every text in both.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/texts.h"
#include "tests/support/cjk.h"

namespace {

// The language part must be exactly "en" in either case, ended by the end of the name or by '_',
// '-' or '@'; so "EN-au" is English but "eng" is not. Anything else, the empty name included,
// falls to Chinese.
TEST(Locale, EnglishOnlyForEnWithOrWithoutRegionAndCodeset) {
    struct Case {
        const char* locale;
        Language want;
    };
    const Case cases[] = {
        {"en_US.UTF-8", Language::English}, {"en_GB", Language::English}, {"en-US", Language::English},
        {"en", Language::English},          {"EN-au", Language::English}, {"en@quot", Language::English},
        {"C", Language::Chinese},           {"POSIX", Language::Chinese}, {"C.UTF-8", Language::Chinese},
        {"", Language::Chinese},            {"zh_CN.UTF-8", Language::Chinese}, {"zh-TW", Language::Chinese},
        {"fr_FR.UTF-8", Language::Chinese}, {"eng", Language::Chinese}, {"e", Language::Chinese},
    };
    for (const Case& c : cases) EXPECT_EQ(language_from_locale(c.locale), c.want) << '"' << c.locale << '"';
}

// LABPLAYER_LANGUAGE when it names a language, then LC_ALL over LC_MESSAGES
// over LANG, an empty variable counting as unset.
TEST(Locale, TheEnvironmentIsReadAsForMessages) {
    struct Case {
        std::map<std::string, std::string> env;
        Language want;
    };
    // The first variable that counts decides, even when it does not name English: LC_ALL "C" gives
    // Chinese over an English LC_MESSAGES. LABPLAYER_LANGUAGE "fr" names neither language, so the
    // choice passes on to LANG.
    const Case cases[] = {
        {{}, Language::Chinese},
        {{{"LANG", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "C"}}, Language::Chinese},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, Language::Chinese},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::English},
        {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "C"}}, Language::Chinese},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, Language::English},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LABPLAYER_LANGUAGE", "zh"}}, Language::Chinese},
        {{{"LANG", "C"}, {"LABPLAYER_LANGUAGE", "en"}}, Language::English},
        {{{"LANG", "en_GB.UTF-8"}, {"LABPLAYER_LANGUAGE", "fr"}}, Language::English},
    };
    // Static, so that the lambda can use it without a capture and still convert to a plain
    // function pointer. It must point to the case's map before each call.
    static const std::map<std::string, std::string>* env = nullptr;
    for (const Case& c : cases) {
        env = &c.env;
        // Answers as getenv does: null for a variable that is not set, an empty string for one set
        // to nothing, so both kinds of unset are tried.
        const Language got = language_from_environment([](const char* name) -> const char* {
            const auto it = env->find(name);
            return it == env->end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.want) << c.env.size() << " variables";
    }
}

TEST(Locale, CodesRoundTrip) {
    for (Language l : {Language::Chinese, Language::English}) EXPECT_EQ(language_for_code(language_code(l)), l);
    EXPECT_EQ(language_code(Language::Chinese), "zh");
    EXPECT_EQ(language_code(Language::English), "en");
    // Codes match exactly, unlike locale names: upper case and a region are both refused.
    for (const char* bad : {"", "EN", "english", "zh-CN", "fr"}) EXPECT_FALSE(language_for_code(bad)) << bad;
}

// Every text has both forms; the English one shows no Chinese and keeps the
// Chinese one's placeholder.
TEST(TextTable, EveryTextInBothLanguages) {
    // Walks the table by number, so the Text values must run from 0 without gaps, with Count last.
    // A failure prints that number.
    for (int i = 0; i < int(Text::Count); ++i) {
        const Text t = Text(i);
        const std::string_view zh = text_in(t, Language::Chinese), en = text_in(t, Language::English);
        EXPECT_FALSE(zh.empty()) << i;
        EXPECT_FALSE(en.empty()) << i;
        EXPECT_NE(zh, en) << i;
        EXPECT_FALSE(has_cjk(en)) << i << ": " << en;
        // Compares only whether each placeholder occurs, not how often or where; a text with none
        // passes, being without it in both languages.
        for (const char* ph : {"{MB}", "{N}"})
            EXPECT_EQ(zh.find(ph) == std::string_view::npos, en.find(ph) == std::string_view::npos) << i << " " << ph;
    }
}

// The lookup goes by the Chinese wording itself, so two entries may share a Chinese text only if
// their English is the same too; otherwise one of them would get the other's twin here.
TEST(TextTable, AChineseTextFindsItsEnglishTwin) {
    for (int i = 0; i < int(Text::Count); ++i) {
        const Text t = Text(i);
        const std::string_view zh = text_in(t, Language::Chinese);
        EXPECT_EQ(in_language(zh, Language::English), text_in(t, Language::English)) << i;
        EXPECT_EQ(in_language(zh, Language::Chinese), zh) << i;
    }
    // A text that is not the player's own goes out as it came.
    for (const char* other : {"", "实验", "Hello", "数据有错"})
        EXPECT_EQ(in_language(other, Language::English), other);
}

TEST(TextTable, ThePlaceholderTakesTheValue) {
    EXPECT_EQ(text_with(Text::PullForce, Language::Chinese, "0.49"), "大约0.49牛顿");
    EXPECT_EQ(text_with(Text::PullForce, Language::English, "0.49"), "about 0.49 N");
    EXPECT_EQ(text_with(Text::PayloadTooLarge, Language::English, "256"),
              "The experiment could not be opened: its data exceed the limit of 256 MB.");
    // A text without a placeholder comes out unchanged and the value is dropped.
    EXPECT_EQ(text_with(Text::MenuExit, Language::English, "x"), "Exit");
}

}  // namespace
