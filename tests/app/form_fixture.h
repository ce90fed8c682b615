#pragma once
#include <string>
#include <vector>

#include "app/tform1.h"
#include "tests/support/fake_platform.h"

// Records what the main window asked of the window toolkit.
struct RecordingHost : WindowHost {
    struct Popup {
        int menu, x, y;
    };
    void popup_menu(int menu, int x, int y) override { popups.push_back({menu, x, y}); }
    void show_submarine_dialog() override { ++submarineDialogs; }
    void exit_process(int status) override { exits.push_back(status); }
    void close_window() override { ++closes; }

    std::vector<Popup> popups;
    int submarineDialogs = 0;
    std::vector<int> exits;
    int closes = 0;
};

// A pixel left by earlier drawing shows whether a redraw happened.
constexpr Color kMark = 0x00123456;

// A main window on a fake platform, with a canvas of the given size and the
// state start-up leaves behind (shown, running, timer on) unless told not to.
struct FormRig {
    explicit FormRig(int w = 1024, int h = 700, bool started = true) : form(platform, host) {
        form.FormCreate();
        form.FormResize(w, h);
        if (started) {
            form.scene.sceneShown = 1;
            form.scene.runAllowed = 1;
            form.timerEnabled = true;
        }
        form.tempDir = "sounds";
    }
    FakePlatform platform;
    RecordingHost host;
    TForm1 form;
};
