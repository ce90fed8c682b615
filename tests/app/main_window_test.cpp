/*
 * Drives the main window through a WindowRig with shown windows, synthetic mouse and enter events,
 * popup menus and hand-called ticks, then reads back the form's scene state, widget geometry or
 * grabbed pixels. Each test builds its own rig, so no state passes between tests. Time stands
 * still unless a test moves platform.now. Opening a menu blocks until it closes, so tests queue a
 * zero timer first, and that timer inspects and closes the menu from inside its event loop.
 */
#include <QAction>
#include <QEnterEvent>
#include <QImage>
#include <QPaintEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/window_rig.h"

namespace {

// Separators become "-", so one list comparison checks both the texts and where the dividers sit.
// Hidden actions are listed too, since actions() does not filter by visibility.
QStringList captions(QMenu& m) {
    QStringList out;
    for (QAction* a : m.actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(MainWindowQt, IsFramelessWithTheSceneViewAboveA22PixelStatusBar) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    EXPECT_TRUE(rig.window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(rig.window.statusBar()->height(), 22);
    // The bar takes its 22 rows off the bottom: 218 + 22 = 240, with both widgets spanning all 320
    // columns and no gap between them.
    EXPECT_EQ(rig.window.view()->geometry(), QRect(0, 0, 320, 218));
    EXPECT_EQ(rig.window.statusBar()->geometry(), QRect(0, 218, 320, 22));
    EXPECT_EQ(rig.window.view()->cursor().shape(), Qt::PointingHandCursor);
}

TEST(MainWindowQt, ResizingTheWindowResizesTheCanvas) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    rig.window.resize(400, 300);
    // Lets queued resize and layout events reach the view before the sizes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.window.form.canvas.width(), 400);
    EXPECT_EQ(rig.window.form.canvas.height(), 300 - 22);
    // The form keeps its own copy of the image size, which must follow the canvas: 300 - 22 = 278
    // rows.
    EXPECT_EQ(rig.window.form.imageWidth, 400);
    EXPECT_EQ(rig.window.form.imageHeight, 278);
}

TEST(MainWindowQt, TheSceneViewShowsTheCanvasAndTheStatusBarIsSilver) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    Bitmap& c = rig.window.form.canvas;
    c.fill(color::White);
    c.set_pixel(3, 4, color::rgb(10, 20, 30));
    // The last column and row of the 320 x 218 view. A scaled or shifted picture would miss this
    // pixel even if the one near the origin matched.
    c.set_pixel(319, 217, color::Red);
    // grab() renders the widget anew, so pixels written straight to the canvas appear without an
    // update request.
    const QImage shown = rig.window.view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The mask drops the spare top byte, leaving 10, 20, 30 as 0x0A, 0x14, 0x1E.
    EXPECT_EQ(shown.pixel(3, 4) & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(shown.pixel(319, 217) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
    const QImage bar = rig.window.statusBar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(bar.pixel(200, 11) & 0xFFFFFF, 0xC0C0C0u);
}

// Notes the rectangles the scene view is asked to paint.
struct PaintSpy : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        // The cast is valid only after the type check. rect() is the bounding box of the update,
        // so two distant strips painted in one event count as everything between them.
        if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        // False passes the event on, so the view still paints while it is being watched.
        return false;
    }
    std::vector<QRect> rects;
};

TEST(MainWindowQt, ATickRepaintsOnlyWhatItChanged) {
    WindowRig rig(320, 240);
    ASSERT_TRUE(rig.show_at_origin());
    TForm1& f = rig.window.form;
    // Both switches are needed: timerEnabled lets the tick run at all, and runAllowed lets the
    // simulation move the picture.
    f.scene.runAllowed = 1;
    f.timerEnabled = true;
    // A picture drifting right across a white scene: each tick changes the
    // strip it leaves and the one it enters.
    f.scene.moving_obj[0] = MovingObjRecord{1, 0, 0x00FFFFFF, 60.0f, 50.0f, 0, 4.0f, 0};
    // Centred on (60, 50), the 16 x 12 picture starts at x 60 - 8 = 52 and y 50 - 6 = 44.
    f.assets.movingObjBitmaps[0] = Bitmap(16, 12, color::Blue);
    f.redraw();
    // Hands over the change left by the full redraw and lets its painting finish before the spy is
    // installed. Otherwise that whole-view paint would be counted as the tick's.
    rig.window.after_event();
    QTest::qWait(20);
    PaintSpy spy;
    rig.view()->installEventFilter(&spy);
    rig.platform.now += 50;
    rig.window.tick();
    // Painting is delivered by the event loop, so the spy sees nothing until the loop has run.
    QTest::qWait(20);
    rig.view()->removeEventFilter(&spy);
    ASSERT_FALSE(spy.rects.empty());
    QRect painted;
    // Uniting with a null QRect gives the other rectangle, so the empty start does not pull the
    // origin into the result.
    for (const QRect& r : spy.rects) painted |= r;
    // The picture moved from x 52..67 to 56..71, rows 44..55: its tiles only.
    EXPECT_TRUE(painted.contains(QRect(52, 44, 20, 12))) << painted.x() << "," << painted.y() << " "
                                                        << painted.width() << "x" << painted.height();
    // The change itself is 20 x 12. The limits leave room for rounding out to tiles but fail a
    // repaint of the 320-pixel-wide view.
    EXPECT_LE(painted.width(), 40);
    EXPECT_LE(painted.height(), 32);
    const QImage shown = rig.view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Column 70 lies only in the new span 56..71 and column 53 only in the old span 52..67, so the
    // two checks cannot both pass on a stale picture.
    EXPECT_EQ(shown.pixel(70, 50) & 0xFFFFFF, 0x0000FFu);  // the picture at its new place
    EXPECT_EQ(shown.pixel(53, 50) & 0xFFFFFF, 0xFFFFFFu);  // and gone from the old
}

TEST(MainWindowQt, StartUpRunsOnceAfterTheFirstShow) {
    WindowRig rig;
    // Building the window must not run start-up; it waits for the show and the events after it.
    EXPECT_EQ(rig.window.startUps, 0);
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.window.startUps, 1);
    // A second show event arrives here, and the count must stay at 1.
    rig.window.hide();
    rig.window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.window.startUps, 1);
}

TEST(MainWindowQt, ClosingTheWindowEndsTheProcessWithStatusOne) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    rig.window.close();
    // The test window records exit statuses instead of ending the process. Comparing the whole
    // vector also fails if closing asks to exit twice.
    EXPECT_EQ(rig.window.exits, std::vector<int>{1});
    EXPECT_EQ(rig.window.form.scene.runAllowed, 0);
}

TEST(MainWindowQt, TheMiddleButtonReachesTheSceneHandlers) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    Scene& s = rig.window.form.scene;
    s.runAllowed = 1;
    // A selection is set beforehand, so that a handler which cleared it or picked again under the
    // pointer would show.
    s.selKind = 12;
    s.selIndex = 3;
    QTest::mousePress(rig.window.view(), Qt::MiddleButton, {}, QPoint(30, 40));
    // A held button holds the simulation; the middle one keeps the selection.
    EXPECT_EQ(s.mouseDown, 1);
    EXPECT_EQ(s.runAllowed, 0);
    EXPECT_EQ(s.selKind, 12);
    EXPECT_EQ(s.selIndex, 3);
    QTest::mouseRelease(rig.window.view(), Qt::MiddleButton, {}, QPoint(30, 40));
    EXPECT_EQ(s.mouseDown, 0);
    EXPECT_EQ(s.runAllowed, 1);
}

TEST(MainWindowQt, ARightClickOpensTheGeneralMenuAtThePointer) {
    WindowRig rig;
    ASSERT_TRUE(rig.show_at_origin());
    QMenu& menu = rig.window.menu(1);
    QPoint openedAt(-1, -1);
    // Queued before the click because mouseClick does not return while the menu is open. The timer
    // fires in the menu's own event loop, and without its close() the test would hang.
    QTimer::singleShot(0, &menu, [&] {
        openedAt = menu.pos();
        menu.close();
    });
    QTest::mouseClick(rig.window.view(), Qt::RightButton, {}, QPoint(30, 40));
    EXPECT_EQ(openedAt, rig.window.view()->mapToGlobal(QPoint(30, 40)));
    EXPECT_EQ(rig.window.form.scene.selKind, 0);  // nothing under the pointer
}

TEST(MainWindowQt, AChosenItemRunsAfterTheOpeningHandlerReturns) {
    WindowRig rig;
    Scene& s = rig.window.form.scene;
    s.JiuJingDeng[0].state = 1;
    // Two lamps are present, so a command that lit the first slot instead of the selected one
    // would be caught below.
    s.JiuJingDeng[1].state = 1;
    s.selKind = 15;  // the lamp in slot 1
    s.selIndex = 1;
    QMenu& menu = rig.window.menu(2);
    // Triggers the first item, which lights the lamp, while popup_menu is still running.
    QTimer::singleShot(0, &menu, [&] { menu.actions()[0]->trigger(); menu.close(); });
    rig.window.popup_menu(2, 10, 10);
    EXPECT_EQ(s.JiuJingDeng[1].lit, 0);  // not yet: as a posted command
    // Delivers the posted command, which acts on the selection: slot 1 lights and slot 0 stays
    // dark.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.JiuJingDeng[1].lit, 1);
    EXPECT_EQ(s.JiuJingDeng[0].lit, 0);
}

TEST(MainWindowQt, MenusHoldTheirItemsInOrder) {
    WindowRig rig;
    EXPECT_EQ(captions(rig.window.menu(1)),
              (QStringList{"静态/动态", "倾倒液体", "属性", "-", "退出", "-", "适合窗口 (F2)", "重新开始 (F5)",
                           "全屏 (F11)", "帮助 (F1)"}));
    EXPECT_EQ(captions(rig.window.menu(2)), (QStringList{"点燃酒精灯", "熄灭酒精灯"}));
    // An action that is not checkable ignores setChecked, so the item could not show its state
    // without this.
    EXPECT_TRUE(rig.window.menu(1).actions()[0]->isCheckable());
}

// The menus speak the scene's language as they open.
TEST(MainWindowQt, MenusOpenInTheScenesLanguage) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    rig.window.form.N12Visible = rig.window.form.propertyVisible = true;
    struct Case {
        Language language;
        QStringList general, lamp;
    };
    const Case cases[] = {
        {Language::English,
         {"Static/Dynamic", "Pour liquid", "Properties", "-", "Exit", "-", "Fit to window (F2)", "Restart (F5)",
          "Full screen (F11)", "Help (F1)"},
         {"Light the lamp", "Put out the lamp"}},
        {Language::Chinese,
         {"静态/动态", "倾倒液体", "属性", "-", "退出", "-", "适合窗口 (F2)", "重新开始 (F5)", "全屏 (F11)", "帮助 (F1)"},
         {"点燃酒精灯", "熄灭酒精灯"}},
    };
    // Both languages run on the same window, so the second pass proves the captions are set again
    // at each opening and not just at the first.
    for (const Case& c : cases) {
        rig.window.form.scene.language = c.language;
        for (int which : {1, 2}) {
            QMenu& menu = rig.window.menu(which);
            QStringList seen;
            // The captions are read while the menu is open, because opening is what puts them into
            // the scene's language.
            QTimer::singleShot(0, &menu, [&] {
                seen = captions(menu);
                menu.close();
            });
            rig.window.popup_menu(which, 10, 10);
            EXPECT_EQ(seen, which == 1 ? c.general : c.lamp);
        }
    }
}

// One row of form state: selKind goes to the scene, checked to N4Checked, pour to N12Visible and
// property to propertyVisible.
struct MenuState {
    int selKind;
    bool checked, pour, property;
};

class PopupMenu1 : public ::testing::TestWithParam<MenuState> {};

// What the menu shows while it is open follows the window's item state.
TEST_P(PopupMenu1, ShowsTheItemStateOfTheForm) {
    const MenuState& m = GetParam();
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    TForm1& f = rig.window.form;
    f.scene.selKind = m.selKind;
    f.N4Checked = m.checked;
    f.N12Visible = m.pour;
    f.propertyVisible = m.property;
    QMenu& menu = rig.window.menu(1);
    // Positions count the separators: 0 is the checkable item, 1 pour, 2 properties, 3 a divider
    // and 4 exit. A new item placed before these shifts the indexes used below.
    QList<QAction*> items = menu.actions();
    // All false at first, so if the timer never ran, the check on seen[0] would fail.
    bool seen[4] = {};
    QTimer::singleShot(0, &menu, [&] {
        seen[0] = menu.isVisible();
        seen[1] = items[0]->isChecked();
        seen[2] = items[1]->isVisible();
        seen[3] = items[2]->isVisible();
        menu.close();
    });
    rig.window.popup_menu(1, 10, 10);
    EXPECT_TRUE(seen[0]);
    EXPECT_EQ(seen[1], m.checked);
    EXPECT_EQ(seen[2], m.pour);
    EXPECT_EQ(seen[3], m.property);
    EXPECT_TRUE(items[4]->isVisible());  // "退出" is always there
}

// Each flag appears both on and off across the rows, so an item stuck in one state fails at least
// one of them.
INSTANTIATE_TEST_SUITE_P(States, PopupMenu1,
                         ::testing::Values(MenuState{0, true, false, false},
                                           MenuState{12, false, true, false},
                                           MenuState{4, true, true, false},
                                           MenuState{2301, false, false, true}));

TEST(MainWindowQt, EnteringTheSceneAfterTheStatusBarReArmsTheSimulation) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    Scene& s = rig.window.form.scene;
    // Sends the enter event straight to the widget, so the result does not depend on where the
    // real pointer is.
    auto enter = [](QWidget* w) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(w, &e);
    };
    enter(rig.window.statusBar());
    s.runAllowed = 0;  // a mouse handler held it
    enter(rig.window.view());
    EXPECT_EQ(s.runAllowed, 1);

    // Only a change of hint is heard: entering the scene again from the
    // scene itself changes nothing.
    s.runAllowed = 0;
    enter(rig.window.view());
    EXPECT_EQ(s.runAllowed, 0);
    // Going back to the bar is a change of hint again, so it re-arms the simulation as entering
    // the scene did.
    enter(rig.window.statusBar());
    EXPECT_EQ(s.runAllowed, 1);
}

TEST(MainWindowQt, NoTickStartsWhileABoxOpenedByATickIsOpen) {
    WindowRig rig;
    FakePlatform& platform = rig.platform;
    TestWindow& window = rig.window;
    // A box that, while open, sees the timer fire again.
    int boxes = 0;
    // The nested tick comes with the clock at 1050. If it ran, it would move chartPauseMark from
    // 1000 to 1050, which is what the check below looks for.
    platform.whileBoxOpen = [&](std::string_view) {
        ++boxes;
        platform.now += 50;
        window.tick();
    };
    TForm1& f = window.form;
    f.scene.runAllowed = 1;
    f.timerEnabled = true;
    f.scene.wen_du_card.used = 1;  // a started chart marks every running tick
    f.scene.wen_du_card.startClock = 1;
    platform.now = 1000;
    // The pending message makes the next tick open a box, and so calls whileBoxOpen.
    f.scene.pendingMessages = {"数据有错!"};
    window.tick();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(f.chartPauseMark, 1000);  // the tick inside the box did not run

    platform.now = 2000;
    window.tick();  // once the box is closed, ticks run again
    EXPECT_EQ(f.chartPauseMark, 2000);
}

TEST(MainWindowQt, NoTickBeforeStartUpHasEnabledTheTimer) {
    WindowRig rig;
    FakePlatform& platform = rig.platform;
    TestWindow& window = rig.window;
    window.form.scene.sceneShown = 0;  // before start-up
    window.form.scene.wen_du_card.used = 1;
    window.form.scene.wen_du_card.startClock = 1;
    platform.now = 1000;
    // Everything else a tick needs for marking the chart is set, so the mark staying at 0 comes
    // from timerEnabled alone. The second tick, at the same clock value, then writes 1000.
    window.tick();
    EXPECT_EQ(window.form.chartPauseMark, 0);
    window.form.timerEnabled = true;
    window.tick();
    EXPECT_EQ(window.form.chartPauseMark, 1000);
}

}  // namespace
