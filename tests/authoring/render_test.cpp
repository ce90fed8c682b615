/*
 * Drives render and parse_script with small scenes and checks the frames, state files, log text
 * and error messages that come out. packed_scene turns JSON into the bytes that a RenderRequest
 * carries, the request names ticks or a script and the output files, and state_of parses a written
 * state back into a SceneFile. Expected temperatures come from Heat, a separate copy of the heat
 * model that a test steps as often as the run ticks. The RenderScript tests render nothing: they
 * look only at parsed steps and messages.
 */
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tests/authoring/authoring_fixtures.h"
#include "tests/authoring/wav_files.h"
#include "tools/labkit/render.h"

namespace {

// A beaker of 100 g of water at 20 °C over a lit lamp: the lamp's wick
// (y − 24 = 389) lies 30 px below the beaker's inner bottom (300 + 59), and
// lamp x − 51 = 251 is inside the window beaker x − 80 .. x − 15. A
// thermometer's bulb (163 + 177 = 340) is in the water.
const char* kHeatedBeaker = R"({
  "beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 100, "liquidVolume": 100, "level": 100}],
  "lamps": [{"state": 1, "x": 302, "y": 413, "lit": 1}],
  "thermometers": [{"state": 1, "x": 310, "y": 163}]
})";

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one. A scene with errors still gets packed, but the test is marked as
// failed.
std::vector<std::uint8_t> packed_scene(const std::string& json) {
    SceneFile sf;
    const Diagnostics d = parse_scene(json, ".", sf);
    EXPECT_TRUE(d.ok());
    return pack_scene({}, sf);
}

// A missing file and an empty one both give an empty vector, so two missing files compare equal
// unless the caller checks for emptiness first.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

// Reads the state with the scene parser, so each use also checks that a written state is itself a
// valid scene.
SceneFile state_of(const std::string& path) {
    const auto bytes = file_bytes(path);
    SceneFile sf;
    const Diagnostics d = parse_scene(std::string(bytes.begin(), bytes.end()), ".", sf);
    EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.errors.front());
    return sf;
}

// The heat model per running tick: a lit lamp gives 25 J, the loss is
// 0.2 J per degree above the 20 °C ambient, water takes 4.2 J per g per °C;
// the thermometer closes 7 % of its gap.
struct Heat {
    float t = 20.0f, reading = 20.0f;
    // The order matters: the loss uses the temperature before the tick, the thermometer the one
    // after it. The first lit tick gives 25 / 4.2 / 100 = 0.0595, so t becomes 20.0595 and reading
    // 20 + 0.0595 * 0.07 = 20.0042. The mass is fixed at 100 g, so the results hold only for a
    // beaker filled like the one in kHeatedBeaker.
    void tick(bool lit) {
        const float heat = (lit ? 25.0f : 0.0f) - (t - 20.0f) * 0.2f;
        t = t + heat / 4.2f / 100.0f;
        reading = reading + (t - reading) * 0.07f;
    }
};

class Render : public ::testing::Test {
protected:
    std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }
    // gtest builds a new fixture for each test, so each has its own directory, which is deleted
    // with its files when the test ends.
    QTemporaryDir dir;
};

TEST_F(Render, FramesHaveTheRequestedSize) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{320, 200}, {64, 48}}) {
        RenderRequest req;
        req.packed = packed_scene(R"({"gridOn": 1})");
        req.width = w;
        req.height = h;
        req.framePath = path("grid.png");
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(render(req, log, error)) << error;
        QImage img(QString::fromStdString(req.framePath));
        // An image that could not be loaded has size 0 x 0, so this also catches a frame that was
        // never written, before the pixels are read. The masks below drop the alpha byte that
        // pixel() puts on top.
        ASSERT_EQ(img.size(), QSize(w, h));
        // The grid: light grey every 10 px from the edge, white between.
        EXPECT_EQ(img.pixel(10, 5) & 0xFFFFFF, 0xD7D7D7u);
        // x = 15 falls midway between two vertical lines, whereas x = 10 is on one. y = 5 keeps
        // both samples off the horizontal lines.
        EXPECT_EQ(img.pixel(15, 5) & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST_F(Render, WithoutTheGridAnEmptySceneIsWhite) {
    RenderRequest req;
    req.packed = packed_scene("{}");
    req.width = 40;
    req.height = 30;
    req.framePath = path("white.png");
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(render(req, log, error)) << error;
    QImage img(QString::fromStdString(req.framePath));
    ASSERT_EQ(img.size(), QSize(40, 30));
    // ASSERT stops at the first wrong pixel; EXPECT could report all 1200 of them.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST_F(Render, StateAfterTicksFollowsTheHeatModel) {
    RenderRequest req;
    req.packed = packed_scene(kHeatedBeaker);
    req.ticks = 10;
    req.statePath = path("state.json");
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(render(req, log, error)) << error;
    Heat h;
    for (int i = 0; i < 10; ++i) h.tick(true);
    const SceneFile s = state_of(req.statePath);
    // Ten lit ticks bring the water to about 20.59 °C. One tick more or less shifts that by about
    // 0.06, far beyond the tolerance, so a miscounted tick fails here.
    EXPECT_NEAR(s.scene.ShaoBei[0].temperature, h.t, 1e-4);
    EXPECT_NEAR(s.scene.WenDuJi[0].reading, h.reading, 1e-4);
    EXPECT_NEAR(s.scene.ShaoBei[0].level, 100.0f, 1e-4);
    EXPECT_EQ(s.scene.JiuJingDeng[0].lit, 1);
}

TEST_F(Render, TheSameSeedGivesTheSameFrame) {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::string> logs;
    for (int run = 0; run < 2; ++run) {
        RenderRequest req;
        req.packed = packed_scene(kHeatedBeaker);
        req.width = 500;
        req.height = 480;
        req.ticks = 7;
        req.seed = 42;
        req.framePath = path(run ? "b.png" : "a.png");
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(render(req, log, error)) << error;
        frames.push_back(file_bytes(req.framePath));
        logs.push_back(log.str());
    }
    // Without this check, two runs that both wrote nothing would pass as equal. The comparison
    // covers the bytes of the PNG files, not just their pixels.
    ASSERT_FALSE(frames[0].empty());
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(logs[0], logs[1]);
}

TEST_F(Render, AScriptReplaysMouseAndMenusAndWritesItsFrames) {
    const std::string script = "tick 2\n"
                               "frame " + path("one.png") + "\n"
                               "# right-click the lamp's body and put it out\n"
                               "down right 302 440\n"
                               "up right 302 440\n"
                               "menu put-out-lamp\n"
                               "tick 3\n"
                               "state " + path("s.json") + "\n"
                               "frame " + path("two.png") + "\n"
                               "menu N8   # exit ends the script\n"
                               "tick 1\n"
                               "frame " + path("never.png") + "\n";
    RenderRequest req;
    req.packed = packed_scene(kHeatedBeaker);
    req.width = 640;
    req.height = 480;
    std::string error;
    // The whole script is parsed before anything runs, so even the lines after the exit have to be
    // valid.
    ASSERT_TRUE(parse_script(script, req.script, error)) << error;
    std::ostringstream log;
    ASSERT_TRUE(render(req, log, error)) << error;

    EXPECT_EQ(QImage(QString::fromStdString(path("one.png"))).size(), QSize(640, 480));
    EXPECT_EQ(QImage(QString::fromStdString(path("two.png"))).size(), QSize(640, 480));
    // The exit item ends the script early, yet render still reports success. The file's absence
    // shows that the later steps were skipped.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("never.png"))));
    const std::string out = log.str();
    const auto menu = out.find("menu: 2 at 302 440\n");
    const auto exit = out.find("exit: 1\n");
    EXPECT_NE(menu, std::string::npos) << out;
    EXPECT_NE(exit, std::string::npos) << out;
    // Both texts are in the log, so their offsets give the order: the lamp's menu came up before
    // the exit.
    EXPECT_LT(menu, exit) << out;

    Heat h;
    h.tick(true);
    h.tick(true);
    // The lamp goes out after two ticks, so the last three only cool: the water ends near 20.119
    // °C. Had the lamp stayed lit, five ticks would have given about 20.297.
    for (int i = 0; i < 3; ++i) h.tick(false);
    const SceneFile s = state_of(path("s.json"));
    EXPECT_EQ(s.scene.JiuJingDeng[0].lit, 0);
    EXPECT_NEAR(s.scene.ShaoBei[0].temperature, h.t, 1e-4);
}

// The submarine's properties menu opens its dialog; the script moves the
// track bar and closes it. The dialog is modal: the mouse waits for it.
TEST_F(Render, AScriptDrivesTheSubmarineDialog) {
    const char* scene = R"({"submarine": {"used": 1, "x": 512, "y": 360, "subDx": 70, "subDy": 8, "ballast": 14}})";
    const std::string open = "down right 590 372\nup right 590 372\nmenu PopupMenu_property\n";
    struct Case {
        std::string script;
        float ballast;       // after the run; NaN: the run fails
        const char* error;
    };
    // The first case also shows that ticks run on while the dialog is open; the second shows that
    // mouse steps are refused until it is closed.
    const Case cases[] = {
        {open + "slider 4\ntick 2\nslider 6\nclose\n", 22.0f, ""},
        {open + "slider 4\nmove 1 1\n", NAN, "script line 5: the submarine dialog is open (close it first)"},
        {"slider 4\n", NAN, "script line 1: no submarine dialog is open (the properties menu of a submarine opens it)"},
    };
    for (const Case& c : cases) {
        RenderRequest req;
        req.packed = packed_scene(scene);
        req.statePath = path("sub.json");
        req.outputs.force = true;
        std::string error;
        // Each script here parses. Whether a dialog is open is known only during the run, so those
        // errors come from render.
        ASSERT_TRUE(parse_script(c.script, req.script, error)) << error;
        std::ostringstream log;
        const bool ok = render(req, log, error);
        // NaN is unequal even to itself, so the failing cases have to be told apart with isnan,
        // not with a comparison.
        EXPECT_EQ(ok, !std::isnan(c.ballast)) << c.script;
        if (!ok) {
            EXPECT_EQ(error, c.error);
            // The cases share sub.json, so after a failed run the file may still hold an earlier
            // case's state and is not read.
            continue;
        }
        EXPECT_NE(log.str().find("dialog: submarine\n"), std::string::npos) << log.str();
        EXPECT_FLOAT_EQ(state_of(path("sub.json")).scene.QianShuiTing.ballast, c.ballast);
    }
}

// The preview says what the player does with a sound: a sound block that
// the player refuses is named with its verdict where the player would have
// played it, a playable one is played.
TEST_F(Render, ASoundThePlayerRefusesIsNamedWithWhy) {
    // With the surroundings also at 100 °C the beaker loses no heat, so it stays at the boil
    // without a lamp.
    SceneFile sf;
    ASSERT_TRUE(parse_scene(R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 50,
        "temperature": 100}], "constants": {"ambientTemperature": 100}})", ".", sf).ok());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> boil;
        const char* line;
    };
    const Case cases[] = {
        {"the kit's", scene_blocks(sf)[0], "sound: boil1.wav\n"},
        {"float samples", wav_files::wav(3, 32, wav_files::floats({0.5}, 4)).bytes(),
         "sound boil1.wav will not play: the samples are IEEE float, not plain integer PCM\n"},
        {"not a WAV", {'I', 'D', '3', 0}, "sound boil1.wav will not play: not a RIFF/WAVE file\n"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh set of blocks and replaces only the first, the one the log
        // calls boil1.wav. The payload is put together by hand because pack_scene takes no blocks
        // from its caller.
        auto blocks = scene_blocks(sf);
        blocks[0] = c.boil;
        RenderRequest req;
        req.packed = build_payload({}, scene_document(sf), blocks);
        req.ticks = 20;  // the boiling sound starts 800 ms after start-up
        req.statePath = path("s.json");
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(render(req, log, error)) << error;
        // Compares the whole log, so the sound must be reported exactly once and nothing else may
        // be logged. A refused sound does not make render fail.
        EXPECT_EQ(log.str(), c.line) << c.what;
    }
}

struct ScriptError {
    const char* script;
    const char* error;
};
const ScriptError kScriptErrors[] = {
    {"tick\n", "line 1: usage: tick N"},
    {"tick -2\n", "line 1: tick needs a count from 0 to 1000000000, found \"-2\""},
    {"tick 1000000001\n", "line 1: tick needs a count from 0 to 1000000000, found \"1000000001\""},
    {"\n# fine\ndown up 1 2\n", "line 3: unknown button \"up\" (left, right or middle)"},
    {"move 1 two\n", "line 1: Y must be a whole number from -1000000000 to 1000000000, found \"two\""},
    {"move 1.5 2\n", "line 1: X must be a whole number from -1000000000 to 1000000000, found \"1.5\""},
    {"down left 5000000000 2\n",
     "line 1: X must be a whole number from -1000000000 to 1000000000, found \"5000000000\""},
    {"up right 0 -1000000001\n",
     "line 1: Y must be a whole number from -1000000000 to 1000000000, found \"-1000000001\""},
    {"menu N9\n", "line 1: unknown menu item \"N9\" (light-lamp, put-out-lamp, pour, static-dynamic, properties or "
                  "exit; or N1, N2, N12, N4, PopupMenu_property, N8)"},
    {"frame\n", "line 1: usage: frame FILE.png"},
    {"slider 29\n", "line 1: slider needs a track bar position from 0 to 28, found \"29\""},
    {"close now\n", "line 1: usage: close"},
    {"jump 3\n", "line 1: unknown command \"jump\" (tick, down, move, up, menu, slider, close, frame, state)"},
};

TEST(RenderScript, BadLinesAreNamed) {
    for (const auto& c : kScriptErrors) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parse_script(c.script, steps, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
    std::vector<ScriptStep> steps;
    std::string error;
    // The valid counterpart: negative coordinates are accepted, since a mouse position may lie
    // outside the scene, and a comment may follow a command on its line.
    ASSERT_TRUE(parse_script("tick 4\nup middle -3 7 # at the edge\nmenu PopupMenu_property\n", steps, error));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].op, ScriptStep::Op::Up);
    EXPECT_EQ(steps[1].button, 2);
    EXPECT_EQ(steps[1].x, -3);
    EXPECT_EQ(steps[2].arg, "PopupMenu_property");
}

}  // namespace

// Menu items by what they do and by the player's handler names come to the
// same handler.
TEST(RenderScript, MenuItemsByWordOrHandlerName) {
    const std::pair<const char*, const char*> kItems[] = {
        {"light-lamp", "N1"},     {"put-out-lamp", "N2"},                {"pour", "N12"},
        {"static-dynamic", "N4"}, {"properties", "PopupMenu_property"}, {"exit", "N8"},
    };
    for (const auto& [word, handler] : kItems) {
        // Both spellings must yield the handler name in arg, so code that runs the steps needs to
        // know only that one. "pour" and "N12", for example, both give "N12".
        for (const char* name : {word, handler}) {
            std::vector<ScriptStep> steps;
            std::string error;
            ASSERT_TRUE(parse_script(std::string("menu ") + name + "\n", steps, error)) << name << ": " << error;
            ASSERT_EQ(steps.size(), 1u);
            EXPECT_EQ(steps[0].op, ScriptStep::Op::Menu);
            EXPECT_EQ(steps[0].arg, handler) << name;
        }
    }
}
