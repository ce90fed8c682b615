// The mouse and menu handlers of the main window, driven as the window
// toolkit drives them, on a fake platform and a recording host.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/form_rig.h"

namespace {

// Colour the pixel checks expect wherever a stone is drawn, so it has to match the fill that
// plain_picture gives the stone picture.
constexpr Color kStoneFill = 0x00C0C0C0;

// The window at 640 x 480, shown and running, its sounds under "snd/".
struct Form : FormRig {
    // The folder is given without a slash, while the sound checks below expect paths such as
    // "snd/switch.wav".
    Form() : FormRig(640, 480) { form.tempDir = "snd"; }
    // All stones share one picture, so a second call replaces it with an equal one and only the
    // position depends on i.
    void stone(int i, int x, int y) {
        place(form.scene.ShiKuai[i], x, y);
        form.assets.ShiKuaiPicture = plain_picture(54, 54);
    }
    Scene& s() { return form.scene; }
};

TEST(FormMouse, PressMoveReleaseCarriesABeakerAndItsStone) {
    Form f;
    // place returns a reference to the scene's own record, so b shows the live position after each
    // move.
    auto& b = place(f.s().ShaoBei[0], 300, 300);
    // Containment is recorded on both sides: the beaker names kind and index of its content, and
    // the stone names the kind of its container.
    b.contentKind = kind::StoneBlock;
    b.contentIndex = 0;
    f.stone(0, 300, 320);
    f.s().ShiKuai[0].containerKind = kind::Beaker;

    f.form.Image1MouseDown(MouseButton::Left, 310, 290);  // above the stone's window
    EXPECT_EQ(f.s().selKind, kind::Beaker);
    EXPECT_EQ(f.s().mouseDown, 1);
    EXPECT_EQ(f.s().runAllowed, 0);  // held while the button is down
    f.form.Image1MouseMove(335, 310);
    // The press was 10 right of and 10 above the beaker's position, and that offset holds through
    // both moves: 360 - 10 = 350 and 330 + 10 = 340.
    f.form.Image1MouseMove(360, 330);
    EXPECT_EQ(b.x, 350);
    EXPECT_EQ(b.y, 340);
    // The stone moves by the same 50, 40 as the beaker, from (300, 320) to (350, 360), and so
    // stays 20 below it.
    EXPECT_EQ(f.s().ShiKuai[0].x, 350.0f);
    EXPECT_EQ(f.s().ShiKuai[0].y, 360.0f);
    f.form.Image1MouseUp(MouseButton::Left, 360, 330);
    EXPECT_EQ(f.s().mouseDown, 0);
    EXPECT_EQ(f.s().runAllowed, 1);
    EXPECT_EQ(f.s().selKind, kind::Beaker);  // the selection outlives the gesture
    EXPECT_EQ(b.contentKind, kind::StoneBlock);
    EXPECT_TRUE(f.platform.sounds.empty());
    EXPECT_TRUE(f.host.popups.empty());
}

TEST(FormMouse, SelectionStartDrawsTheStillSceneIntoTheSnapshot) {
    Form f;
    f.stone(0, 100, 100);
    f.stone(1, 300, 300);
    f.form.redraw();
    f.form.Image1MouseDown(MouseButton::Left, 300, 300);
    ASSERT_EQ(f.s().selKind, kind::StoneBlock);
    ASSERT_EQ(f.s().selIndex, 1);
    const Bitmap& snap = f.form.assets.dragSnapshot;
    // The size is asserted first because the pixel reads below make sense only on a bitmap as
    // large as the window.
    ASSERT_EQ(snap.width(), 640);
    ASSERT_EQ(snap.height(), 480);
    EXPECT_EQ(snap.pixel(100, 100), kStoneFill);   // the other stone stands still
    EXPECT_EQ(snap.pixel(300, 300), color::White); // the grasped one is left out
    EXPECT_EQ(f.form.canvas.pixel(300, 300), kStoneFill);

    f.form.Image1MouseMove(350, 340);
    EXPECT_EQ(f.form.canvas.pixel(350, 340), kStoneFill);
    // The picture is 54 wide, so it reaches about 27 from its centre. After a move of 50, 40 it no
    // longer covers (300, 300), and white there proves that the old image was erased.
    EXPECT_EQ(f.form.canvas.pixel(300, 300), color::White);  // restored from the snapshot
    EXPECT_EQ(f.form.canvas.pixel(100, 100), kStoneFill);
    f.form.Image1MouseUp(MouseButton::Left, 350, 340);
    EXPECT_EQ(f.form.canvas.pixel(350, 340), kStoneFill);
    EXPECT_EQ(f.form.canvas.pixel(300, 300), color::White);
}

TEST(FormMouse, WeightOntoAPanSoundsFromTheSoundFolder) {
    Form f;
    place(f.s().TianPing, 320, 300);
    f.s().FaMaHe.x = 100;
    f.s().FaMaHe.y = 400;
    // Weight 1 lies in its box at (100 - 11, 400 - 47).
    f.drag(90, 354, 440, 250);
    // The press at (90, 354) is one pixel right of and below the weight's place in the box, (89,
    // 353).
    EXPECT_EQ(f.s().selKind, kind::Weight);
    EXPECT_EQ(f.s().FaMa[1].pan, 1);
    // The whole list is compared, so press, move and release together must yield this one sound.
    EXPECT_EQ(f.platform.sounds, (std::vector<std::string>{"snd/switch.wav"}));
}

TEST(FormMouse, HookWeightOntoAScaleSoundsFromTheSoundFolder) {
    Form f;
    f.s().TanHuangCheng[0] = TanHuangChengRecord{1, 200, 190, 0, 0, 0, 24, 0, 0};  // hook at (200, 301)
    f.s().GouMa[0] = GouMaRecord{1, 200, 300, 0, 0, 0, 50, 0, 0, 0, 0};
    // No move is needed: the weight at (200, 300) is already one pixel from the hook, and the
    // click alone hangs it there.
    f.click(MouseButton::Left, 200, 300);
    EXPECT_EQ(f.s().GouMa[0].parentKind, kind::SpringScale);
    EXPECT_EQ(f.platform.sounds, (std::vector<std::string>{"snd/Termdown.wav"}));
}

TEST(FormMouse, RopeEndSoundsOnEveryStep) {
    Form f;
    auto& p = f.s().HuaLunZu[0];
    p.type = 1;
    p.x = 300;
    p.y = 300;
    p.loadDrop = 100;
    p.ropeEndDx = 100;
    p.ropeEndDy = 50;
    f.form.Image1MouseDown(MouseButton::Left, 330, 260);
    ASSERT_EQ(f.s().selKind, kind::RopeEnd);
    f.form.Image1MouseMove(330, 255);
    f.form.Image1MouseMove(330, 250);
    f.form.Image1MouseUp(MouseButton::Left, 330, 250);
    // The pointer rose from 260 to 250 in two steps of 5, and the drop grew by the same amount:
    // 100 + 10 = 110.
    EXPECT_EQ(p.loadDrop, 110.0f);
    // Two moves give two sounds, so press and release add none. It is an assertion because the
    // next checks index both entries.
    ASSERT_EQ(f.platform.sounds.size(), 2u);
    // The sound is asked for as "Enter.wav" and extracted under one spelling.
    EXPECT_EQ(f.platform.sounds[0], f.platform.sounds[1]);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(f.platform.sounds[0].rfind("snd/", 0), 0u);
}

TEST(FormMouse, RightClickOpensTheMenuOfTheSelection) {
    Form f;
    place(f.s().JiuJingDeng[0], 200, 200);
    place(f.s().ShaoBei[0], 450, 200);

    f.form.Image1MouseDown(MouseButton::Right, 210, 205);
    // A right press selects and halts the run like a left one, but does not count as a held
    // button.
    EXPECT_EQ(f.s().mouseDown, 0);
    EXPECT_EQ(f.s().runAllowed, 0);
    EXPECT_TRUE(f.host.popups.empty());  // the menu opens on the button-up
    f.form.Image1MouseUp(MouseButton::Right, 212, 207);
    EXPECT_EQ(f.s().selKind, kind::Lamp);
    EXPECT_EQ(f.s().runAllowed, 1);
    f.click(MouseButton::Right, 450, 200);
    EXPECT_EQ(f.s().selKind, kind::Beaker);
    f.click(MouseButton::Right, 600, 450);
    EXPECT_EQ(f.s().selKind, 0);
    // Each entry is the menu number and the point of the button-up: (212, 207), not the press at
    // (210, 205). The lamp gets menu 2, while the beaker and the empty canvas get menu 1.
    EXPECT_EQ(f.host.popups, (std::vector<RecordingHost::Popup>{{2, 212, 207}, {1, 450, 200}, {1, 600, 450}}));
}

TEST(FormMouse, RightClickOnASingleKindKeepsTheIndex) {
    Form f;
    for (int i = 0; i < 3; ++i) {
        place(f.s().ShaoBei[i], 100 + 150 * i, 100);
    }
    place(f.s().TianPing, 320, 350);
    // The beakers stand at x = 100, 250 and 400, so this click picks index 2.
    f.click(MouseButton::Left, 400, 100);
    EXPECT_EQ(f.s().selIndex, 2);
    f.click(MouseButton::Right, 320, 380);
    EXPECT_EQ(f.s().selKind, kind::Balance);
    // There is a single balance, so selecting it leaves the old index in place. selIndex therefore
    // says nothing about the balance and must be read together with selKind.
    EXPECT_EQ(f.s().selIndex, 2);
}

TEST(FormMouse, ChartAndStopwatchButtonsSelectNothingAndDrawNothing) {
    Form f;
    auto& chart = place(f.s().wen_du_card, 200, 300);
    auto& watch = place(f.s().Ting_Biao, 480, 300);
    f.platform.now = 7000;

    // Selecting the card first gives the button press below a selection to clear; otherwise
    // selKind could be 0 simply because nothing had been chosen.
    f.click(MouseButton::Left, 200, 300);  // the card itself
    ASSERT_EQ(f.s().selKind, kind::Chart);
    // mark() leaves a trace that marked() finds until the scene is drawn again, which is how the
    // tests tell a redraw from none.
    f.mark();
    f.form.Image1MouseDown(MouseButton::Left, 210, 190);  // start
    EXPECT_EQ(f.s().selKind, 0);
    EXPECT_EQ(chart.startClock, 7000);
    EXPECT_EQ(f.form.chartPauseMark, 7000);
    EXPECT_TRUE(f.marked());  // no drawing at the press
    f.form.Image1MouseMove(260, 250);
    EXPECT_EQ(chart.x, 200);  // nothing is dragged
    EXPECT_TRUE(f.marked());
    EXPECT_EQ(f.s().runAllowed, 0);
    f.form.Image1MouseUp(MouseButton::Left, 260, 250);
    EXPECT_EQ(f.s().runAllowed, 1);
    EXPECT_FALSE(f.marked());  // the button-up redraws

    f.form.Image1MouseDown(MouseButton::Left, 470, 190);  // stopwatch start
    EXPECT_EQ(watch.running, 1);
    EXPECT_EQ(f.form.stopwatchPauseMark, 7000);
    EXPECT_EQ(f.s().selKind, 0);
    f.form.Image1MouseUp(MouseButton::Left, 470, 190);
    // The click on the card and the two button presses together leave just one sound.
    EXPECT_EQ(f.platform.sounds, (std::vector<std::string>{"snd/click.wav"}));
}

TEST(FormMouse, MiddleButtonDragsTheOldSelectionAndDropsNothing) {
    Form f;
    place(f.s().ShaoBei[0], 450, 300);
    f.stone(0, 100, 100);
    f.click(MouseButton::Left, 110, 105);  // stone grasped 10, 5 right and below its centre
    ASSERT_EQ(f.s().selKind, kind::StoneBlock);
    f.mark();
    // The middle press at (50, 50) neither selects anew nor takes a new grasp. The offset 10, 5 of
    // the earlier left click still applies, so the move to (460, 305) puts the stone at (450,
    // 300).
    f.form.Image1MouseDown(MouseButton::Middle, 50, 50);
    EXPECT_EQ(f.s().selKind, kind::StoneBlock);
    EXPECT_EQ(f.s().mouseDown, 1);
    EXPECT_EQ(f.s().runAllowed, 0);
    EXPECT_FALSE(f.marked());  // a full redraw
    f.form.Image1MouseMove(460, 305);
    EXPECT_EQ(f.s().ShiKuai[0].x, 450.0f);
    EXPECT_EQ(f.s().ShiKuai[0].y, 300.0f);
    f.form.Image1MouseUp(MouseButton::Middle, 460, 305);
    EXPECT_EQ(f.s().mouseDown, 0);
    EXPECT_EQ(f.s().runAllowed, 1);
    EXPECT_EQ(f.s().ShiKuai[0].containerKind, 0);  // released over the beaker, yet not put in
    // The same release with the left button puts it in.
    f.drag(450, 300, 451, 300);
    EXPECT_EQ(f.s().ShiKuai[0].containerKind, kind::Beaker);
}

TEST(FormMouse, MovingWithoutAButtonChangesNothing) {
    Form f;
    f.stone(0, 100, 100);
    // The click leaves the stone selected, so the move below has something to drag and only the
    // released button prevents it.
    f.click(MouseButton::Left, 100, 100);
    f.mark();
    f.form.Image1MouseMove(300, 300);
    EXPECT_EQ(f.s().ShiKuai[0].x, 100.0f);
    EXPECT_TRUE(f.marked());
    // A press on empty canvas selects nothing: the next move drags nothing.
    f.form.Image1MouseDown(MouseButton::Left, 500, 400);
    EXPECT_EQ(f.s().selKind, 0);
    f.form.Image1MouseMove(300, 300);
    EXPECT_EQ(f.s().ShiKuai[0].x, 100.0f);
}

// ---- menus -------------------------------------------------------------

TEST(FormMenus, GeneralMenuItemsFollowTheSelection) {
    struct Case {
        int kind;
        bool pour, property;
    };
    // A new form for each row keeps the visibility flags of one selection from carrying over to
    // the next. Pouring belongs to the two vessels, properties to the tank and its submarine, and
    // the cup and lamp get neither.
    for (Case c : {Case{0, false, false}, Case{kind::Cylinder, true, false}, Case{kind::Beaker, true, false},
                   Case{kind::SubmarineTank, false, true}, Case{kind::Submarine, false, true},
                   Case{kind::Cup, false, false}, Case{kind::Lamp, false, false}}) {
        Form f;
        f.s().selKind = c.kind;
        f.form.PopupMenu1Popup();
        EXPECT_EQ(f.form.N12Visible, c.pour) << c.kind;
        EXPECT_EQ(f.form.propertyVisible, c.property) << c.kind;
    }
}

TEST(FormMenus, StaticDynamicToggles) {
    Form f;
    f.s().dynamicMode = 1;
    f.mark();
    f.form.N4Click();
    EXPECT_EQ(f.s().dynamicMode, 0);
    EXPECT_FALSE(f.form.N4Checked);
    EXPECT_TRUE(f.marked());  // no redraw
    f.form.N4Click();
    EXPECT_EQ(f.s().dynamicMode, 1);
    EXPECT_TRUE(f.form.N4Checked);
    // Any value other than 1 is switched to 1. A plain test for nonzero would turn 5 into 0. The
    // check mark is cleared first so that the click itself has to set it.
    f.s().dynamicMode = 5;
    f.form.N4Checked = false;
    f.form.N4Click();
    EXPECT_EQ(f.s().dynamicMode, 1);
    EXPECT_TRUE(f.form.N4Checked);
}

// name becomes the suffix of the test's name, so it must be unique and made of letters, digits or
// underscores; refusal is the exact message text.
struct PourCase {
    const char* name;
    int kind;
    const char* refusal;
};

class FormPour : public ::testing::TestWithParam<PourCase> {};

TEST_P(FormPour, TiltsRightsAndRefuses) {
    const PourCase& c = GetParam();
    Form f;
    const bool cyl = c.kind == kind::Cylinder;
    // Both branches have the same type, so these references bind to the form's own tables and not
    // to copies; changes made by the handler show through them.
    auto& pictures = cyl ? f.form.assets.LiangTongPictures : f.form.assets.ShaoBeiPictures;
    auto& work = cyl ? f.form.assets.LiangTongBitmaps[1] : f.form.assets.ShaoBeiBitmaps[1];
    // Width and height are swapped between the two pictures, so the width alone tells which one
    // was copied; pixel (3, 3) lies inside both.
    pictures[0] = Bitmap(6, 8, 0x00111111);  // upright
    pictures[1] = Bitmap(8, 6, 0x00222222);  // tilted
    work = *pictures[0];
    const Bitmap* object = &*work;
    std::int32_t& state = cyl ? f.s().LiangTong[1].state : f.s().ShaoBei[1].state;
    std::int32_t& content = cyl ? f.s().LiangTong[1].contentKind : f.s().ShaoBei[1].contentKind;
    // State 1 is upright and 2 is tilted; each click swaps the two and copies the matching picture
    // into the work bitmap.
    state = 1;
    f.s().selKind = c.kind;
    f.s().selIndex = 1;

    f.mark();
    f.form.N12Click();
    EXPECT_EQ(state, 2);
    EXPECT_EQ(work->width(), 8);
    EXPECT_EQ(work->pixel(3, 3), 0x00222222u);
    EXPECT_EQ(&*work, object);  // the same bitmap, new contents
    EXPECT_FALSE(f.marked());   // redrawn
    f.form.N12Click();
    EXPECT_EQ(state, 1);
    EXPECT_EQ(work->width(), 6);
    EXPECT_EQ(work->pixel(3, 3), 0x00111111u);

    // Any content blocks the tilt. The message list is compared whole, so the two earlier clicks
    // must not have reported anything.
    content = kind::StoneBlock;
    f.mark();
    f.form.N12Click();
    EXPECT_EQ(state, 1);
    EXPECT_EQ(f.platform.messages, (std::vector<std::string>{c.refusal}));
    EXPECT_TRUE(f.marked());  // refused: no redraw

    // Other states stay, yet the scene is redrawn.
    content = 0;
    state = 3;
    f.form.N12Click();
    EXPECT_EQ(state, 3);
    // The mark set before the refused click was still there, so its loss here is due to this click
    // alone.
    EXPECT_FALSE(f.marked());
    // Without a work bitmap the state still changes.
    state = 1;
    // With the work bitmap gone, the handler must skip the copy: it may neither read the empty
    // slot nor fill it.
    work.reset();
    f.form.N12Click();
    EXPECT_EQ(state, 2);
    EXPECT_FALSE(work.has_value());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FormPour,
                         ::testing::Values(PourCase{"cylinder", kind::Cylinder, "量筒中有其它物体时,不能倾倒液体。"},
                                           PourCase{"beaker", kind::Beaker, "烧杯中有其它物体时,不能倾倒液体。"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormMenus, PourOnOtherSelectionsOnlyRedraws) {
    Form f;
    f.s().ShaoBei[0].state = 1;
    // Index 0 also names a beaker in state 1, so the beaker stays upright only because the kind is
    // checked.
    f.s().selKind = kind::Cup;
    f.s().selIndex = 0;
    f.mark();
    f.form.N12Click();
    EXPECT_EQ(f.s().ShaoBei[0].state, 1);
    EXPECT_FALSE(f.marked());
    f.s().selKind = kind::Beaker;
    f.s().selIndex = 12;  // outside the table
    f.form.N12Click();
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(FormMenus, PropertiesOpenTheSubmarineDialog) {
    for (int k : {kind::SubmarineTank, kind::Submarine, kind::Beaker, 0}) {
        Form f;
        f.s().selKind = k;
        // Set to 1 so that both the halt during the dialog and the return to 1 afterwards can be
        // seen.
        f.s().runAllowed = 1;
        f.mark();
        f.form.PopupMenu_propertyClick();
        const bool sub = k == kind::SubmarineTank || k == kind::Submarine;
        // The host notes runAllowed as the dialog opens. {0} is a list with one zero, meaning
        // opened once with the run halted, and {} means never opened.
        EXPECT_EQ(f.host.dialogRunAllowed, sub ? std::vector<int>{0} : std::vector<int>{}) << k;
        EXPECT_EQ(f.s().runAllowed, 1);
        EXPECT_FALSE(f.marked());
    }
}

TEST(FormMenus, ExitEndsWithStatusOne) {
    Form f;
    f.s().runAllowed = 1;
    f.form.N8Click();
    // The recording host notes the status and returns, so the test goes on after the exit;
    // runAllowed is not restored.
    EXPECT_EQ(f.host.exits, std::vector<int>{1});
    EXPECT_EQ(f.s().runAllowed, 0);
}

TEST(FormMenus, LightAndPutOutTheSelectedLamp) {
    Form f;
    f.s().JiuJingDeng[0].state = 1;
    // Lamp 0 is in the same state as lamp 2, so a handler that ignored selIndex would be caught by
    // the check on lamp 0.
    f.s().JiuJingDeng[2].state = 1;
    f.s().selKind = kind::Lamp;
    f.s().selIndex = 2;
    f.mark();
    f.form.N1Click();
    EXPECT_EQ(f.s().JiuJingDeng[2].lit, 1);
    EXPECT_EQ(f.s().JiuJingDeng[0].lit, 0);
    EXPECT_TRUE(f.marked());  // no redraw
    f.form.N2Click();
    EXPECT_EQ(f.s().JiuJingDeng[2].lit, 0);
    // Only a lamp selection is acted on.
    f.s().selKind = kind::Beaker;
    // selIndex is still 2 here, so the kind alone keeps lamp 2 from being lit.
    f.form.N1Click();
    EXPECT_EQ(f.s().JiuJingDeng[2].lit, 0);
}

TEST(FormMenus, RightClickLightAndTheNextTickSeesIt) {
    Form f;
    place(f.s().JiuJingDeng[0], 300, 300);
    f.click(MouseButton::Right, 300, 300);
    ASSERT_EQ(f.host.popups.back().menu, 2);
    // Kind and index come from the right click here and are not set by hand, which ties the mouse
    // path to the menu handler.
    f.form.N1Click();
    EXPECT_EQ(f.s().JiuJingDeng[0].lit, 1);
}

}  // namespace
