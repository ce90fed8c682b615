// The submarine settings dialog over the Qt main window: opened by "属性",
// acting while open, with the timer stepping the scene behind it.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include <gtest/gtest.h>

#include "app/qt/submarine_dialog.h"
#include "tests/support/window_rig.h"

namespace {

// The window on screen with the submarine tank at (400, 250), selected.
struct DialogRig : WindowRig {
    // Keeps the result of showing the window in a field, because a fatal gtest assertion cannot be
    // used in a constructor. Each test asserts it before going on.
    DialogRig() : WindowRig(800, 522) {
        shown = show_at_origin();
        Scene& s = window.form.scene;
        s.runAllowed = 1;
        s.dynamicMode = 1;
        QianShuiTingRecord& q = s.QianShuiTing;
        reset_QianShuiTing(q);
        place(q, 400, 250);
        s.selKind = kind::SubmarineTank;
    }

    // Chooses "属性"; `whileOpen` runs with the dialog shown, then the
    // command returns when the dialog has closed.
    void open(std::function<void(TForm8&)> whileOpen) {
        bool ran = false;
        // Queued before the command starts, since that call does not return until the dialog
        // closes. The timer fires inside the dialog's own event loop, which is where the callback
        // can reach it.
        QTimer::singleShot(0, &window, [&] {
            TForm8* d = nullptr;
            // Waits up to 200 times 10 ms, about two seconds, for the dialog to become the active
            // modal widget.
            for (int i = 0; i < 200 && d == nullptr; ++i) {
                d = dynamic_cast<TForm8*>(QApplication::activeModalWidget());
                if (d == nullptr) QTest::qWait(10);
            }
            // Leaves only this lambda on failure. The flag then stays false, and the check after
            // the command reports that the callback never ran.
            ASSERT_NE(d, nullptr);
            ran = true;
            whileOpen(*d);
            // Closes a dialog the callback left open, also when an assertion ended the callback
            // early; otherwise the command would never return and the test would hang.
            if (d->isVisible()) d->reject();
        });
        window.form.PopupMenu_propertyClick();
        EXPECT_TRUE(ran);
    }

    bool shown = false;
};

// In English the captions fit where the Chinese ones stand: the section
// label left of the picture, the two ends of the bar beside it, inside the
// dialog.
TEST(SubmarineDialogWidget, EnglishCaptionsFitTheirPlaces) {
    DialogRig r;
    ASSERT_TRUE(r.shown);
    // Set before opening, so the dialog comes up with the English captions.
    r.window.form.scene.language = Language::English;
    r.open([&](TForm8& d) {
        EXPECT_EQ(d.windowTitle(), QString("Submarine settings"));
        EXPECT_EQ(d.Label1->text(), QString("Cross-section:"));
        EXPECT_EQ(d.Label2->text(), QString("Fill"));
        EXPECT_EQ(d.Label3->text(), QString("Empty"));
        EXPECT_EQ(d.BitBtn1->text(), QString("OK"));
        EXPECT_EQ(d.BitBtn2->text(), QString("Cancel"));
        // QRect::right() is the last column inside the rectangle, so these checks allow widgets
        // that touch but not captions running more than a column into their neighbour.
        EXPECT_LE(d.Label1->geometry().right(), d.Image1->geometry().left());
        EXPECT_LE(d.Label2->geometry().right(), d.TrackBar1->geometry().left());
        EXPECT_GE(d.Label3->geometry().left(), d.TrackBar1->geometry().right());
        EXPECT_LE(d.Label3->geometry().right(), d.width());
        // The caption and its icon share the button, so their widths are added before comparing.
        for (QPushButton* b : {d.BitBtn1, d.BitBtn2})
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + b->iconSize().width(), b->width());
    });
}

TEST(SubmarineDialogWidget, LayoutCaptionsAndFonts) {
    DialogRig r;
    ASSERT_TRUE(r.shown);
    r.open([&](TForm8& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("潜水艇属性设置"));
        EXPECT_EQ(d.size(), QSize(322, 193));
        EXPECT_EQ(d.Label1->text(), QString::fromUtf8("潜水艇剖面示意图："));
        EXPECT_EQ(d.Label1->pos(), QPoint(4, 36));
        EXPECT_EQ(d.Label2->text(), QString::fromUtf8("吸水"));
        EXPECT_EQ(d.Label2->pos(), QPoint(40, 104));
        EXPECT_EQ(d.Label3->text(), QString::fromUtf8("排水"));
        EXPECT_EQ(d.Label3->pos(), QPoint(260, 104));
        for (QLabel* l : {d.Label1, d.Label2, d.Label3}) {
            EXPECT_EQ(l->font().pixelSize(), 14);
            EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        }
        EXPECT_EQ(d.Image1->geometry(), QRect(124, 8, 73, 74));
        // Spans columns -100 to -28, so this image lies wholly outside the dialog's visible area.
        EXPECT_EQ(d.Image2->geometry(), QRect(-100, 8, 73, 74));
        EXPECT_EQ(d.Bevel1->geometry().top(), 140);
        EXPECT_EQ(d.Bevel1->geometry().width(), 321);
        EXPECT_EQ(d.TrackBar1->geometry(), QRect(68, 100, 189, 33));
        EXPECT_EQ(d.TrackBar1->orientation(), Qt::Horizontal);
        EXPECT_EQ(d.TrackBar1->minimum(), 0);
        EXPECT_EQ(d.TrackBar1->maximum(), 28);
        EXPECT_EQ(d.TrackBar1->tickInterval(), 1);
        EXPECT_EQ(d.TrackBar1->tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(d.BitBtn1->text(), QString::fromUtf8("确定"));
        EXPECT_EQ(d.BitBtn1->geometry(), QRect(76, 160, 75, 25));
        EXPECT_EQ(d.BitBtn2->text(), QString::fromUtf8("取消"));
        EXPECT_EQ(d.BitBtn2->geometry(), QRect(168, 160, 75, 25));
        for (QPushButton* b : {d.BitBtn1, d.BitBtn2}) {
            EXPECT_EQ(b->font().pixelSize(), 15);
            EXPECT_FALSE(b->icon().isNull());
        }
        // Saves a screenshot only when the environment variable names a directory; a normal run
        // writes nothing.
        if (const char* dir = std::getenv("LAB_SHOTS")) d.grab().save(QString::fromUtf8(dir) + "/submarine_dialog.png");
    });
}

TEST(SubmarineDialogWidget, OpensAtTheBallastAndShowsItsWater) {
    DialogRig r;
    ASSERT_TRUE(r.shown);
    r.s().QianShuiTing.ballast = 10;
    r.open([&](TForm8& d) {
        // The bar runs opposite to the ballast: its position is 28 minus the ballast, so 10 gives
        // 18, and the left end means full tanks.
        EXPECT_EQ(d.TrackBar1->value(), 18);
        // The water rectangle is 19 rows high: it shows through the tanks
        // from row 74 - 19 = 55 down.
        const QImage img = d.Image1->pixmap().toImage();
        // Fatal, so the pixel scan below is not run on a picture of another size.
        ASSERT_EQ(img.size(), QSize(73, 74));
        int top = -1;
        for (int y = 0; y < img.height() && top < 0; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (QColor(img.pixel(x, y)) == QColor(130, 188, 213)) {
                    // The break leaves only the inner loop; the outer one ends because top is no
                    // longer negative. The result is the highest row with water colour.
                    top = y;
                    break;
                }
        EXPECT_EQ(top, 55);
    });
    // Setting the bar's starting position and closing without a change must not alter the ballast.
    EXPECT_FLOAT_EQ(r.s().QianShuiTing.ballast, 10);
}

TEST(SubmarineDialogWidget, TrackBarChangesTheBallastWhileTheTimerKeepsStepping) {
    DialogRig r;
    ASSERT_TRUE(r.shown);
    // Switched off first, so finding it on inside the callback proves that opening the dialog
    // enabled it.
    r.window.form.timerEnabled = false;
    int depthWhenMoved = 0, depthLater = 0;
    r.open([&](TForm8& d) {
        // Activation lets the scene run behind the dialog.
        EXPECT_TRUE(r.window.form.timerEnabled);
        EXPECT_EQ(r.s().runAllowed, 1);
        d.TrackBar1->setValue(0);  // "吸水" end: full tanks
        EXPECT_FLOAT_EQ(r.s().QianShuiTing.ballast, 28);
        depthWhenMoved = r.s().QianShuiTing.subDy;
        // qWait keeps processing events, so the scene's timer can fire; a plain sleep would block
        // it and the depth would not change.
        QTest::qWait(400);
        depthLater = r.s().QianShuiTing.subDy;
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);  // "取消"
        EXPECT_FALSE(d.isVisible());
    });
    // Several ticks ran while the dialog was open, 2 px each.
    EXPECT_GE(depthLater - depthWhenMoved, 6);
    // Each tick sinks the boat by 2 px, so the difference must be even; the minimum of 6 asks for
    // at least three ticks.
    EXPECT_EQ((depthLater - depthWhenMoved) % 2, 0);
    // Cancelling kept the new ballast; the scene runs again.
    EXPECT_FLOAT_EQ(r.s().QianShuiTing.ballast, 28);
    EXPECT_EQ(r.s().runAllowed, 1);
}

TEST(SubmarineDialogWidget, OkClosesAndKeepsTheValue) {
    DialogRig r;
    ASSERT_TRUE(r.shown);
    // Position 11 stands for a ballast of 28 - 11 = 17. The change is made while the bar moves,
    // and the OK button has only to close the dialog and leave it in place.
    r.open([&](TForm8& d) {
        d.TrackBar1->setValue(11);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);  // "确定"
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.logic.has_overlay());
    });
    EXPECT_FLOAT_EQ(r.s().QianShuiTing.ballast, 17);
}

// Visibility is worked out from the selection each time the menu pops up. The beaker comes second
// to show that the entry is hidden again rather than left over from the submarine.
TEST(SubmarineDialogWidget, RightClickMenuOffersPropertiesOverTheTank) {
    DialogRig r;
    ASSERT_TRUE(r.shown);
    r.s().selKind = kind::Submarine;
    r.window.form.PopupMenu1Popup();
    EXPECT_TRUE(r.window.form.propertyVisible);
    r.s().selKind = kind::Beaker;
    r.window.form.PopupMenu1Popup();
    EXPECT_FALSE(r.window.form.propertyVisible);
}

}  // namespace
