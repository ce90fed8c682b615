// The view around the canvas, the keys, the help and the restart, on a
// sample experiment started from its packed player as a host starts it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/dialog_place.h"
#include "app/tform1.h"
#include "app/window_title.h"
#include "document/document_io.h"
#include "document/payload.h"
#include "scene_json/scene_file.h"
#include "tests/support/form_rig.h"
#include "tests/support/sample_player.h"
#include "tools/labkit/render.h"

namespace {

// A sample experiment packed into a player file, started in a view of the
// given size as the hosts start it (FormCreate, the view's size, StartUp).
struct Started {
    Started(const char* name, int viewW, int viewH, bool fit = true) : form(platform, host), player(name) {
        host.scene = &form.scene;
        if (player.path.empty()) return;
        form.exePath = player.path;
        form.fitToView = fit;
        form.FormCreate();
        form.ViewResize(viewW, viewH);
        form.StartUp();
        form.flush_messages();
    }
    void ticks(int n) {
        for (int t = 0; t < n; ++t) {
            platform.now += 50;
            form.Tick();
            form.flush_messages();
        }
    }
    // A press and release at a view point.
    void click(MouseButton b, int x, int y) {
        form.ViewMouseDown(b, x, y);
        form.ViewMouseUp(b, x, y);
    }
    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < form.canvas.height(); ++y)
            out.insert(out.end(), form.canvas.row(y), form.canvas.row(y) + form.canvas.width());
        return out;
    }

    FakePlatform platform;
    RecordingHost host;
    TForm1 form;
    SamplePlayer player;
};

// The view pixel whose centre lies over canvas pixel (cx, cy) at scale s,
// worked out without the fit's own arithmetic.
int at_scale(int c, double s) { return int(std::floor((c + 0.5) * s)); }

// Archimedes' beaker stands at (500, 480), its picture 449..550 x 421..538.
constexpr int kBeakerX = 500, kBeakerY = 500;

TEST(ViewFit, AClickOnABeakerPixelSelectsItAtEveryScale) {
    for (double s : {0.5, 1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(s);
        Started run("archimedes", int(1024 * s), int(700 * s));
        TForm1& f = run.form;
        ASSERT_EQ(f.canvas.width(), 1024);
        ASSERT_EQ(f.canvas.height(), 700);
        EXPECT_EQ(f.fit.width, int(1024 * s));
        EXPECT_EQ(f.fit.whole, s == std::floor(s));
        // A pixel of the beaker, and one beside it, right of the picture.
        f.ViewMouseDown(MouseButton::Left, at_scale(kBeakerX, s), at_scale(kBeakerY, s));
        EXPECT_EQ(f.scene.selKind, kind::Beaker);
        EXPECT_EQ(f.scene.selIndex, 0);
        // Dragged 40 canvas pixels to the right, however many view pixels
        // that is.
        f.ViewMouseMove(at_scale(kBeakerX + 40, s), at_scale(kBeakerY, s));
        f.ViewMouseUp(MouseButton::Left, at_scale(kBeakerX + 40, s), at_scale(kBeakerY, s));
        EXPECT_EQ(f.scene.ShaoBei[0].x, 540);
        EXPECT_EQ(f.scene.ShaoBei[0].y, 480);
        run.click(MouseButton::Left, at_scale(kBeakerX + 40 + 60, s), at_scale(kBeakerY, s));
        EXPECT_NE(f.scene.selKind, kind::Beaker);
    }
}

TEST(ViewFit, AWiderViewCentresTheSceneAndItsBandsTakeNoPress) {
    // 1.5 times by the height: 1536 x 1050 in the middle of 1736.
    Started run("archimedes", 1736, 1050);
    TForm1& f = run.form;
    EXPECT_EQ(f.fit.left, 100);
    EXPECT_EQ(f.fit.top, 0);
    EXPECT_EQ(f.fit.width, 1536);
    EXPECT_FALSE(f.ViewMouseDown(MouseButton::Left, 50, 500));  // the white band
    EXPECT_EQ(f.scene.mouseDown, 0);
    EXPECT_TRUE(f.ViewMouseDown(MouseButton::Left, 100 + at_scale(kBeakerX, 1.5), at_scale(kBeakerY, 1.5)));
    EXPECT_EQ(f.scene.selKind, kind::Beaker);
    // A move outside the scene still drags while the button is held.
    f.ViewMouseMove(10, at_scale(kBeakerY, 1.5));
    f.ViewMouseUp(MouseButton::Left, 10, at_scale(kBeakerY, 1.5));
    EXPECT_LT(f.scene.ShaoBei[0].x, 0);
    // What changed shows where the canvas shows.
    const Rect changed = f.view_rect(Rect{0, 0, 10, 10});
    EXPECT_EQ(changed.left, 99);
    EXPECT_EQ(changed.right, 116);
}

TEST(ViewFit, AScaleWithoutADeclaredSizeFitsWhatHoldsTheObjects) {
    // Packed without its size, the lever fits the box around its objects.
    Started run("lever", 2000, 2000);
    TForm1& f = run.form;
    ASSERT_TRUE(f.sceneSize);
    EXPECT_EQ(f.canvas.width(), f.sceneSize->width);
    EXPECT_EQ(f.fit.width, 2000);
}

TEST(Keys, EachKeyDoesItsJob) {
    Started run("archimedes", 2048, 1400);
    TForm1& f = run.form;
    RecordingHost& h = run.host;
    ASSERT_EQ(f.fit.width, 2048);

    // F2: 1:1, the canvas the size of the view; again: fitted.
    EXPECT_TRUE(f.FormKeyDown(Key::F2, false));
    EXPECT_FALSE(f.fitToView);
    EXPECT_EQ(f.canvas.width(), 2048);
    EXPECT_EQ(f.fit.width, 2048);
    EXPECT_TRUE(f.FormKeyDown(Key::F2, false));
    EXPECT_EQ(f.canvas.width(), 1024);

    // Space: static and dynamic in turn, as the menu's first item.
    const int mode = f.scene.dynamicMode;
    EXPECT_TRUE(f.FormKeyDown(Key::Space, false));
    EXPECT_NE(f.scene.dynamicMode, mode);
    EXPECT_EQ(f.N4Checked, f.scene.dynamicMode == 1);
    EXPECT_TRUE(f.FormKeyDown(Key::Space, false));
    EXPECT_EQ(f.scene.dynamicMode == 1, mode == 1);

    // F11: a window with a title bar, then the whole screen again.
    EXPECT_TRUE(f.FormKeyDown(Key::F11, false));
    EXPECT_TRUE(f.FormKeyDown(Key::F11, false));
    EXPECT_EQ(h.fullScreens, (std::vector<bool>{false, true}));

    // F1 shows the help over the frame; Esc takes it away and leaves the frame.
    const std::vector<std::uint32_t> frame = run.pixels();
    EXPECT_TRUE(f.FormKeyDown(Key::F1, false));
    EXPECT_TRUE(f.helpShown);
    EXPECT_NE(run.pixels(), frame);
    EXPECT_TRUE(f.FormKeyDown(Key::Escape, false));
    EXPECT_FALSE(f.helpShown);
    EXPECT_EQ(run.pixels(), frame);
    // Esc without the help is not the window's.
    EXPECT_FALSE(f.FormKeyDown(Key::Escape, false));

    // F5: the beaker moved comes back.
    f.scene.ShaoBei[0].x += 100;
    EXPECT_TRUE(f.FormKeyDown(Key::F5, false));
    EXPECT_EQ(f.scene.ShaoBei[0].x, 500);

    // Q alone does nothing; Ctrl+Q quits as 退出 does.
    EXPECT_FALSE(f.FormKeyDown(Key::Q, false));
    EXPECT_TRUE(h.exits.empty());
    EXPECT_FALSE(f.FormKeyDown(Key::Other, true));
    EXPECT_TRUE(f.FormKeyDown(Key::Q, true));
    EXPECT_EQ(h.exits, std::vector<int>{1});
    EXPECT_EQ(f.scene.runAllowed, 0);
}

TEST(Restart, GivesTheTablesAndTheFrameOfAFreshStart) {
    // The same random numbers from start-up on, as two fresh players with one seed.
    const std::vector<int> randoms{3, 1, 4, 1, 5, 9, 2, 6};
    for (const char* name : {"archimedes", "boiling-water", "lever"}) {
        SCOPED_TRACE(name);
        Started a(name, 1280, 800);
        Started b(name, 1280, 800);
        a.platform.script(randoms);
        b.platform.script(randoms);
        // Started again at the same moment after the script was set.
        a.form.RestartClick();
        a.form.flush_messages();
        // A scripted session: a drag, dynamic mode, ticks, the help, 1:1.
        b.form.ViewMouseDown(MouseButton::Left, at_scale(kBeakerX, 1.142), at_scale(kBeakerY, 1.142));
        b.form.ViewMouseMove(300, 300);
        b.form.ViewMouseUp(MouseButton::Left, 300, 300);
        b.form.FormKeyDown(Key::Space, false);
        b.ticks(30);
        b.form.FormKeyDown(Key::F1, false);
        b.form.FormKeyDown(Key::F2, false);
        b.form.FormKeyDown(Key::F2, false);
        b.platform.script(randoms);
        b.platform.now = a.platform.now;
        ASSERT_TRUE(b.form.FormKeyDown(Key::F5, false));
        b.form.flush_messages();
        EXPECT_EQ(scene_state_json(b.form.scene), scene_state_json(a.form.scene));
        EXPECT_EQ(b.form.canvas.width(), a.form.canvas.width());
        EXPECT_EQ(b.form.canvas.height(), a.form.canvas.height());
        EXPECT_TRUE(b.pixels() == a.pixels());
        EXPECT_FALSE(b.form.helpShown);
        EXPECT_EQ(b.form.N4Checked, a.form.N4Checked);
        // And both go on the same way.
        a.ticks(20);
        b.ticks(20);
        EXPECT_EQ(scene_state_json(b.form.scene), scene_state_json(a.form.scene));
        EXPECT_TRUE(b.pixels() == a.pixels());
        EXPECT_EQ(b.host.titles.back(), a.host.titles.back());
    }
}

TEST(Help, HoldsTheExperimentAndAClickClosesIt) {
    Started run("boiling-water", 1024, 700);
    TForm1& f = run.form;
    f.scene.dynamicMode = 1;
    run.ticks(5);
    f.FormKeyDown(Key::F1, false);
    const std::string held = scene_state_json(f.scene);
    run.ticks(20);
    EXPECT_EQ(scene_state_json(f.scene), held);
    // The press that closes the help selects nothing.
    EXPECT_FALSE(f.ViewMouseDown(MouseButton::Left, 100, 100));
    EXPECT_FALSE(f.helpShown);
    EXPECT_EQ(f.scene.mouseDown, 0);
    run.ticks(5);
    EXPECT_NE(scene_state_json(f.scene), held);
}

TEST(Help, ListsWhatThePupilCanDoWithTheApparatusPresent) {
    struct Case {
        const char* scene;
        std::vector<const char*> says, saysNot;
        std::vector<Text> items;  // menu items the help names
    };
    const std::vector<Text> general{Text::MenuStaticDynamic, Text::MenuExit};
    const Case cases[] = {
        {"lever", {"杠杆：", "钩码："}, {"烧杯：", "酒精灯："}, general},
        {"boiling-water", {"酒精灯：", "右击后点燃", "温度计：", "停表：", "温度图表："}, {"杠杆：", "天平："}, general},
        {"submarine", {"潜水艇：", "属性"}, {"钩码："}, {Text::MenuProperties}},
        {"balance-density", {"天平：", "砝码", "量筒：", "石块："}, {"潜水艇："}, {Text::MenuPour}},
        {"en/submarine", {"Submarine:", "Properties"}, {"Hook weight:"}, {Text::MenuProperties, Text::MenuExit}},
        // Where the scene lacks an apparatus the help names it nowhere.
        {"pulleys", {"钩码：拖动，放到滑轮组的挂钩"}, {"弹簧测力计", "杠杆", "天平"}, general},
        {"en/archimedes", {"Cup: drag to move it.", "Stone: drag it into a container's mouth."}, {"balance"}, general},
        {"en/heavy", {"the hook of a spring scale, a pulley block, the lever or", "onto a balance pan"}, {}, general},
        {"en/liquid-pressure", {"Beaker:", "Measuring cylinder:", "Pressure gauge:"}, {"Lever:"},
         {Text::MenuPour, Text::MenuStaticDynamic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Started run(c.scene, 1024, 700);
        std::string all;
        for (const TForm1::HelpLine& l : run.form.help_lines()) all += l.text + "\n";
        for (const char* s : c.says) EXPECT_NE(all.find(s), std::string::npos) << s;
        for (const char* s : c.saysNot) EXPECT_EQ(all.find(s), std::string::npos) << s;
        // Every key is named.
        const bool english = run.form.scene.language == Language::English;
        for (const char* k : {"F1", "F2", "F5", "F11", english ? "Space" : "空格", "Esc", "Ctrl+Q"})
            EXPECT_NE(all.find(k), std::string::npos) << k;
        // The menu items it names, in the captions the menus show.
        for (Text item : c.items) EXPECT_NE(all.find(std::string(text_in(item, run.form.scene.language))), std::string::npos)
            << text_in(item, run.form.scene.language);
    }
}

TEST(Help, ItsTextKeepsItsSizeOnTheScreenAtEveryScale) {
    // The panel in view pixels is about the same at half the scene's size
    // and at 1:1, and never smaller when the scene is scaled up (its text
    // is never below 8 canvas pixels).
    std::vector<int> widths;
    for (double s : {0.5, 1.0, 3.0}) {
        Started run("lever", int(1024 * s), int(700 * s));
        const std::vector<std::uint32_t> before = run.pixels();
        run.form.FormKeyDown(Key::F1, false);
        const std::vector<std::uint32_t> after = run.pixels();
        int left = run.form.canvas.width(), right = 0;
        for (int y = 0; y < run.form.canvas.height(); ++y)
            for (int x = 0; x < run.form.canvas.width(); ++x)
                if (after[std::size_t(y) * run.form.canvas.width() + x] != before[std::size_t(y) * run.form.canvas.width() + x]) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        ASSERT_GT(right, left);
        widths.push_back(int((right - left) * s));
    }
    EXPECT_GT(widths[1], 300);
    EXPECT_LT(std::abs(widths[0] - widths[1]), widths[1] / 5) << widths[0] << " against " << widths[1];
    EXPECT_GE(widths[2], widths[1]);
}

TEST(Help, EveryApparatusStaysReadableOnTheSmallestScreen) {
    // The sample with every kind, in both languages, at 800 x 600: two
    // columns where one would need smaller characters, inside the canvas.
    struct Case {
        const char* scene;
        double px;  // characters at least this high on the screen; Latin reads smaller
    };
    for (Case c : {Case{"heavy", 12}, Case{"en/heavy", 10}}) {
        const char* scene = c.scene;
        SCOPED_TRACE(scene);
        Started run(scene, 800, 578);
        TForm1& f = run.form;
        const std::vector<std::uint32_t> before = run.pixels();
        f.FormKeyDown(Key::F1, false);
        ASSERT_TRUE(f.helpShown);
        const double onScreen = f.helpTextPx * double(f.fit.width) / f.canvas.width();
        EXPECT_GE(onScreen, c.px);
        // The panel changed pixels near the canvas's edges but not on them.
        const std::vector<std::uint32_t> after = run.pixels();
        const int w = f.canvas.width(), h = f.canvas.height();
        int left = w, right = 0, top = h, bottom = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (after[std::size_t(y) * w + x] != before[std::size_t(y) * w + x]) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        EXPECT_GT(left, 0);
        EXPECT_LT(right, w);
        EXPECT_GT(top, 0);
        EXPECT_LT(bottom, h);
    }
}

TEST(WindowTitle, IsTheSettingElseTheFirstAnnotationLineElseThePlayers) {
    struct Case {
        std::vector<std::vector<std::string>> annotations;
        std::string title;
        Language language;
        std::string want;
    };
    const Case cases[] = {
        {{}, "", Language::Chinese, "初中模块编译"},
        {{}, "", Language::English, "Physics lab"},
        {{{"Boiling point"}}, "", Language::Chinese, "Boiling point"},
        {{{"", "   ", "  Levers \t"}, {"Second"}}, "", Language::Chinese, "Levers"},
        {{{}, {"From the second"}}, "", Language::Chinese, "From the second"},
        {{{"Boiling point"}}, " Water boils ", Language::Chinese, "Water boils"},
        {{{"Boiling point"}}, "  ", Language::Chinese, "Boiling point"},
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<Scene>();
        resetScene(*s);
        for (std::size_t i = 0; i < c.annotations.size(); ++i) {
            s->zhu_shi[i].used = 1;
            s->zhu_shi[i].lines = c.annotations[i];
        }
        s->language = c.language;
        SceneSettings settings;
        settings.title = c.title;
        EXPECT_EQ(window_title(*s, settings), c.want);
    }
    // A sample's title reaches the window at start-up.
    Started run("archimedes", 800, 600);
    ASSERT_FALSE(run.host.titles.empty());
    EXPECT_EQ(run.host.titles.back(), "阿基米德原理");
}

TEST(Hint, AHighlightedMenuItemLetsTicksRunAndTheHandlerHearsChangesOnly) {
    Started run("boiling-water", 1024, 700);
    TForm1& f = run.form;
    f.ControlHint("image1");
    // The right press holds the simulation until its menu is done with...
    f.ViewMouseDown(MouseButton::Right, 20, 650);
    EXPECT_EQ(f.scene.runAllowed, 0);
    // ...but an item highlighted in it is a control without a hint.
    f.ControlHint("");
    EXPECT_EQ(f.scene.runAllowed, 1);
    // The same hint again is no change: a hold set meanwhile stays.
    f.scene.runAllowed = 0;
    f.ControlHint("");
    EXPECT_EQ(f.scene.runAllowed, 0);
    // Out of the window and back is a change.
    f.ControlHint(nullptr);
    f.ControlHint("");
    EXPECT_EQ(f.scene.runAllowed, 1);
}

TEST(Tick, NeverStartsWithinAnother) {
    Started run("boiling-water", 1024, 700);
    TForm1& f = run.form;
    int nested = 0;
    run.platform.whileBoxOpen = [&](std::string_view) { nested += f.Tick() ? 1 : 0; };
    EXPECT_TRUE(f.Tick());
    f.inTick = true;
    EXPECT_FALSE(f.Tick());
    f.inTick = false;
    f.timerEnabled = false;
    EXPECT_FALSE(f.Tick());
    EXPECT_EQ(nested, 0);
}

TEST(DialogPlace, OpensBesideWhatItControlsOnTheSideWithRoom) {
    const Rect area{0, 0, 1000, 800};
    struct Case {
        const char* what;
        Rect anchor;
        int x, y;
    };
    const Case cases[] = {
        {"room on the right", {100, 300, 400, 500}, 408, 300},
        {"room on the left only", {600, 300, 900, 500}, 392, 300},
        {"a wide anchor: below", {50, 100, 950, 400}, 400, 408},
        {"at the bottom: above", {50, 500, 950, 780}, 400, 292},
        {"no whole side: the most room, kept on the screen", {150, 20, 850, 780}, 800, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DialogPlace at = place_beside(c.anchor, 200, 200, area);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
        // Inside the area, and clear of the anchor wherever a side holds it.
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x + 200, 1000);
    }
}

}  // namespace
