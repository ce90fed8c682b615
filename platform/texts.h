#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The languages the player writes its own texts in. Chinese is the default:
// a scene that does not choose, on a system whose locale is not English
// (C and POSIX included), gets the texts it has always had.
enum class Language : std::uint8_t { Chinese, English };

// The language of a locale name as LANG, navigator.language or a Windows
// locale name give it ("en_US.UTF-8", "en-GB", "zh_CN", "C"): English for
// "en" with or without a region and codeset, Chinese for everything else.
Language language_from_locale(std::string_view locale);

// The variable that pins the player's language whatever the locale says
// ("zh" or "en"), for a school whose machines speak another language than
// its pupils, and for test runs on systems whose locale cannot be set.
inline constexpr const char* kLanguageVariable = "LABPLAYER_LANGUAGE";

// The language of the environment: LABPLAYER_LANGUAGE when it names one,
// else the POSIX locale variables as a C library reads them for messages:
// LC_ALL, else LC_MESSAGES, else LANG, the first that is set and not empty.
// `get` answers like getenv (nullptr when unset).
Language language_from_environment(const char* (*get)(const char*));

// The scene-file and reference name of a language ("zh", "en") and back.
std::string_view language_code(Language l);
std::optional<Language> language_for_code(std::string_view code);

// Every text the player writes itself, the same in every host: menus, the
// submarine dialog, the boxes it shows and the texts it draws over the
// scene. The table beside them (texts.cpp) holds each in Chinese and in
// English, side by side.
enum class Text : std::uint8_t {
    AppTitle,       // the boxes' caption
    WindowTitle,    // the main window's title
    PromptCaption,  // the caption of the box that ends a start-up
    MenuStaticDynamic,
    MenuPour,
    MenuProperties,
    MenuExit,
    MenuLightLamp,
    MenuPutOutLamp,
    MenuFit,
    MenuRestart,
    MenuFullScreen,
    MenuHelp,
    SubmarineTitle,
    SubmarineSection,
    SubmarineFill,
    SubmarineEmpty,
    ButtonOk,
    ButtonCancel,
    CannotOpenProgram,
    OpenError,
    PayloadTooLarge,  // "{MB}" stands for the limit
    CannotOpenDocument,
    DocumentTruncated,
    TooManyAnnotations,
    TooManyMoving,
    TooManyStill,
    TextTooLong,
    BadPicture,
    ExtractRefused,
    ExtractWriteFailed,
    CylinderNotEmpty,
    BeakerNotEmpty,
    BeakerLinkFault,
    CupLinkFault,
    DataFault,
    GaugeOverRange,
    PullForce,  // "{N}" stands for the force
    // The kit's picture labels.
    StopwatchSeconds,
    StopwatchMinutes,
    ChartStart,
    ChartStop,
    ChartClear,
    LeverName,
    BalanceRating,
    WeightBoxName,
    Count
};

// The text in a language (UTF-8): a view of a literal, so a NUL follows it.
std::string_view text_in(Text t, Language l);

// A text of the table given in Chinese, in `l`: the Chinese text itself for
// Chinese and for any text that is not in the table. The lower floors
// queue their boxes in Chinese; the window puts each box into the scene's
// language through this on its way out.
std::string_view in_language(std::string_view chinese, Language l);

// A text with its one placeholder ("{MB}", "{N}") replaced.
std::string text_with(Text t, Language l, std::string_view value);
// The same into `out`, whose storage is reused: a drawing that writes the
// text on every frame allocates nothing once `out` has grown to it.
void text_with(std::string& out, Text t, Language l, std::string_view value);
