// The Qt window showing every sample experiment and its English twin
// fitted to screens from 800 x 600 to 3840 x 2160: the screenshot holds the
// whole scene, scaled with its aspect kept and centred on white; and the
// window's keys and menus reach the window logic. The screenshots are kept
// in the build folder (fit-shots/) to be looked at.
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/window_rig.h"
#include "tests/support/sample_player.h"
#include "tools/labkit/render.h"

namespace {

// The window with a sample experiment's player, started as the player
// starts (the window shown, then the start-up at its view's size).
struct SampleWindow {
    SampleWindow(const char* name, int w, int h) : rig(w, h), player(name) {
        if (player.path.empty()) return;
        rig.window.form.exePath = player.path;
        rig.window.form.scene.sceneShown = 0;
        shown = rig.show_at_origin();
        QCoreApplication::processEvents();
        rig.window.form.StartUp();
        rig.window.after_event();
        QCoreApplication::processEvents();
    }
    QImage shot() { return rig.view()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    WindowRig rig;
    SamplePlayer player;
    bool shown = false;
};

void keep(const QImage& img, const std::string& name) {
    QDir().mkpath(LAB_SHOT_DIR);
    img.save(QString::fromStdString(std::string(LAB_SHOT_DIR) + "/" + name + ".png"));
}

// The samples, then their English twins ("en/NAME"), each as SampleWindow
// takes it.
std::vector<std::string> sample_names() {
    const std::string root = std::string(LAB_SOURCE_DIR) + "/experiments";
    std::vector<std::string> names;
    for (const QString& f : QDir(QString::fromStdString(root)).entryList({"*.json"}, QDir::Files))
        names.push_back(f.chopped(5).toStdString());
    for (const QString& f : QDir(QString::fromStdString(root + "/en")).entryList({"*.json"}, QDir::Files))
        names.push_back("en/" + f.chopped(5).toStdString());
    return names;
}

// A shot's file name for a sample: "en/lever" gives "en-lever".
std::string shot_name(std::string scene) {
    std::replace(scene.begin(), scene.end(), '/', '-');
    return scene;
}

TEST(FitWindow, TheScreenshotShowsTheWholeSceneOnEveryScreen) {
    ASSERT_GT(sample_names().size(), 1u);
    struct Screen {
        int w, h;
    };
    for (const std::string& scene : sample_names()) {
        for (Screen s : {Screen{800, 600}, Screen{1280, 800}, Screen{1920, 1080}, Screen{3840, 2160}}) {
            SCOPED_TRACE(scene + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            SampleWindow win(scene.c_str(), s.w, s.h);
            ASSERT_TRUE(win.shown);
            const TForm1& f = win.rig.window.form;
            const QImage img = win.shot();
            keep(img, shot_name(scene) + "-" + std::to_string(s.w) + "x" + std::to_string(s.h));
            const int vw = img.width(), vh = img.height();
            ASSERT_EQ(vh, s.h - StatusPanels::kHeight);
            // The scene's own size, whole, scaled to touch two sides of the
            // view with its aspect kept, centred.
            const int cw = f.canvas.width(), ch = f.canvas.height();
            ASSERT_TRUE(f.sceneSize);
            EXPECT_EQ(cw, f.sceneSize->width);
            const double scale = std::min(double(vw) / cw, double(vh) / ch);
            EXPECT_NEAR(f.fit.width, cw * scale, 1.0);
            EXPECT_NEAR(f.fit.height, ch * scale, 1.0);
            EXPECT_NEAR(f.fit.left, (vw - cw * scale) / 2, 1.0);
            EXPECT_NEAR(f.fit.top, (vh - ch * scale) / 2, 1.0);
            // Outside the scene the view is white.
            for (QPoint p : {QPoint(0, 0), QPoint(vw - 1, vh - 1)}) {
                if (!QRect(f.fit.left, f.fit.top, f.fit.width, f.fit.height).contains(p)) {
                    EXPECT_EQ(img.pixel(p) & 0xFFFFFF, 0xFFFFFFu);
                }
            }
            // Inside, the canvas: over a grid of 32 x 24 cells, each cell of
            // the shot has the mean colour of the canvas cell it shows (the
            // smoothing moves colours within a cell, not across the scene).
            const double sx = double(f.fit.width) / cw, sy = double(f.fit.height) / ch;
            double worst = 0;
            long nonWhite = 0;
            for (int gy = 0; gy < 24; ++gy)
                for (int gx = 0; gx < 32; ++gx) {
                    const int x0 = cw * gx / 32, x1 = cw * (gx + 1) / 32, y0 = ch * gy / 24, y1 = ch * (gy + 1) / 24;
                    double canvasSum[3] = {0, 0, 0}, shotSum[3] = {0, 0, 0};
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            const Color c = f.canvas.pixel(x, y);
                            canvasSum[0] += color::red(c);
                            canvasSum[1] += color::green(c);
                            canvasSum[2] += color::blue(c);
                            nonWhite += (c & 0xFFFFFF) != 0xFFFFFF;
                        }
                    const int vx0 = f.fit.left + int(std::lround(x0 * sx)), vx1 = f.fit.left + int(std::lround(x1 * sx));
                    const int vy0 = f.fit.top + int(std::lround(y0 * sy)), vy1 = f.fit.top + int(std::lround(y1 * sy));
                    for (int y = vy0; y < vy1; ++y)
                        for (int x = vx0; x < vx1; ++x) {
                            const QRgb q = img.pixel(x, y);
                            shotSum[0] += qRed(q);
                            shotSum[1] += qGreen(q);
                            shotSum[2] += qBlue(q);
                        }
                    const double n = double(x1 - x0) * (y1 - y0), m = double(vx1 - vx0) * (vy1 - vy0);
                    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(canvasSum[k] / n - shotSum[k] / m));
                }
            EXPECT_LT(worst, 12.0);
            EXPECT_GT(nonWhite, cw * ch / 50);
        }
    }
}

TEST(FitWindow, F2ShowsTheSceneAtOneToOneFromTheTopLeftCorner) {
    SampleWindow win("boiling-water", 1920, 1080);
    ASSERT_TRUE(win.shown);
    TForm1& f = win.rig.window.form;
    ASSERT_EQ(f.canvas.width(), 1024);
    QTest::keyClick(&win.rig.window, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.fitToView);
    EXPECT_EQ(f.canvas.width(), 1920);
    EXPECT_EQ(f.fit.left, 0);
    const QImage img = win.shot();
    keep(img, "boiling-water-1920x1080-1to1");
    // Pixel for pixel as the canvas holds it.
    for (QPoint p : {QPoint(300, 300), QPoint(888, 90), QPoint(1900, 1000)}) {
        const Color c = f.canvas.pixel(p.x(), p.y());
        EXPECT_EQ(img.pixel(p) & 0xFFFFFF, (std::uint32_t(color::red(c)) << 16) | (color::green(c) << 8) | color::blue(c));
    }
    QTest::keyClick(&win.rig.window, Qt::Key_F1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.helpShown);
    keep(win.shot(), "boiling-water-1920x1080-help");
}

TEST(FitWindow, TheHelpIsReadableOnTheSmallestAndTheLargestScreen) {
    struct Case {
        const char* scene;
        int w, h;
    };
    for (Case c : {Case{"heavy", 800, 600}, Case{"lever", 3840, 2160}}) {
        SCOPED_TRACE(c.scene);
        SampleWindow win(c.scene, c.w, c.h);
        ASSERT_TRUE(win.shown);
        const QImage before = win.shot();
        QTest::keyClick(&win.rig.window, Qt::Key_F1);
        QCoreApplication::processEvents();
        const QImage help = win.shot();
        keep(help, std::string(c.scene) + "-" + std::to_string(c.w) + "x" + std::to_string(c.h) + "-help");
        // The panel's rows of changed pixels: most of the text's height on
        // the screen, within the view.
        int top = help.height(), bottom = 0;
        for (int y = 0; y < help.height(); ++y)
            for (int x = 0; x < help.width(); x += 2)
                if (help.pixel(x, y) != before.pixel(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    break;
                }
        EXPECT_GT(bottom - top, help.height() / 3);
        EXPECT_LT(bottom - top, help.height());
    }
}

TEST(FitWindow, TheSubmarineDialogOpensBesideItsTank) {
    SampleWindow win("submarine", 800, 600);
    ASSERT_TRUE(win.shown);
    TForm1& f = win.rig.window.form;
    f.scene.selKind = kind::SubmarineTank;
    const Rect tank = f.submarine_view_rect();
    const QRect tankOnScreen(win.rig.view()->mapToGlobal(QPoint(tank.left, tank.top)),
                             QSize(tank.right - tank.left, tank.bottom - tank.top));
    QRect dialog;
    QTimer::singleShot(0, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            dialog = d->frameGeometry();
            d->close();
        }
    });
    f.PopupMenu_propertyClick();
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_FALSE(dialog.intersects(tankOnScreen)) << dialog.x() << "," << dialog.y() << " over the tank at "
                                                  << tankOnScreen.x() << "," << tankOnScreen.y();
    const QRect screen = win.rig.window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog)) << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
                                         << dialog.height();
}

TEST(FitWindow, KeysReachTheWindowLogic) {
    SampleWindow win("boiling-water", 1024, 722);
    ASSERT_TRUE(win.shown);
    TForm1& f = win.rig.window.form;
    const int mode = f.scene.dynamicMode;
    QTest::keyClick(&win.rig.window, Qt::Key_Space);
    EXPECT_NE(f.scene.dynamicMode, mode);
    QTest::keyClick(&win.rig.window, Qt::Key_F1);
    EXPECT_TRUE(f.helpShown);
    QTest::keyClick(&win.rig.window, Qt::Key_Escape);
    EXPECT_FALSE(f.helpShown);
    f.scene.ShaoBei[0].x += 50;
    QTest::keyClick(&win.rig.window, Qt::Key_F5);
    EXPECT_EQ(f.scene.dynamicMode, mode);
    EXPECT_EQ(win.rig.window.windowTitle().toStdString(), "观察水的沸腾");
    QTest::keyClick(&win.rig.window, Qt::Key_F11);
    EXPECT_FALSE(win.rig.window.windowFlags() & Qt::FramelessWindowHint);
    QTest::keyClick(&win.rig.window, Qt::Key_F11);
    EXPECT_TRUE(win.rig.window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(win.rig.window.exits.empty());
    QTest::keyClick(&win.rig.window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(win.rig.window.exits, std::vector<int>{1});
}

TEST(FitWindow, AHighlightedMenuItemLetsTheTicksRunWhileTheMenuIsOpen) {
    SampleWindow win("boiling-water", 1024, 722);
    ASSERT_TRUE(win.shown);
    TForm1& f = win.rig.window.form;
    f.scene.dynamicMode = 1;
    QMenu& menu = win.rig.window.menu(1);
    int heldWhileOpen = -1, runWhileOpen = -1;
    QTimer::singleShot(0, &menu, [&] {
        heldWhileOpen = f.scene.runAllowed;
        menu.setActiveAction(menu.actions().front());
        runWhileOpen = f.scene.runAllowed;
        menu.close();
    });
    // An empty place of the scene: the general menu.
    QTest::mouseClick(win.rig.view(), Qt::RightButton, {}, QPoint(20, 680));
    EXPECT_EQ(heldWhileOpen, 0);
    EXPECT_EQ(runWhileOpen, 1);
}


// Every sample and its English twin on every screen, a while into the run
// with its lamps lit, then with the help over it and, for the submarine,
// with its dialog open beside the tank (the dialog's own pixels put on a
// picture of the screen where it opened): the shots that a pupil would see,
// kept to be looked at. The help and the dialog stay within the screen.
TEST(FitWindow, EverySampleAndTwinMidRunWithItsHelpAndDialog) {
    struct Screen {
        int w, h;
    };
    for (const std::string& scene : sample_names()) {
        const std::string shotName = shot_name(scene);
        for (Screen s : {Screen{800, 600}, Screen{1280, 800}, Screen{1920, 1080}, Screen{3840, 2160}}) {
            const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
            SCOPED_TRACE(scene + " " + size);
            SampleWindow win(scene.c_str(), s.w, s.h);
            ASSERT_TRUE(win.shown);
            TForm1& f = win.rig.window.form;
            for (int i = 0; i < kScanSlots && used(f.scene.JiuJingDeng[i]); ++i) {
                f.scene.selKind = kind::Lamp;
                f.scene.selIndex = i;
                f.N1Click();
            }
            f.scene.selKind = kind::None;
            for (int t = 0; t < LAB_SHOT_TICKS; ++t) {
                win.rig.platform.now += 50;
                f.Timer1Timer();
            }
            win.rig.window.after_event();
            QCoreApplication::processEvents();
            keep(win.shot(), "run-" + shotName + "-" + size);
            QTest::keyClick(&win.rig.window, Qt::Key_F1);
            QCoreApplication::processEvents();
            EXPECT_TRUE(f.helpShown);
            keep(win.shot(), "help-" + shotName + "-" + size);
            QTest::keyClick(&win.rig.window, Qt::Key_Escape);
            QCoreApplication::processEvents();
            if (f.scene.QianShuiTing.used != 1) continue;
            f.scene.selKind = kind::SubmarineTank;
            QImage screen(s.w, s.h, QImage::Format_RGB32);
            QRect dialog;
            QTimer::singleShot(0, [&] {
                if (QWidget* d = QApplication::activeModalWidget()) {
                    dialog = d->frameGeometry();
                    screen.fill(Qt::darkGray);
                    QPainter p(&screen);
                    p.drawImage(win.rig.view()->mapToGlobal(QPoint(0, 0)), win.shot());
                    p.fillRect(dialog, QColor(90, 90, 90));
                    p.drawImage(d->geometry().topLeft(), d->grab().toImage());
                    d->close();
                }
            });
            f.PopupMenu_propertyClick();
            ASSERT_FALSE(dialog.isEmpty());
            EXPECT_TRUE(QRect(0, 0, s.w, s.h).contains(dialog));
            keep(screen, "dialog-" + shotName + "-" + size);
        }
    }
}

}  // namespace
