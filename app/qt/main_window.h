#pragma once
#include <QMenu>
#include <QTimer>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "app/tform1.h"

class QAction;
class MainWindow;

// Image1: shows the scene canvas and forwards the mouse in canvas pixels.
class SceneView : public QWidget {
public:
    explicit SceneView(MainWindow& window);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override;

private:
    MainWindow& window_;
    // The canvas made smaller by averaging, for a view smaller than the
    // scene (a smoothed draw would sample and drop one-pixel lines), with
    // the canvas it was made from.
    QImage reduced_;
    std::uint64_t reducedId_ = 0, reducedGeneration_ = 0;
};

// StatusBar1: silver, two sunken panels, never written to.
class StatusPanels : public QWidget {
public:
    static constexpr int kHeight = 22;
    explicit StatusPanels(MainWindow& window);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;

private:
    MainWindow& window_;
};

// Form1 on the desktop: a white window (frameless over the screen, or with a
// title bar: F11) holding the scene view and the status bar, the two popup
// menus and the 50 ms timer. All behaviour is in TForm1; this only forwards
// events and shows the canvas where TForm1::fit puts it.
class MainWindow : public QWidget, public WindowHost {
public:
    explicit MainWindow(Platform& platform);

    TForm1 form;
    SceneView* view() { return view_; }
    StatusPanels* statusBar() { return status_; }
    QMenu& menu(int which) { return which == 1 ? menu1_ : menu2_; }

    // WindowHost
    void popup_menu(int menu, int x, int y) override;
    void show_submarine_dialog() override;
    void exit_process(int status) override;
    void close_window() override;
    void set_title(std::string_view title) override;
    void set_full_screen(bool on) override;
    void view_changed() override;

    // One timer period (TForm1::Tick).
    void tick();
    // Hint text of the control under the pointer; the handler hears changes only.
    void hint(const char* text);
    // After any forwarded event: show queued messages and the canvas.
    void after_event();
    // Asks the scene view to repaint what the canvas changed since the last time.
    void show_changes();

protected:
    // The start-up sequence, run once after the first show.
    virtual void start_up();

    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build_menus();
    // The items' captions, whether they show and their check marks, from the
    // window logic (as a menu opens).
    void show_menu_state();
    void name_window();

    SceneView* view_;
    StatusPanels* status_;
    QMenu menu1_;
    QMenu menu2_;
    QTimer timer_;
    bool shownOnce_ = false;
};
