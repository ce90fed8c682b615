/*
 * Calls the main window's handlers directly on a FormRig and checks what they leave in the scene,
 * on the canvas and in the records of a fake platform and host. The rig is stopped at a chosen
 * stage (constructed, created or, by default, fully started), because several handlers act
 * differently before start-up. Message boxes are queued in the scene and reach the platform when
 * flush_messages runs, so those tests fill the queue and read back what was shown. The later tests
 * check the menu tables, the state of their items and the handler behind each command.
 */
#include <gtest/gtest.h>

#include "tests/support/form_rig.h"

namespace {

// Each value is first set to the opposite of what FormCreate must leave, so the checks cannot pass
// on defaults. The rig stops at constructed so that the call below is the one being tested.
TEST(FormCreate, ClearsDocumentPathArmsRunAndEmptiesEveryAnnotation) {
    FormRig rig(1024, 700, FormRig::constructed);
    TForm1& form = rig.form;
    form.documentFileName = "old.tmp";
    form.scene.runAllowed = 0;
    for (auto& note : form.scene.zhu_shi) note.lines = {"a", "b"};

    form.FormCreate();

    EXPECT_EQ(form.documentFileName, "");
    EXPECT_EQ(form.scene.runAllowed, 1);
    // Asserting the size first keeps the loop below from passing on an empty table.
    ASSERT_EQ(form.scene.zhu_shi.size(), 102u);
    for (const auto& note : form.scene.zhu_shi) EXPECT_TRUE(note.lines.empty());
}

// One hint with the run flag before and after it. sceneShown 0 stands for the time before
// start-up, 1 for after it.
struct HintCase {
    const char* hint;
    int sceneShown;
    int runBefore;
    int runAfter;
};

class DisplayHintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(DisplayHintTest, SetsRunAllowed) {
    const HintCase& c = GetParam();
    FormRig rig(20, 20, FormRig::created);
    rig.form.scene.sceneShown = c.sceneShown;
    rig.form.scene.runAllowed = c.runBefore;
    rig.form.DisplayHint(c.hint);
    EXPECT_EQ(rig.form.scene.runAllowed, c.runAfter) << "hint \"" << c.hint << "\"";
}

// The text counts from the first '|': "x|y|menu" leaves "y|menu", which does not begin with
// "menu", so the flag goes from 0 to 1. Splitting at the last '|' would leave "menu" and hold the
// run. "image1" before start-up is tried with both flag values, since one alone could not tell
// "unchanged" from "set to that value".
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayHintTest,
    ::testing::Values(
        // "menu" at the start of the long part holds the simulation, shown or not.
        HintCase{"menu", 1, 1, 0}, HintCase{"menuitem", 0, 1, 0},
        HintCase{"short|menu bar", 1, 1, 0},
        // The scene view after start-up re-arms, even after a mouse handler cleared it.
        HintCase{"image1", 1, 0, 1}, HintCase{"", 1, 0, 1},
        // Before start-up nothing is re-armed or cleared.
        HintCase{"image1", 0, 0, 0}, HintCase{"image1", 0, 1, 1},
        // Only the text after '|' counts.
        HintCase{"menu|image1", 1, 0, 1}, HintCase{"x|y|menu", 1, 0, 1},
        // Exactly the four lower-case letters, at the start.
        HintCase{"men", 1, 0, 1}, HintCase{"Menu", 1, 0, 1}, HintCase{" menu", 1, 0, 1}));

// The mark at (5,5) would be painted over by a redraw. Column 30 is the first one added by the
// resize and also a multiple of 10, so with the grid on a redraw would show there as a line.
TEST(FormResize, BeforeStartUpOnlySizesTheCanvas) {
    FormRig rig(30, 20, FormRig::created);
    rig.form.scene.gridOn = 1;
    rig.form.canvas.set_pixel(5, 5, kMark);
    rig.form.FormResize(40, 25);
    EXPECT_EQ(rig.form.canvas.width(), 40);
    EXPECT_EQ(rig.form.canvas.height(), 25);
    EXPECT_EQ(rig.form.canvas.pixel(5, 5), kMark);
    EXPECT_EQ(rig.form.canvas.pixel(30, 5), color::White);  // no grid line drawn at x = 30
}

// The mark lies off the grid lines, so a redraw turns it white. (30,5) and (5,20) lie on the first
// added column and row, which shows that the grid reaches the new area.
TEST(FormResize, AfterStartUpRedrawsAtTheNewSize) {
    FormRig rig(30, 20);
    rig.form.scene.gridOn = 1;
    rig.form.canvas.set_pixel(5, 5, kMark);
    rig.form.FormResize(40, 25);
    EXPECT_EQ(rig.form.canvas.width(), 40);
    EXPECT_EQ(rig.form.canvas.height(), 25);
    EXPECT_EQ(rig.form.canvas.pixel(5, 5), color::White);
    EXPECT_EQ(rig.form.canvas.pixel(30, 5), Color(0x00D7D7D7));
    EXPECT_EQ(rig.form.canvas.pixel(5, 20), Color(0x00D7D7D7));
}

// Closing ends the program through the host's exit with status 1; the host's own close request
// must stay unused.
TEST(FormClose, HoldsTheSimulationAndExitsWithStatusOne) {
    FormRig rig;
    rig.form.FormClose();
    EXPECT_EQ(rig.host.exits, std::vector<int>{1});
    EXPECT_EQ(rig.form.scene.runAllowed, 0);
    EXPECT_EQ(rig.host.closes, 0);
}

TEST(FlushMessages, ShowsQueuedMessagesInOrderAndEmptiesTheQueue) {
    FormRig rig(1024, 700, FormRig::constructed);
    FakePlatform& platform = rig.platform;
    TForm1& form = rig.form;
    form.scene.pendingMessages = {"数据有错!", "烧杯中关联数据错误!"};
    form.flush_messages();
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"数据有错!", "烧杯中关联数据错误!"}));
    EXPECT_TRUE(form.scene.pendingMessages.empty());
    // A second flush finds the queue empty and must show nothing, so the count stays at 2.
    form.flush_messages();
    EXPECT_EQ(platform.messages.size(), 2u);
}

// The floors below queue their boxes in Chinese; in an English scene the
// window shows their English twins, and a text that is not the player's
// own as it is.
TEST(FlushMessages, AnEnglishSceneShowsTheEnglishTwins) {
    FormRig rig(1024, 700, FormRig::constructed);
    rig.form.scene.language = Language::English;
    rig.form.scene.pendingMessages = {"数据有错!", "烧杯中关联数据错误!", "溢水杯中关联数据错误!", "部分图片数据有错，未能显示。",
                                      "a text of its own"};
    rig.form.flush_messages();
    EXPECT_EQ(rig.platform.messages,
              (std::vector<std::string>{"The data are wrong!", "The beaker's links are wrong!",
                                        "The overflow cup's links are wrong!",
                                        "Some pictures are damaged and cannot be shown.", "a text of its own"}));
}

// The pour refusals of the menu in the scene's language.
TEST(Menus, ThePourRefusalSpeaksTheScenesLanguage) {
    for (const Language l : {Language::Chinese, Language::English}) {
        for (const bool cylinder : {true, false}) {
            // A fresh rig for each pairing keeps the message list down to the one refusal
            // expected.
            FormRig rig;
            Scene& s = rig.form.scene;
            s.language = l;
            if (cylinder) {
                // A vessel in state 1 that already holds a stone block is one the pour command
                // must refuse.
                s.LiangTong[0].state = 1;
                s.LiangTong[0].contentKind = kind::StoneBlock;
            } else {
                s.ShaoBei[0].state = 1;
                s.ShaoBei[0].contentKind = kind::StoneBlock;
            }
            s.selKind = cylinder ? kind::Cylinder : kind::Beaker;
            s.selIndex = 0;
            rig.form.N12Click();
            // The expected text comes from the same table the window uses, so this checks which
            // message and language is chosen, not its wording.
            const Text want = cylinder ? Text::CylinderNotEmpty : Text::BeakerNotEmpty;
            EXPECT_EQ(rig.platform.messages, std::vector<std::string>{std::string(text_in(want, l))})
                << int(l) << " " << cylinder;
        }
    }
}

TEST(FlushMessages, MessagesQueuedWhileABoxIsOpenFollowTheBatch) {
    FormRig rig(1024, 700, FormRig::constructed);
    FakePlatform& platform = rig.platform;
    TForm1& form = rig.form;
    // While a box is open another handler queues a message (as a nested
    // event loop can).
    int extra = 3;
    // Boxes "a", "b" and the first "later" each queue one more, then extra has run out, giving
    // five boxes. Without that limit the flush would never end. Since emplace_back can move the
    // vector's storage, a flush must not hold iterators into the live queue while a box is open.
    platform.whileBoxOpen = [&](std::string_view) {
        if (extra-- > 0) form.scene.pendingMessages.emplace_back("later");
    };
    form.scene.pendingMessages = {"a", "b"};
    form.flush_messages();
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"a", "b", "later", "later", "later"}));
    EXPECT_TRUE(form.scene.pendingMessages.empty());
}

}  // namespace

namespace {

// Kept by hand: nothing ties this list to the enum, so a new command must be added here to be
// covered.
constexpr MenuCommand kAllCommands[] = {
    MenuCommand::StaticDynamic, MenuCommand::Pour,    MenuCommand::Properties, MenuCommand::Exit,
    MenuCommand::Fit,           MenuCommand::Restart, MenuCommand::FullScreen, MenuCommand::Help,
    MenuCommand::LightLamp,     MenuCommand::PutOutLamp,
};

// Every command sits on exactly one of the two menus, is found again by its
// handler's name, and no separator starts, ends or doubles a menu.
TEST(MenuModel, EveryCommandIsOnOneMenuAndNamedByItsHandler) {
    for (const MenuCommand c : kAllCommands) {
        int seen = 0;
        // Counts over both menus together: 0 means the command is missing, 2 that it is listed
        // twice. Separators are left out whatever their command field holds.
        for (int menu : {1, 2})
            for (const MenuItem& item : menu_items(menu)) seen += !item.separator && item.command == c;
        EXPECT_EQ(seen, 1) << int(c);
        // The round trip also proves the names distinct, as two commands sharing one could not
        // both be found again.
        EXPECT_EQ(menu_command_named(menu_command_name(c)), c) << menu_command_name(c);
    }
    for (int menu : {1, 2}) {
        const auto items = menu_items(menu);
        // Must stop the test here, because front() and back() on an empty list are undefined.
        ASSERT_FALSE(items.empty());
        EXPECT_FALSE(items.front().separator);
        EXPECT_FALSE(items.back().separator);
        for (std::size_t i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i].separator && items[i - 1].separator);
    }
    EXPECT_TRUE(menu_items(0).empty());
    EXPECT_TRUE(menu_items(3).empty());
    // Names match exactly: a different case or a trailing space finds no command.
    for (const char* unknown : {"", "N9", "n4", "N4 "}) EXPECT_EQ(menu_command_named(unknown), std::nullopt);
}

// What an item shows follows the window's state as the menu opens, in the
// scene's language.
TEST(MenuModel, ItemStateFollowsTheWindow) {
    FormRig rig;
    TForm1& f = rig.form;
    for (const bool on : {false, true}) {
        // Both values are tried so that an item stuck at either one fails.
        f.N4Checked = f.N12Visible = f.propertyVisible = f.fitToView = f.fullScreen = on;
        EXPECT_EQ(f.menu_item_state(MenuCommand::StaticDynamic).checked, on);
        EXPECT_EQ(f.menu_item_state(MenuCommand::Pour).shown, on);
        EXPECT_EQ(f.menu_item_state(MenuCommand::Properties).shown, on);
        EXPECT_EQ(f.menu_item_state(MenuCommand::Fit).checked, on);
        EXPECT_EQ(f.menu_item_state(MenuCommand::FullScreen).checked, on);
        for (const MenuCommand c : {MenuCommand::Exit, MenuCommand::Help, MenuCommand::LightLamp}) {
            EXPECT_TRUE(f.menu_item_state(c).shown);
            EXPECT_FALSE(f.menu_item_state(c).checked);
        }
    }
    // The language changes on a live form, so captions must be looked up at each call rather than
    // kept from start-up.
    f.scene.language = Language::English;
    EXPECT_EQ(f.menu_item_state(MenuCommand::Pour).caption, "Pour liquid");
    f.scene.language = Language::Chinese;
    EXPECT_EQ(f.menu_item_state(MenuCommand::PutOutLamp).caption, "熄灭酒精灯");
}

// A chosen command runs its handler.
TEST(MenuModel, ACommandRunsItsHandler) {
    struct Case {
        MenuCommand command;
        int selKind;
        // Tells whether the command has taken effect. It must be false before the command and true
        // after it, so each case needs a starting state that differs from its result.
        bool (*done)(const FormRig&);
    };
    const Case cases[] = {
        {MenuCommand::StaticDynamic, 0, [](const FormRig& r) { return r.form.scene.dynamicMode == 1; }},
        {MenuCommand::Pour, kind::Beaker, [](const FormRig& r) { return r.form.scene.ShaoBei[0].state == 2; }},
        {MenuCommand::Properties, kind::Submarine, [](const FormRig& r) { return r.host.submarineDialogs == 1; }},
        {MenuCommand::Exit, 0, [](const FormRig& r) { return r.host.exits == std::vector<int>{1}; }},
        {MenuCommand::Fit, 0, [](const FormRig& r) { return !r.form.fitToView; }},
        {MenuCommand::Restart, 0, [](const FormRig& r) { return r.form.scene.ShaoBei[0].state == 0; }},
        {MenuCommand::FullScreen, 0, [](const FormRig& r) { return r.host.fullScreens == std::vector<bool>{false}; }},
        {MenuCommand::Help, 0, [](const FormRig& r) { return r.form.helpShown; }},
        {MenuCommand::LightLamp, kind::Lamp, [](const FormRig& r) { return r.form.scene.JiuJingDeng[0].lit == 1; }},
        {MenuCommand::PutOutLamp, kind::Lamp, [](const FormRig& r) { return r.form.scene.JiuJingDeng[0].lit == 0; }},
    };
    for (const Case& c : cases) {
        FormRig rig;
        Scene& s = rig.form.scene;
        s.dynamicMode = 0;
        s.ShaoBei[0].state = 1;
        s.JiuJingDeng[0].state = 1;
        // The lamp starts in the state opposite to the one its command produces: lit for putting
        // out, unlit otherwise.
        s.JiuJingDeng[0].lit = c.command == MenuCommand::PutOutLamp ? 1 : 0;
        s.selKind = c.selKind;
        s.selIndex = 0;
        // Guards against a case that would pass without its handler running.
        EXPECT_FALSE(c.done(rig)) << int(c.command);
        rig.form.run_menu_command(c.command);
        EXPECT_TRUE(c.done(rig)) << int(c.command);
    }
}

}  // namespace
