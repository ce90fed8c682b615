#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fixtures.h"

// Records what the main window asked of the window toolkit.
struct RecordingHost : WindowHost {
    struct Popup {
        int menu, x, y;
        bool operator==(const Popup&) const = default;
    };
    void popup_menu(int menu, int x, int y) override { popups.push_back({menu, x, y}); }
    void show_submarine_dialog() override {
        ++submarineDialogs;
        dialogRunAllowed.push_back(scene ? scene->runAllowed : -1);
    }
    void exit_process(int status) override { exits.push_back(status); }
    void close_window() override { ++closes; }
    void set_title(std::string_view t) override { titles.emplace_back(t); }
    void set_full_screen(bool on) override { fullScreens.push_back(on); }
    void view_changed() override { ++viewChanges; }

    const Scene* scene = nullptr;  // the window's, to see it while a dialog is open
    std::vector<Popup> popups;
    int submarineDialogs = 0;
    std::vector<int> dialogRunAllowed;  // runAllowed while each dialog was open
    std::vector<int> exits;
    int closes = 0;
    std::vector<std::string> titles;
    std::vector<bool> fullScreens;
    int viewChanges = 0;
};

// A pixel left by earlier drawing shows whether a redraw happened.
constexpr Color kMark = 0x00123456;

// The main window's logic on a fake platform and a recording host, with a
// canvas of the given size, taken as far as `stage`: just constructed;
// created (FormCreate, FormResize); or started, in the state start-up leaves
// behind (shown, running, timer on). Sounds play from "sounds/".
struct FormRig {
    enum Stage { constructed, created, started };

    explicit FormRig(int w = 1024, int h = 700, Stage stage = started) : form(platform, host) {
        host.scene = &form.scene;
        if (stage == constructed) return;
        form.FormCreate();
        form.FormResize(w, h);
        if (stage == started) {
            form.scene.sceneShown = 1;
            form.scene.runAllowed = 1;
            form.timerEnabled = true;
        }
        form.tempDir = "sounds";
    }

    // A press and a release at one point; a left drag in one move.
    void click(MouseButton b, int x, int y) {
        form.Image1MouseDown(b, x, y);
        form.Image1MouseUp(b, x, y);
    }
    void drag(int x0, int y0, int x1, int y1) {
        form.Image1MouseDown(MouseButton::Left, x0, y0);
        form.Image1MouseMove(x1, y1);
        form.Image1MouseUp(MouseButton::Left, x1, y1);
    }
    void mark() { form.canvas.set_pixel(5, 5, kMark); }
    bool marked() const { return form.canvas.pixel(5, 5) == kMark; }

    FakePlatform platform;
    RecordingHost host;
    TForm1 form;
};
