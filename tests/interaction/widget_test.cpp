// Real pointer events over the scene view of the Qt window.
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app/qt/main_window.h"
#include "tests/support/fake_platform.h"

namespace {

// The window without start-up (it reads the running program's payload) and
// without ending the process.
struct TestWindow : MainWindow {
    using MainWindow::MainWindow;
    void start_up() override {}
    void exit_process(int status) override { exits.push_back(status); }
    std::vector<int> exits;
};

struct WindowRig {
    WindowRig() : window(platform) {
        window.move(0, 0);
        window.resize(640, 502);  // a 640 x 480 scene above the status bar
        window.form.scene.sceneShown = 1;
        window.form.scene.runAllowed = 1;
        window.show();
        shown = QTest::qWaitForWindowExposed(&window);
    }
    Scene& s() { return window.form.scene; }
    QWidget* view() { return window.view(); }

    // Beaker 0 at (300, 250) holding stone 0.
    void beaker_with_stone() {
        auto& b = s().ShaoBei[0];
        b.state = 1;
        b.x = 300;
        b.y = 250;
        b.contentKind = kind::StoneBlock;
        b.contentIndex = 0;
        auto& st = s().ShiKuai[0];
        st.used = 1;
        st.x = 300;
        st.y = 270;
        st.containerKind = kind::Beaker;
        st.containerIndex = 0;
    }

    // Opens the menu by a right click at p; `whileOpen` runs while it is shown.
    template <class Fn>
    void right_click(QPoint p, int menu, Fn whileOpen) {
        QMenu& m = window.menu(menu);
        opened = false;
        QTimer::singleShot(0, &m, [&, whileOpen] {
            opened = m.isVisible();
            whileOpen(m);
            m.close();
        });
        QTest::mouseClick(view(), Qt::RightButton, {}, p);
        QCoreApplication::processEvents();  // posted menu commands
    }

    FakePlatform platform;
    TestWindow window;
    bool shown = false;
    bool opened = false;
};

QStringList visible_items(QMenu& m) {
    QStringList out;
    for (QAction* a : m.actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(InteractionWidgets, PressMoveReleaseMovesABeakerAndItsStone) {
    WindowRig rig;
    ASSERT_TRUE(rig.shown);
    rig.beaker_with_stone();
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

TEST(InteractionWidgets, RightClickShowsTheItemsOfTheSelection) {
    WindowRig rig;
    ASSERT_TRUE(rig.shown);
    rig.beaker_with_stone();
    auto& t = rig.s().QianShuiTing;
    t.used = 1;
    t.x = 300;
    t.y = 130;  // tank 129..472 x 17..243, above the beaker
    auto& lamp = rig.s().JiuJingDeng[0];
    lamp.state = 1;
    lamp.x = 550;
    lamp.y = 400;

    QStringList items;
    auto record = [&](QMenu& m) { items = visible_items(m); };
    rig.right_click(QPoint(300, 300), 1, record);  // the beaker
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(items, (QStringList{"静态/动态", "倾倒液体", "-", "退出"}));

    rig.right_click(QPoint(200, 100), 1, record);  // the tank
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(rig.s().selKind, kind::SubmarineTank);
    EXPECT_EQ(items, (QStringList{"静态/动态", "属性", "-", "退出"}));

    rig.right_click(QPoint(20, 460), 1, record);  // empty canvas
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(rig.s().selKind, 0);
    EXPECT_EQ(items, (QStringList{"静态/动态", "-", "退出"}));

    rig.right_click(QPoint(550, 400), 2, record);  // the lamp
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(items, (QStringList{"点燃酒精灯", "熄灭酒精灯"}));
}

TEST(InteractionWidgets, PouringFromABeakerWithAStoneIsRefused) {
    WindowRig rig;
    ASSERT_TRUE(rig.shown);
    rig.beaker_with_stone();
    rig.right_click(QPoint(300, 300), 1, [](QMenu& m) {
        for (QAction* a : m.actions())
            if (a->text() == QStringLiteral("倾倒液体")) a->trigger();
    });
    EXPECT_TRUE(rig.opened);
    EXPECT_EQ(rig.platform.messages, (std::vector<std::string>{"烧杯中有其它物体时,不能倾倒液体。"}));
    EXPECT_EQ(rig.s().ShaoBei[0].state, 1);

    // Emptied, the same command tilts it.
    rig.s().ShaoBei[0].contentKind = 0;
    rig.s().ShiKuai[0].containerKind = 0;
    rig.right_click(QPoint(300, 300), 1, [](QMenu& m) {
        for (QAction* a : m.actions())
            if (a->text() == QStringLiteral("倾倒液体")) a->trigger();
    });
    EXPECT_EQ(rig.s().ShaoBei[0].state, 2);
    EXPECT_EQ(rig.platform.messages.size(), 1u);
}

}  // namespace
