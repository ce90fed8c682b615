// Real pointer events over the scene view of the Qt window.
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/support/window_rig.h"

namespace {

// A 640 x 480 scene above the status bar, running, on screen.
struct SceneWindow : WindowRig {
    SceneWindow() : WindowRig(640, 502) {
        // Starts at 1 so that a press clearing it and a release restoring it can both be seen.
        s().runAllowed = 1;
        shown = show_at_origin();
    }

    // Beaker 0 at (300, 250) holding stone 0.
    void beaker_with_stone() {
        place(s().ShaoBei[0], 300, 250);
        // The stone sits 20 below the beaker's centre, a distance that a drag must keep.
        place(s().ShiKuai[0], 300, 270);
        link(s(), kind::StoneBlock, 0, kind::Beaker, 0);
    }

    // Opens the menu by a right click at p; `whileOpen` runs while it is shown.
    template <class Fn>
    void right_click(QPoint p, int menu, Fn whileOpen) {
        QMenu& m = window.menu(menu);
        // Cleared on each call, so a menu shown by an earlier click cannot pass for this one.
        opened = false;
        // Queued before the click because opening the menu may hold up the click until it closes;
        // the timer then fires from the menu's own event loop. It captures locals by reference, so
        // it has to run before this function returns.
        QTimer::singleShot(0, &m, [&, whileOpen] {
            opened = m.isVisible();
            whileOpen(m);
            m.close();
        });
        QTest::mouseClick(view(), Qt::RightButton, {}, p);
        QCoreApplication::processEvents();  // posted menu commands
    }

    bool shown = false;
    bool opened = false;
};

// Hidden actions are skipped, so the list holds what the user would see; a separator becomes "-".
QStringList visible_items(QMenu& m) {
    QStringList out;
    for (QAction* a : m.actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(InteractionWidgets, PressMoveReleaseMovesABeakerAndItsStone) {
    SceneWindow rig;
    ASSERT_TRUE(rig.shown);
    rig.beaker_with_stone();
    // Grabs the beaker 10 right of and 10 above its centre. The release at (390, 300) less that
    // offset gives (380, 310), and the stone moves by the same (80, 60), from (300, 270) to (380,
    // 330).
    QTest::mousePress(rig.view(), Qt::LeftButton, {}, QPoint(310, 240));
    EXPECT_EQ(rig.s().selKind, kind::Beaker);
    EXPECT_EQ(rig.s().runAllowed, 0);
    QTest::mouseMove(rig.view(), QPoint(340, 260));
    QTest::mouseMove(rig.view(), QPoint(390, 300));
    QTest::mouseRelease(rig.view(), Qt::LeftButton, {}, QPoint(390, 300));
    EXPECT_EQ(rig.s().ShaoBei[0].x, 380);
    EXPECT_EQ(rig.s().ShaoBei[0].y, 310);
    EXPECT_EQ(rig.s().ShiKuai[0].x, 380.0f);
    EXPECT_EQ(rig.s().ShiKuai[0].y, 330.0f);
    EXPECT_EQ(rig.s().ShiKuai[0].containerKind, kind::Beaker);
    EXPECT_EQ(rig.s().mouseDown, 0);
    EXPECT_EQ(rig.s().runAllowed, 1);
}

// The window's own items, after the experiment's behind a separator.
const QStringList kWindowItems{"-", "适合窗口 (F2)", "重新开始 (F5)", "全屏 (F11)", "帮助 (F1)"};

TEST(InteractionWidgets, RightClickShowsTheItemsOfTheSelection) {
    SceneWindow rig;
    ASSERT_TRUE(rig.shown);
    rig.beaker_with_stone();
    place(rig.s().QianShuiTing, 300, 130);  // tank 129..472 x 17..243, above the beaker
    place(rig.s().JiuJingDeng[0], 550, 400);

    QStringList items;
    // Copies the texts while the menu is open, since the next click may change which items are
    // visible.
    auto record = [&](QMenu& m) { items = visible_items(m); };
    // The stone's frame ends at y 296 and the beaker's at 308, so y 300 lies on the beaker below
    // its stone.
    rig.right_click(QPoint(300, 300), 1, record);  // the beaker
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(items, (QStringList{"静态/动态", "倾倒液体", "-", "退出"} + kWindowItems));

    rig.right_click(QPoint(200, 100), 1, record);  // the tank
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(rig.s().selKind, kind::SubmarineTank);
    EXPECT_EQ(items, (QStringList{"静态/动态", "属性", "-", "退出"} + kWindowItems));

    rig.right_click(QPoint(20, 460), 1, record);  // empty canvas
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(rig.s().selKind, 0);
    EXPECT_EQ(items, (QStringList{"静态/动态", "-", "退出"} + kWindowItems));

    // The lamp opens menu 2, which carries neither the exit item nor the window's own items.
    rig.right_click(QPoint(550, 400), 2, record);  // the lamp
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(items, (QStringList{"点燃酒精灯", "熄灭酒精灯"}));
}

TEST(InteractionWidgets, PouringFromABeakerWithAStoneIsRefused) {
    SceneWindow rig;
    ASSERT_TRUE(rig.shown);
    rig.beaker_with_stone();
    // The item is found by its text, so a renamed item would trigger nothing and the message check
    // would fail.
    rig.right_click(QPoint(300, 300), 1, [](QMenu& m) {
        for (QAction* a : m.actions())
            if (a->text() == QStringLiteral("倾倒液体")) a->trigger();
    });
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(rig.platform.messages, (std::vector<std::string>{"烧杯中有其它物体时,不能倾倒液体。"}));
    EXPECT_EQ(rig.s().ShaoBei[0].state, 1);

    // Emptied, the same command tilts it.
    rig.s().ShaoBei[0].contentKind = 0;
    // The link is stored on both records, so both ends are cleared to empty the beaker.
    rig.s().ShiKuai[0].containerKind = 0;
    rig.right_click(QPoint(300, 300), 1, [](QMenu& m) {
        for (QAction* a : m.actions())
            if (a->text() == QStringLiteral("倾倒液体")) a->trigger();
    });
    EXPECT_EQ(rig.s().ShaoBei[0].state, 2);
    // Still the one message from the refusal: the second pour raised none.
    EXPECT_EQ(rig.platform.messages.size(), 1u);
}

}  // namespace
