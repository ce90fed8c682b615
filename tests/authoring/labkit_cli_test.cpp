/*
 * Runs the built labkit program as a child process and checks what a user would see: the exit
 * status, the text on both output streams and the files left behind. Each test starts in a new
 * temporary folder with one small scene file, writes further inputs there and runs one or more
 * commands, often feeding the output of one to the next, as in pack, dump and pack again. Expected
 * values are either literal text or come from the linked authoring library, which holds the
 * command and the library to the same result.
 */
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tests/authoring/authoring_fixtures.h"
#include "tests/authoring/wav_files.h"

namespace {

using Outcome = LabkitOutcome;

// Standard output is not redirected here, so Outcome::out holds what the command printed.
Outcome labkit(const QStringList& args) { return run_labkit(args); }

// Gives an empty vector for a file that cannot be opened, the same as for an empty file. Comparing
// two results therefore means something only after the command's status has been checked.
std::vector<std::uint8_t> bytes_of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

// GoogleTest makes a new fixture object for each test, so the folder and the files written in it
// belong to one test and are removed along with the QTemporaryDir member.
class Labkit : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on with paths in
        // a folder that was not made.
        ASSERT_TRUE(dir.isValid());
        // A stand-in player: a small program with the player's marker.
        player = STAND_IN_PLAYER_PATH;
        scene = file("scene.json");
        // The beaker gives a mass but neither volume nor level, which is why check later reports
        // two fields filled in. The stream is a temporary that closes at the end of the statement,
        // so the text is on disk before labkit starts; the other files written this way rely on
        // the same thing.
        std::ofstream(scene.toStdString()) << R"({"gridOn": 1, "beakers": [{"state": 1, "x": 200, "y": 200,
            "liquidMass": 50}], "annotations": [{"used": 1, "x": 5, "y": 5, "fontSize": 9, "lines": ["水"]}]})";
    }
    // Only builds the path and creates nothing, so it also serves for outputs that must not exist
    // yet.
    QString file(const char* name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
    QString player, scene;
};

// Help is printed on standard output with status 0. The three refusals give status 1 and exactly
// one line on standard error, compared whole so that nothing else may be printed there.
TEST_F(Labkit, HelpAndUnknownCommands) {
    const Outcome help = labkit({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("labkit pack SCENE.json|PLAYER -o OUT"), std::string::npos);
    const Outcome none = labkit({});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "labkit: no command given (see labkit --help)\n");
    const Outcome bad = labkit({"bake"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "labkit: unknown command \"bake\" (see labkit --help)\n");
    // This pack also lacks -o, yet the message is about the option: the unknown option is what
    // gets reported.
    const Outcome opt = labkit({"pack", scene, "--colour", "red"});
    EXPECT_EQ(opt.status, 1);
    EXPECT_EQ(opt.err, "labkit: unknown option --colour (see labkit --help)\n");
}

TEST_F(Labkit, PackWritesAnExecutablePlayerWithThePayload) {
    const QString out = file("lab");
    const Outcome r = labkit({"pack", scene, "-o", out, "--player", player});
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st{};
    ASSERT_EQ(::stat(out.toStdString().c_str(), &st), 0);
    // The mask drops the file type bits that stat also returns and leaves the permissions:
    // everyone may run the packed player, only its owner may write it.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    const auto packed = bytes_of(out);
    const auto image = bytes_of(player);
    // Fatal because the next two checks rely on it: std::equal reads as many bytes of packed as
    // image has, and u32_at needs four bytes at the end.
    ASSERT_GT(packed.size(), image.size() + 14136);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), packed.begin()));
    // The file ends with the size of the player's own image, low byte first. For an image of
    // 0x1234 bytes the last four bytes are 34 12 00 00.
    EXPECT_EQ(u32_at(packed, packed.size() - 4), image.size());

    // Packing onto a packed player starts again from its own image.
    const QString again = file("lab2");
    // The player given here already carries a payload. Equal bytes show that the old payload was
    // dropped rather than kept underneath the new one.
    ASSERT_EQ(labkit({"pack", scene, "-o", again, "--player", out}).status, 0);
    EXPECT_EQ(bytes_of(again), packed);
}

TEST_F(Labkit, ABadSceneWritesNothing) {
    const QString bad = file("bad.json");
    // Two faults of different kinds in two objects: a string for a number and a fraction for an
    // integer. Both must be reported in one run, so reading may not stop at the first error.
    std::ofstream(bad.toStdString()) << R"({"beakers": [{"x": "left"}], "lamps": [{"state": 1, "lit": 0.5}]})";
    const QString out = file("lab");
    const Outcome r = labkit({"pack", bad, "-o", out, "--player", player});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(bad.toStdString() + ": error: beakers[0].x: expected an integer, found a string\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(bad.toStdString() + ": error: lamps[0].lit: expected an integer, found 0.5\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("labkit: " + bad.toStdString() + ": 2 errors, nothing written\n"), std::string::npos) << r.err;
    EXPECT_FALSE(QFileInfo::exists(out));
    // Looks for any entry whose name starts with lab, not just the output itself, so a partly
    // written neighbour such as lab.tmp would also fail the test.
    EXPECT_TRUE(QDir(dir.path()).entryList({"lab*"}).isEmpty());
}

TEST_F(Labkit, WarningsDoNotStopAPack) {
    const QString warn = file("warn.json");
    // Slots are given by number here, and only slot 1 is filled. Slot 0 stays empty, which earns a
    // warning but leaves the status at 0.
    std::ofstream(warn.toStdString()) << R"({"beakers": {"1": {"state": 1}}})";
    const Outcome r = labkit({"pack", warn, "-o", file("lab"), "--player", player});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(": warning: beakers: slot 0 is empty"), std::string::npos) << r.err;
}

TEST_F(Labkit, DumpGivesBackTheSceneFile) {
    const QString out = file("lab");
    ASSERT_EQ(labkit({"pack", scene, "-o", out, "--player", player}).status, 0);
    const Outcome d = labkit({"dump", out});
    ASSERT_EQ(d.status, 0) << d.err;
    SceneFile sf;
    ASSERT_TRUE(load_scene_file(scene.toStdString(), sf).ok());
    // Both sides are parsed before they are compared, so spacing and the order of keys do not
    // matter, only the values. The expected text comes from loading the same scene file through
    // the library.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(d.out)),
              QJsonDocument::fromJson(QByteArray::fromStdString(scene_to_json(sf))))
        << d.out;
    // A dump packs to the same player again.
    const QString dumped = file("dumped.json");
    std::ofstream(dumped.toStdString()) << d.out;
    ASSERT_EQ(labkit({"pack", dumped, "-o", file("lab3"), "--player", player}).status, 0);
    // The earlier comparison was by value; this one is by byte, so whatever the dump leaves out or
    // rounds would show up as a different payload.
    EXPECT_EQ(bytes_of(file("lab3")), bytes_of(out));

    const QString junk = file("junk.bin");
    std::ofstream(junk.toStdString()) << "not an experiment";
    const Outcome j = labkit({"dump", junk});
    EXPECT_EQ(j.status, 1);
    EXPECT_NE(j.err.find("neither a packed player nor a complete document"), std::string::npos) << j.err;
}

// A page: the browser player's page with the payload inline, the same bytes
// as a bare payload; packed from a scene, from a packed player or from a
// page, it reads back as the scene. The stand-in page has the real page's
// mark and payload element, and no player.
TEST_F(Labkit, PackWebWritesAPageThatDumpsBackToTheScene) {
    const QString page = file("labplayer.html");
    // head ends right after the opening tag of the payload element and tail begins with its
    // closing tag. Whatever a packed page holds between the two is therefore exactly the payload
    // text.
    const std::string head = "<!DOCTYPE html>\n<html><head><meta name=\"labplayer\" content=\"page, payload format 1\">"
                             "</head><body>\n<script id=\"lab-payload\" type=\"application/octet-stream\">";
    const std::string tail = "</script>\n<script>/* the player */</script></body></html>\n";
    std::ofstream(page.toStdString()) << head << tail;
    ASSERT_EQ(labkit({"pack", scene, "-o", file("bare"), "--bare"}).status, 0);
    // The bare payload is the reference for the whole test: each page, whatever it was packed
    // from, must decode to these bytes.
    const auto bare = bytes_of(file("bare"));
    ASSERT_EQ(labkit({"pack", scene, "-o", file("lab"), "--player", player}).status, 0);

    struct Case {
        QString from;
        const char* what;
    };
    const Case cases[] = {{scene, "a scene file"}, {file("lab"), "a packed player"}, {file("bare"), "a bare payload"}};
    for (const Case& c : cases) {
        const QString out = file("out.html");
        // All three rounds write the same out.html, so from the second round on the command meets
        // the page of the round before.
        const Outcome p = labkit({"pack", c.from, "-o", out, "--web", "--player", page, "--force"});
        ASSERT_EQ(p.status, 0) << c.what << ": " << p.err;
        const auto bytes = bytes_of(out);
        // A page is text throughout, so it can be cut by position. The check of head comes first
        // and also shows that text is longer than tail, which keeps the subtraction in the next
        // check from wrapping round.
        const std::string text(bytes.begin(), bytes.end());
        // The page around the payload is the page's own; the payload is base64 in lines.
        ASSERT_EQ(text.substr(0, head.size()), head) << c.what;
        ASSERT_EQ(text.substr(text.size() - tail.size()), tail) << c.what;
        const std::string encoded = text.substr(head.size(), text.size() - head.size() - tail.size());
        QByteArray joined = QByteArray::fromStdString(encoded);
        // The line breaks have to go first, because with AbortOnBase64DecodingErrors Qt takes a
        // newline for invalid input and returns an empty array. The strict option is what makes a
        // stray character in the payload fail the comparison.
        joined.replace("\n", "");
        const QByteArray decoded = QByteArray::fromBase64(joined, QByteArray::AbortOnBase64DecodingErrors);
        EXPECT_EQ(std::vector<std::uint8_t>(decoded.begin(), decoded.end()), bare) << c.what;
        // dump and render read it as a player.
        const Outcome d = labkit({"dump", out});
        ASSERT_EQ(d.status, 0) << c.what << ": " << d.err;
        EXPECT_EQ(d.out, labkit({"dump", file("bare")}).out) << c.what;
        EXPECT_EQ(labkit({"render", out, "-o", file("frame.png"), "--force"}).status, 0) << c.what;
        // A page repacks to the same page.
        ASSERT_EQ(labkit({"pack", out, "-o", file("again.html"), "--web", "--player", page, "--force"}).status, 0);
        // The page is now both the source and, through its unpacked scene, the origin of the new
        // payload; equal bytes show that nothing is added or lost on the way.
        EXPECT_EQ(bytes_of(file("again.html")), bytes) << c.what;
    }

    // Refusals: a player that is not a page, --web with --bare, an empty page
    // to dump, a page whose payload is not base64; an existing scene file is
    // not replaced by a page.
    const Outcome notPage = labkit({"pack", scene, "-o", file("x.html"), "--web", "--player", player});
    EXPECT_EQ(notPage.status, 1);
    EXPECT_NE(notPage.err.find("not a labplayer page"), std::string::npos) << notPage.err;
    EXPECT_EQ(labkit({"pack", scene, "-o", file("x.html"), "--web", "--bare", "--player", page}).status, 1);
    // The page itself serves as the empty case: its payload element has nothing between head and
    // tail.
    const Outcome empty = labkit({"dump", page});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("holds no experiment"), std::string::npos) << empty.err;
    // The asterisk is not in the base64 alphabet, so decoding has to fail rather than skip it.
    std::ofstream(file("bad.html").toStdString()) << head << "not*base64" << tail;
    const Outcome bad = labkit({"dump", file("bad.html")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("not base64"), std::string::npos) << bad.err;
    const Outcome over = labkit({"pack", scene, "-o", scene, "--web", "--player", page});
    EXPECT_EQ(over.status, 1);
    // An emptied or deleted scene file would read as an empty vector, so this shows that the
    // refused command left something in place.
    EXPECT_FALSE(bytes_of(scene).empty());
}

// A scene's own sounds: one the kit converts checks clean, one that would
// not play is an error that says so.
TEST_F(Labkit, CheckSaysWhichSoundWillNotPlayAndWhy) {
    // Format tag 7 is mu-law in the WAV format, which gives the file that must be refused; the
    // 24-bit one must pass. Both files lie beside the scenes, which name them without a folder.
    for (const auto& [name, bytes] : {std::pair{"deep.wav", wav_files::extensible(1, 24, wav_files::ints({1}, 3)).bytes()},
                                      std::pair{"ulaw.wav", wav_files::wav(7, 8, {0xFF}).bytes()}})
        std::ofstream(file(name).toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const QString good = file("good.json"), bad = file("bad.json");
    std::ofstream(good.toStdString()) << R"({"beakers": [{"state": 1, "x": 200, "y": 200}],
        "sounds": {"boil1.wav": "deep.wav"}})";
    std::ofstream(bad.toStdString()) << R"({"beakers": [{"state": 1, "x": 200, "y": 200}],
        "sounds": {"boil1.wav": "ulaw.wav"}})";
    const Outcome ok = labkit({"check", good});
    EXPECT_EQ(ok.status, 0) << ok.err;
    // These beakers have no liquidMass, and the check of the good scene must print no notes at all
    // on standard error.
    EXPECT_EQ(ok.err, "");
    const Outcome r = labkit({"check", bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(bad.toStdString() + ": error: sounds.boil1.wav: sound boil1.wav will not play: \"ulaw.wav\": "
                                             "the samples are mu-law, not integer PCM or float\n"),
              std::string::npos)
        << r.err;
}

TEST_F(Labkit, CheckEndsWithASummaryAndGivesJsonOnRequest) {
    const Outcome ok = labkit({"check", scene});
    EXPECT_EQ(ok.status, 0) << ok.err;
    // The two objects are the beaker and the annotation. The two filled fields follow from each
    // other: a mass of 50 divided by the density gives a volume of 50, and the level is taken from
    // that volume. The summary goes to standard output, the notes to standard error.
    EXPECT_EQ(ok.out, scene.toStdString() + ": 2 objects, 0 errors, 0 warnings, 2 fields filled in\n");
    EXPECT_EQ(ok.err, scene.toStdString() + ": note: beakers[0].liquidVolume: filled in as 50 (liquidMass / "
                                            "liquid.density)\n" +
                          scene.toStdString() + ": note: beakers[0].level: filled in as 50 (the liquid's volume)\n");

    // A hook weight the lever does not list: an error, and the pack refuses it.
    const QString bad = file("lever.json");
    // The weight says that it hangs on hook 1, but the lever has no entry for it. Such a link must
    // be stated on both sides, and the finding carries the code link-not-returned in the JSON
    // form.
    std::ofstream(bad.toStdString()) << R"({"lever": {"used": 1, "x": 512, "y": 420},
        "hookWeights": [{"used": 1, "parentKind": 9, "parentIndex": 1}]})";
    const Outcome r = labkit({"check", bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, bad.toStdString() + ": 2 objects, 1 error, 0 warnings, 2 fields filled in\n");
    EXPECT_NE(r.err.find(bad.toStdString() + ": error: hookWeights[0]: hangs on lever hook 1, but that hook does not "
                                             "name it"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(labkit({"pack", bad, "-o", file("lab"), "--player", player}).status, 1);
    EXPECT_FALSE(QFileInfo::exists(file("lab")));

    const Outcome j = labkit({"check", bad, "--json"});
    EXPECT_EQ(j.status, 1);
    // With --json the findings move to standard output and standard error stays empty, while the
    // status still tells of the error.
    EXPECT_EQ(j.err, "");
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(j.out));
    ASSERT_TRUE(doc.isObject()) << j.out;
    EXPECT_EQ(doc.object()["errors"].toInt(), 1);
    // Qt gives an undefined value for an index or key that is not there, which turns into an empty
    // string. A missing finding thus fails the comparison instead of stopping the program.
    EXPECT_EQ(doc.object()["findings"].toArray().at(0).toObject()["code"].toString(), "link-not-returned");

    // --run adds what the pupil would meet.
    const QString box = file("box.json");
    std::ofstream(box.toStdString()) << R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 120}]})";
    const Outcome run = labkit({"check", box, "--run", "20"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Found only by letting the scene run: the overflow is a warning, so the status above stays 0.
    EXPECT_NE(run.err.find(": warning: beakers[0]: from tick 1 its liquid runs over the brim: 10 g are lost by tick 10"),
              std::string::npos)
        << run.err;
    // Zero is the nearest value below the permitted range, and the whole of standard error is
    // compared.
    EXPECT_EQ(labkit({"check", box, "--run", "0"}).err, "labkit: --run must be a whole number from 1 to 1000000\n");
}

// Without a display the player would start where no one sees it and never
// end: run refuses at once.
TEST_F(Labkit, RunWithoutADisplayStopsAtOnce) {
    // Started by hand because run_labkit has no way to change the environment of the child.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three have to go: a test machine may set QT_QPA_PLATFORM to draw without a screen, and
    // the expected message names it as another way to get a platform.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    p.setProcessEnvironment(env);
    p.start(LABKIT_PATH, {"run", scene, "--player", player});
    // The limit is what tells refusing at once from starting a player that never ends. If it
    // passes, the test returns and the QProcess destructor kills the child.
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(p.readAllStandardError().toStdString(),
              "labkit: no display to show the player on: neither DISPLAY nor WAYLAND_DISPLAY is set; run labkit run "
              "on the desktop, or look at the scene with labkit render (QT_QPA_PLATFORM names another Qt platform)\n");
}

TEST_F(Labkit, RenderWritesAFrameAndState) {
    const QString png = file("f.png");
    const QString state = file("s.json");
    const Outcome r = labkit({"render", scene, "-o", png, "--size", "300x220", "--ticks", "3", "--state", state});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(QImage(png).size(), QSize(300, 220));
    SceneFile sf;
    const auto json = bytes_of(state);
    // The state is itself scene JSON, so the ordinary parser reads it back. The beakers of the
    // JSON land in ShaoBei, and the beaker is still at x 200 after three ticks.
    ASSERT_TRUE(parse_scene(std::string(json.begin(), json.end()), ".", sf).ok());
    EXPECT_EQ(sf.scene.ShaoBei[0].x, 200);
    // A packed player renders too.
    const QString out = file("lab");
    ASSERT_EQ(labkit({"pack", scene, "-o", out, "--player", player}).status, 0);
    ASSERT_EQ(labkit({"render", out, "-o", file("g.png"), "--size", "300x220", "--ticks", "3"}).status, 0);
    // Size and ticks must match those of the first render, since the two PNG files are compared
    // byte for byte.
    EXPECT_EQ(bytes_of(file("g.png")), bytes_of(png));

    EXPECT_EQ(labkit({"render", scene, "-o", png, "--size", "300"}).status, 1);
    const Outcome noOut = labkit({"render", scene});
    EXPECT_EQ(noOut.status, 1);
    // rfind with position 0 looks only at the start of the text, so this asks whether the message
    // begins with the usage line and lets more follow.
    EXPECT_EQ(noOut.err.rfind("labkit: usage: labkit render", 0), 0u) << noOut.err;
}

// A scene's "size": the frame's size when --size is not given, written back
// by dump so that dump and pack round-trip, and checked by check.
TEST_F(Labkit, TheScenesSizeIsRenderedDumpedAndChecked) {
    const QString sized = file("sized.json");
    std::ofstream(sized.toStdString()) << R"({"size": [333, 222], "beakers": [{"state": 1, "x": 200, "y": 100}]})";
    ASSERT_EQ(labkit({"render", sized, "-o", file("a.png")}).status, 0);
    EXPECT_EQ(QImage(file("a.png")).size(), QSize(333, 222));
    // Size is chosen in this order: --size, then the scene's own size, then 1024 by 700 as the
    // last of these three renders shows.
    ASSERT_EQ(labkit({"render", sized, "-o", file("b.png"), "--size", "300x220"}).status, 0);
    EXPECT_EQ(QImage(file("b.png")).size(), QSize(300, 220));
    ASSERT_EQ(labkit({"render", scene, "-o", file("c.png")}).status, 0);
    EXPECT_EQ(QImage(file("c.png")).size(), QSize(1024, 700));

    const QString out = file("lab");
    ASSERT_EQ(labkit({"pack", sized, "-o", out, "--player", player}).status, 0);
    ASSERT_EQ(labkit({"render", out, "-o", file("d.png")}).status, 0);
    EXPECT_EQ(QImage(file("d.png")).size(), QSize(333, 222));
    const Outcome d = labkit({"dump", out});
    ASSERT_EQ(d.status, 0) << d.err;
    // The search text includes the indent and the line breaks, so the pair must stand on one line
    // of its own at the top level.
    EXPECT_NE(d.out.find("\n  \"size\": [333, 222],\n"), std::string::npos) << d.out;
    const QString dumped = file("dumped.json");
    std::ofstream(dumped.toStdString()) << d.out;
    ASSERT_EQ(labkit({"pack", dumped, "-o", file("lab2"), "--player", player}).status, 0);
    EXPECT_EQ(bytes_of(file("lab2")), bytes_of(out));

    const QString bad = file("bad.json");
    // Only the width is wrong, 0 against a range that begins at 1, so the message must name
    // element 0 and not the pair.
    std::ofstream(bad.toStdString()) << R"({"size": [0, 700]})";
    const Outcome c = labkit({"check", bad});
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.err.find("error: size[0]: 0 is out of range (1..8192)"), std::string::npos) << c.err;
}

TEST_F(Labkit, RenderReportsABadScriptLine) {
    const QString script = file("s.txt");
    std::ofstream(script.toStdString()) << "tick 1\nwiggle\n";
    // No -o is given. With a script that is no usage error, unlike the bare render in
    // RenderWritesAFrameAndState, so the script's own fault is what gets reported. Lines are
    // counted from 1.
    const Outcome r = labkit({"render", scene, "--script", script});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "labkit: " + script.toStdString() +
                         ": line 2: unknown command \"wiggle\" (tick, down, move, up, menu, slider, close, frame, state)\n");
}

TEST_F(Labkit, RunStartsThePackedPlayerAndPassesItsStatusOn) {
    const Outcome r = labkit({"run", scene, "--player", player});
    EXPECT_EQ(r.status, 3) << r.err;
}

TEST_F(Labkit, SoundsAndReference) {
    ASSERT_EQ(labkit({"sounds", dir.path()}).status, 0);
    for (const char* name : {"boil1.wav", "click.wav", "switch.wav", "enter.wav", "Termdown.wav"})
        EXPECT_TRUE(QFileInfo::exists(file(name))) << name;
    const Outcome ref = labkit({"reference"});
    EXPECT_EQ(ref.status, 0);
    // The printed text must be the library's reference unchanged, with nothing added around it.
    EXPECT_EQ(ref.out, scene_reference_markdown());
}

}  // namespace
