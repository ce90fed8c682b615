/*
 * Holds the two popup menus as tables and carries out their commands on the scene and the window.
 * A right press has already set the selection; PopupMenu1Popup derives from it which items show,
 * menu_item_state reports that for each item, and run_menu_command passes the chosen command to
 * its handler. The handlers read the selection again when they run, so it must last until the
 * command is carried out. Captions and script names come from one table, found by command or by
 * name.
 */
#include "app/tform1.h"
#include "heat/beaker.h"
#include "interaction/selection.h"

namespace {

// Tilting and righting re-copy the matching picture into the container's
// work bitmap. The bitmap object itself is kept (the beaker's bubble set
// draws on it); a slot without a work bitmap or picture keeps what it has.
void recopy(std::optional<Bitmap>& work, const std::optional<Bitmap>& picture) {
    if (work && picture) work->assign(*picture);
}

// Toggles upright (1) and tilted (2); other states stay.
template <class R, std::size_t NP>
void tilt_or_right(R& r, std::optional<Bitmap>& work, const std::array<std::optional<Bitmap>, NP>& pictures) {
    // State 1 goes with picture 0 and state 2 with picture 1, so a table with fewer than two
    // pictures is refused at compile time.
    static_assert(NP >= 2);
    if (r.state == 1) {
        r.state = 2;
        recopy(work, pictures[1]);
    } else if (r.state == 2) {
        r.state = 1;
        recopy(work, pictures[0]);
    }
}

}  // namespace

void TForm1::PopupMenu1Popup() {
    // Must run before menu_item_state is asked, which only reads these two flags. Just the kind
    // counts here; whether a container is empty is tested when N12Click runs.
    const int k = scene.selKind;
    N12Visible = k == kind::Cylinder || k == kind::Beaker;
    propertyVisible = k == kind::SubmarineTank || k == kind::Submarine;
}

void TForm1::N4Click() {
    // Any value but 1 counts as static and switches to dynamic.
    if (scene.dynamicMode == 1) {
        // The mode and its check mark change together. While the mode is 0, Timer1Timer steps
        // nothing and holds the chart's and stopwatch's times.
        scene.dynamicMode = 0;
        N4Checked = false;
    } else {
        scene.dynamicMode = 1;
        N4Checked = true;
    }
}

void TForm1::N12Click() {
    // A negative slot means that nothing usable is selected; then no container turns and only the
    // redraw is done.
    const int i = selected_slot(scene);
    if (scene.selKind == kind::Cylinder && i >= 0) {
        auto& m = scene.LiangTong[i];
        // Only an empty container turns. The test precedes any change, so a refused one keeps its
        // state and picture, and returning here skips the redraw.
        if (m.contentKind != 0) {
            platform.message(say(Text::CylinderNotEmpty));
            return;
        }
        tilt_or_right(m, assets.LiangTongBitmaps[i], assets.LiangTongPictures);
    } else if (scene.selKind == kind::Beaker && i >= 0) {
        auto& b = scene.ShaoBei[i];
        if (b.contentKind != 0) {
            platform.message(say(Text::BeakerNotEmpty));
            return;
        }
        // Has to come before the bubble area is worked out, which is read from the work bitmap
        // that this call refills.
        tilt_or_right(b, assets.ShaoBeiBitmaps[i], assets.ShaoBeiPictures);
        // The bubbles rise in the glass the work bitmap now holds.
        if (assets.ShaoBeiBitmaps[i] && assets.ShaoBeiBubbles[i])
            assets.ShaoBeiBubbles[i]->area = beaker_bubble_area(*assets.ShaoBeiBitmaps[i]);
    }
    redraw();
}

void TForm1::PopupMenu_propertyClick() {
    // Timer1Timer holds the scene while this is 0, so nothing moves as long as the dialog call
    // lasts, and the running clocks are shifted instead of jumping ahead afterwards.
    scene.runAllowed = 0;
    if (scene.selKind == kind::SubmarineTank || scene.selKind == kind::Submarine) host.show_submarine_dialog();
    scene.runAllowed = 1;
    redraw();
}

void TForm1::N8Click() {
    // Not set back to 1, unlike after the dialog: no tick is to step the scene on the way out.
    scene.runAllowed = 0;
    // The process ends at once, without destructors.
    extractFolder.leave();
    host.exit_process(1);
}

void TForm1::N1Click() {
    // The lamp menu opens only over a lamp; its commands act on that slot.
    if (scene.selKind == kind::Lamp && selected_slot(scene) >= 0) scene.JiuJingDeng[scene.selIndex].lit = 1;
}

void TForm1::N2Click() {
    // The slot is tested before selIndex is used as an index, so a selection without a slot
    // changes nothing.
    if (scene.selKind == kind::Lamp && selected_slot(scene) >= 0) scene.JiuJingDeng[scene.selIndex].lit = 0;
}

namespace {

// Pour and Properties are always listed and are hidden through menu_item_state. The checkable rows
// are those whose check mark is set there. A separator's command is merely the default and must
// not be run.
constexpr MenuItem kGeneralMenu[] = {
    {false, MenuCommand::StaticDynamic, true},
    {false, MenuCommand::Pour, false},
    {false, MenuCommand::Properties, false},
    {true},
    {false, MenuCommand::Exit, false},
    {true},
    {false, MenuCommand::Fit, true},
    {false, MenuCommand::Restart, false},
    {false, MenuCommand::FullScreen, true},
    {false, MenuCommand::Help, false},
};

constexpr MenuItem kLampMenu[] = {
    {false, MenuCommand::LightLamp, false},
    {false, MenuCommand::PutOutLamp, false},
};

struct CommandInfo {
    MenuCommand command;
    std::string_view name;
    Text caption;
};

// Each command needs a row: info falls back to the first one, so a command left out would carry
// the name and caption of N4.
constexpr CommandInfo kCommands[] = {
    {MenuCommand::StaticDynamic, "N4", Text::MenuStaticDynamic},
    {MenuCommand::Pour, "N12", Text::MenuPour},
    {MenuCommand::Properties, "PopupMenu_property", Text::MenuProperties},
    {MenuCommand::Exit, "N8", Text::MenuExit},
    {MenuCommand::Fit, "Fit", Text::MenuFit},
    {MenuCommand::Restart, "Restart", Text::MenuRestart},
    {MenuCommand::FullScreen, "FullScreen", Text::MenuFullScreen},
    {MenuCommand::Help, "Help", Text::MenuHelp},
    {MenuCommand::LightLamp, "N1", Text::MenuLightLamp},
    {MenuCommand::PutOutLamp, "N2", Text::MenuPutOutLamp},
};

// Returns a reference into the static table, so names taken from it stay valid.
const CommandInfo& info(MenuCommand c) {
    for (const CommandInfo& i : kCommands)
        if (i.command == c) return i;
    return kCommands[0];
}

}  // namespace

std::span<const MenuItem> menu_items(int menu) {
    // The spans refer to static arrays and may be kept by the caller.
    if (menu == 1) return kGeneralMenu;
    if (menu == 2) return kLampMenu;
    return {};
}

Text menu_caption(MenuCommand c) { return info(c).caption; }

std::string_view menu_command_name(MenuCommand c) { return info(c).name; }

std::optional<MenuCommand> menu_command_named(std::string_view name) {
    // The match is exact, capitals included: "Fit" is found, "fit" gives no command.
    for (const CommandInfo& i : kCommands)
        if (i.name == name) return i.command;
    return std::nullopt;
}

MenuItemState TForm1::menu_item_state(MenuCommand c) const {
    // Starts as shown and unchecked; the switch names only the commands that can differ.
    MenuItemState s;
    s.caption = say(menu_caption(c));
    switch (c) {
        case MenuCommand::StaticDynamic: s.checked = N4Checked; break;
        case MenuCommand::Pour: s.shown = N12Visible; break;
        case MenuCommand::Properties: s.shown = propertyVisible; break;
        case MenuCommand::Fit: s.checked = fitToView; break;
        case MenuCommand::FullScreen: s.checked = fullScreen; break;
        default: break;
    }
    return s;
}

// Does not ask whether the item is shown. Pour, Properties and the lamp commands test the
// selection themselves, so one named by a script with nothing fitting selected turns no container,
// opens no dialog and changes no lamp.
void TForm1::run_menu_command(MenuCommand c) {
    switch (c) {
        case MenuCommand::StaticDynamic: N4Click(); break;
        case MenuCommand::Pour: N12Click(); break;
        case MenuCommand::Properties: PopupMenu_propertyClick(); break;
        case MenuCommand::Exit: N8Click(); break;
        case MenuCommand::Fit: FitClick(); break;
        case MenuCommand::Restart: RestartClick(); break;
        case MenuCommand::FullScreen: FullScreenClick(); break;
        case MenuCommand::Help: HelpClick(); break;
        case MenuCommand::LightLamp: N1Click(); break;
        case MenuCommand::PutOutLamp: N2Click(); break;
    }
}
