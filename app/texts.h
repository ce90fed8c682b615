#pragma once
#include "platform/texts.h"

// The help overlay's texts, in both of the player's languages side by side
// (the menus, boxes and dialog are in the player's text table, texts.h in
// platform); `text()` chooses by the scene's language.
struct Twin {
    const char* zh;
    const char* en;
};

inline const char* text(const Twin& t, Language l) { return l == Language::English ? t.en : t.zh; }

namespace texts {

// The help overlay.
inline constexpr Twin kHelpTitle{"帮助", "Help"};
inline constexpr Twin kHelpClose{"按 F1、Esc 或单击任意处关闭帮助。", "Press F1 or Esc, or click anywhere, to close the help."};
inline constexpr Twin kHelpKeysHeading{"按键", "Keys"};
inline constexpr Twin kHelpKeys[] = {
    {"F1  帮助", "F1  help"},
    {"F2  适合窗口 / 实际大小 (1:1)", "F2  fit to window / actual size (1:1)"},
    {"F5  重新开始", "F5  restart"},
    {"F11  全屏 / 窗口", "F11  full screen / window"},
    {"空格  静态 / 动态", "Space  static / dynamic"},
    {"Esc  关闭菜单、对话框或帮助", "Esc  close a menu, the dialog or the help"},
    {"Ctrl+Q  退出", "Ctrl+Q  quit"},
};
inline constexpr Twin kHelpApparatusHeading{"本实验的器材", "The apparatus of this experiment"};
inline constexpr Twin kHelpMenu{"右击空白处：静态/动态、退出及以上命令。",
                                "Right-click an empty place: Static/Dynamic, Exit and the commands above."};

}  // namespace texts
