/*
 * Chooses the language of the player's own texts and looks the texts up in one constant table
 * whose row number is the value of Text. A language comes from an exact code, from a locale name,
 * or from environment variables read through a caller's function, with Chinese as the fallback.
 * Lookups return views of the table's literals and allocate nothing; only filling a placeholder
 * builds a string. Nothing here keeps mutable state, so the calls need no set-up or order.
 */
#include "platform/texts.h"

#include <array>
#include <cctype>
#include <optional>

namespace {

// Both views point at string literals, which live as long as the program, so a view handed out
// from a row never dangles.
struct Row {
    Text id;
    std::string_view zh;
    std::string_view en;
};

// Side by side, in the order of Text. The Chinese texts are the player's
// own since its first version; tests and fixtures pin them.
constexpr std::array<Row, std::size_t(Text::Count)> kRows{{
    {Text::AppTitle, "Voskel——初中模块", "Voskel: junior physics lab"},
    {Text::WindowTitle, "初中模块编译", "Physics lab"},
    {Text::PromptCaption, "提示", "Note"},
    {Text::MenuStaticDynamic, "静态/动态", "Static/Dynamic"},
    {Text::MenuPour, "倾倒液体", "Pour liquid"},
    {Text::MenuProperties, "属性", "Properties"},
    {Text::MenuExit, "退出", "Exit"},
    {Text::MenuLightLamp, "点燃酒精灯", "Light the lamp"},
    {Text::MenuPutOutLamp, "熄灭酒精灯", "Put out the lamp"},
    {Text::MenuFit, "适合窗口 (F2)", "Fit to window (F2)"},
    {Text::MenuRestart, "重新开始 (F5)", "Restart (F5)"},
    {Text::MenuFullScreen, "全屏 (F11)", "Full screen (F11)"},
    {Text::MenuHelp, "帮助 (F1)", "Help (F1)"},
    {Text::SubmarineTitle, "潜水艇属性设置", "Submarine settings"},
    {Text::SubmarineSection, "潜水艇剖面示意图：", "Cross-section:"},
    {Text::SubmarineFill, "吸水", "Fill"},
    {Text::SubmarineEmpty, "排水", "Empty"},
    {Text::ButtonOk, "确定", "OK"},
    {Text::ButtonCancel, "取消", "Cancel"},
    {Text::CannotOpenProgram, "不能打开这个程序文件 ,请检查您的文件系统。",
     "This program file cannot be opened; please check your file system."},
    {Text::OpenError, "打开时出错", "The experiment could not be opened."},
    {Text::PayloadTooLarge, "打开时出错：实验数据超过 {MB} MB 的上限。",
     "The experiment could not be opened: its data exceed the limit of {MB} MB."},
    {Text::CannotOpenDocument, "不能打开这个文件，请检查这个文件是否存在。",
     "This file cannot be opened; please check that it exists."},
    {Text::DocumentTruncated, "文件数据不完整，部分内容未能读入。",
     "The file is incomplete; part of it could not be read."},
    {Text::TooManyAnnotations, "文件中的注释数目超出范围，多余的注释未能读入。",
     "The file has too many notes; the extra notes were not read."},
    {Text::TooManyMoving, "文件中的活动图片数目超出范围，多余的图片未能读入。",
     "The file has too many moving pictures; the extra pictures were not read."},
    {Text::TooManyStill, "文件中的静止图片数目超出范围，多余的图片未能读入。",
     "The file has too many still pictures; the extra pictures were not read."},
    {Text::TextTooLong, "文件中的注释文字过长，超出部分未能读入。",
     "A note in the file is too long; the rest of it was not read."},
    {Text::BadPicture, "部分图片数据有错，未能显示。", "Some pictures are damaged and cannot be shown."},
    {Text::ExtractRefused, "临时文件夹不是本用户私有的目录，声音文件未能释放，实验将没有声音。",
     "The temporary folder is not private to this user, so the sounds were not unpacked: the "
     "experiment will be silent."},
    {Text::ExtractWriteFailed, "临时文件未能写入，部分声音将无法播放。",
     "A temporary file could not be written; some sounds will not play."},
    {Text::CylinderNotEmpty, "量筒中有其它物体时,不能倾倒液体。",
     "The cylinder cannot be poured while something else is in it."},
    {Text::BeakerNotEmpty, "烧杯中有其它物体时,不能倾倒液体。",
     "The beaker cannot be poured while something else is in it."},
    {Text::BeakerLinkFault, "烧杯中关联数据错误!", "The beaker's links are wrong!"},
    {Text::CupLinkFault, "溢水杯中关联数据错误!", "The overflow cup's links are wrong!"},
    {Text::DataFault, "数据有错!", "The data are wrong!"},
    {Text::GaugeOverRange, "超出测量范围", "Out of range"},
    {Text::PullForce, "大约{N}牛顿", "about {N} N"},
    {Text::StopwatchSeconds, "秒", "s"},
    {Text::StopwatchMinutes, "分", "min"},
    {Text::ChartStart, "开始", "Start"},
    {Text::ChartStop, "停止", "Stop"},
    {Text::ChartClear, "清除", "Clear"},
    {Text::LeverName, "杠杆", "Lever"},
    {Text::BalanceRating, "最大称量 200g   感量 0.2g", "Max. 200 g   Sens. 0.2 g"},
    {Text::WeightBoxName, "砝码", "Weights"},
}};

// Lookups index by enum value without comparing ids, so a swapped pair of rows would show the
// wrong text. A forgotten row is caught too: the array is sized by Text::Count, so the rows left
// over at the end are zeroed and carry id 0, which does not match their index.
constexpr bool rows_in_order() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (std::size_t(kRows[i].id) != i) return false;
    return true;
}
static_assert(rows_in_order(), "the text table follows the order of Text");

// Only s is lowered, so word must be given in lower case.
bool starts_with_word(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    // The cast matters: tolower is undefined for a negative char other than EOF, which a non-ASCII
    // byte can be.
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
    // The word must end here or meet a separator: "en_US.UTF-8" has '_' at index 2 and matches
    // "en", while "eng" and "English" do not.
    return s.size() == word.size() || s[word.size()] == '_' || s[word.size()] == '-' || s[word.size()] == '.' ||
           s[word.size()] == '@';
}

}  // namespace

Language language_from_locale(std::string_view locale) {
    return starts_with_word(locale, "en") ? Language::English : Language::Chinese;
}

Language language_from_environment(const char* (*get)(const char*)) {
    // A pinned value that is neither "zh" nor "en", such as "EN" or an empty one, is ignored and
    // the locale decides.
    if (const char* pinned = get(kLanguageVariable))
        if (const auto l = language_for_code(pinned)) return *l;
    // The first non-empty variable settles it even when it is not English: LC_ALL=C with
    // LANG=en_US gives Chinese.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = get(name); v && *v) return language_from_locale(v);
    return Language::Chinese;
}

std::string_view language_code(Language l) { return l == Language::English ? "en" : "zh"; }

// Exact and case-sensitive, unlike the locale test; an unknown code gives nullopt so that the
// caller can choose its own fallback.
std::optional<Language> language_for_code(std::string_view code) {
    if (code == "zh") return Language::Chinese;
    if (code == "en") return Language::English;
    return std::nullopt;
}

std::string_view text_in(Text t, Language l) {
    const std::size_t i = std::size_t(t);
    // Text::Count and values beyond it give an empty view with a null data().
    if (i >= kRows.size()) return {};
    return l == Language::English ? kRows[i].en : kRows[i].zh;
}

std::string_view in_language(std::string_view chinese, Language l) {
    if (l == Language::Chinese) return chinese;
    // The whole string must match a row byte for byte. A text whose placeholder is already filled,
    // such as "大约5牛顿", matches none and stays Chinese.
    for (const Row& r : kRows)
        if (r.zh == chinese) return r.en;
    return chinese;
}

// value must not point into out, which is overwritten before value is appended.
void text_with(std::string& out, Text t, Language l, std::string_view value) {
    const std::string_view s = text_in(t, l);
    const auto open = s.find('{');
    // In "about {N} N" the braces are at 6 and 8, so "5" gives "about " + "5" + " N". Without a
    // complete pair the text is copied whole and value is dropped.
    const auto close = open == std::string_view::npos ? std::string_view::npos : s.find('}', open);
    out.assign(s.substr(0, close != std::string_view::npos ? open : s.size()));
    if (close == std::string_view::npos) return;
    out.append(value);
    out.append(s.substr(close + 1));
}

std::string text_with(Text t, Language l, std::string_view value) {
    std::string s;
    text_with(s, t, l, value);
    return s;
}
