#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "platform/texts.h"

// The two popup menus as the window logic has them: which items, in which
// order, where the separators go and which items carry a check mark. A host
// draws them from here (captions, shown and checked from
// TForm1::menu_item_state as a menu opens) and hands the chosen command back
// to TForm1::run_menu_command; no host keeps its own list.

enum class MenuCommand {
    StaticDynamic,  // N4
    Pour,           // N12
    Properties,     // PopupMenu_property
    Exit,           // N8
    Fit,
    Restart,
    FullScreen,
    Help,
    LightLamp,   // N1
    PutOutLamp,  // N2
};

struct MenuItem {
    bool separator = false;  // a line between items; `command` is unused
    MenuCommand command = MenuCommand::StaticDynamic;
    bool checkable = false;
};

// 1 = the general menu, 2 = the lamp menu (as WindowHost::popup_menu numbers
// them); any other number has no items.
std::span<const MenuItem> menu_items(int menu);

// The caption of a command's item.
Text menu_caption(MenuCommand c);

// The handler's name ("N4", "PopupMenu_property", "Fit"...), by which the
// page and labkit's scripts name a command, and back.
std::string_view menu_command_name(MenuCommand c);
std::optional<MenuCommand> menu_command_named(std::string_view name);

// An item as the menu shows it now.
struct MenuItemState {
    std::string_view caption;  // in the scene's language
    bool shown = true;
    bool checked = false;
};
