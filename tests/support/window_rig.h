#pragma once
#include <QtTest/QTest>
#include <vector>

#include "app/qt/main_window.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fixtures.h"

// The Qt window without the parts that leave the test: start-up (which reads
// the payload of the running program) is only counted, and ending the
// process is recorded.
struct TestWindow : MainWindow {
    using MainWindow::MainWindow;
    void start_up() override { ++startUps; }
    void exit_process(int status) override { exits.push_back(status); }
    int startUps = 0;
    std::vector<int> exits;
};

// The Qt window on a fake platform at the given size, its scene marked
// shown, not yet on screen.
struct WindowRig {
    explicit WindowRig(int w = 320, int h = 240) : window(platform) {
        window.resize(w, h);
        window.form.scene.sceneShown = 1;
    }
    // Puts the window at the screen's top-left corner and shows it; false
    // when it never became exposed.
    bool show_at_origin() {
        window.move(0, 0);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    Scene& s() { return window.form.scene; }
    QWidget* view() { return window.view(); }

    FakePlatform platform;
    TestWindow window;
};
