/*
 * Feeds small scene documents to the authoring code and compares the Diagnostics that come back.
 * Wrong documents are run against exact error texts, through both parse_scene and read_scene_text,
 * with the files they name created in a temporary folder for each test. Documents that parse are
 * then judged as scenes: check_scene refuses blocks too wide for their container and sounds that
 * will not play, and warns of records that will not show as meant. Expected texts are compared
 * whole where the wording matters and by their beginning where the rest may vary, so rewording a
 * message in the reader or the checker means changing it here too.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "authoring/sound_file.h"
#include "scene_json/encodings.h"
#include "tests/authoring/authoring_fixtures.h"
#include "tests/authoring/wav_files.h"
#include "tests/support/folder_access.h"

namespace {

// One document with one mistake. The name is printed when the case fails, to tell which row of the
// table broke.
struct ErrorCase {
    const char* name;
    // Held as a std::string because some documents are put together at run time, such as the one
    // with a text of 1025 characters.
    std::string json;
    std::string error;  // the one error expected
};

// Both readers run this table, so a row added here is checked against each of them. The files
// named in the rows matter: ok.bmp, notes.txt and adpcm.wav are written by SetUp, while nope.bmp,
// stone.png and nope.wav must stay absent. The unknown-sound row names ok.wav, which SetUp does
// not write either, so it also shows that a refused sound name brings no second error about its
// file.
std::vector<ErrorCase> error_cases() {
    // Lines and columns count from 1. A duplicate key is placed at its opening quote: in {"lamps":
    // [{"x": 1, "y": 2, "x": 3}]} the two "x" keys start at columns 13 and 29. Half a surrogate
    // pair is placed at the backslash of its escape, not at the start of the string. Keys are
    // compared after their escapes are decoded, and slot keys by their number, so "0" and "00"
    // collide.
    return {
        {"wrong type in a nested field", R"({"beakers": [{}, {}, {"liquid": {"density": "heavy"}}]})",
         "beakers[2].liquid.density: expected a number, found a string"},
        {"boolean for a number", R"({"beakers": [{"temperature": true}]})",
         "beakers[0].temperature: expected a number, found true"},
        {"unknown field with a near name", R"({"beakers": [{"stat": 1}]})",
         "beakers[0].stat: unknown field (did you mean \"state\"?)"},
        {"unknown top-level key", R"({"beaker": []})", "beaker: unknown key (did you mean \"beakers\"?)"},
        {"unknown constant", R"({"constants": {"g": 9.8}})",
         "constants.g: unknown constant (known: ambientTemperature, airDensity, atmosphericPressure, gravity)"},
        {"liquid name", R"({"beakers": [{"liquid": {"name": "water"}}]})",
         "beakers[0].liquid.name: cannot be set: documents carry no text in the liquid-name slot"},
        {"slot out of range in an array", R"({"lamps": [{},{},{},{},{},{},{},{},{},{},{},{},{}]})",
         "lamps[12]: slot out of range: the table has 12 slots (0..11)"},
        {"slot out of range in an object", R"({"weights": {"6": {"mass": 1}}})",
         "weights[6]: slot out of range: the table has 6 slots (0..5)"},
        {"slot that is not a number", R"({"lamps": {"first": {}}})", "lamps.first: expected a slot number (0..11)"},
        {"fraction for an integer", R"({"lamps": [{"x": 1.5}]})", "lamps[0].x: expected an integer, found 1.5"},
        {"integer out of range", R"({"lamps": [{"x": 3000000000}]})",
         "lamps[0].x: 3000000000 is out of range (-2147483648..2147483647)"},
        {"float out of range", R"({"beakers": [{"temperature": 1e39}]})",
         "beakers[0].temperature: 1e+39 is out of range for a 32-bit float"},
        {"byte out of range", R"({"annotations": [{"charset": 300}]})",
         "annotations[0].charset: 300 is out of range (0..255)"},
        {"bad colour", R"({"chart": {"traceColor": ["red"]}})",
         "chart.traceColor[0]: expected a colour \"#RRGGBB\", found \"red\""},
        {"array too long", R"({"weightBox": {"slotDx": [1, 2, 3, 4, 5, 6, 7]}})",
         "weightBox.slotDx: expected at most 6 values, found 7"},
        {"array for a single record", R"({"balance": [1]})", "balance: expected an object (a balance), found an array"},
        {"number for a table", R"({"beakers": 5})",
         "beakers: expected an array of records by slot, or an object keyed by slot number; found 5"},
        {"text GBK cannot hold", R"({"annotations": [{"lines": ["ok", "smile 😀"]}]})",
         "annotations[0].lines[1]: \"smile 😀\" cannot be written in GBK (the character \"😀\")"},
        {"text too long", "{\"annotations\": [{\"lines\": [\"" + std::string(1025, 'a') + "\"]}]}",
         "annotations[0].lines[0]: is 1025 bytes in GBK; a text holds at most 1024"},
        {"font name GBK cannot hold", R"({"annotations": [{"fontName": "Arial ♞"}]})",
         "annotations[0].fontName: \"Arial ♞\" cannot be written in GBK (the character \"♞\")"},
        {"missing picture file", R"({"stillPictures": [{"used": 1, "file": "nope.bmp"}]})",
         "stillPictures[0].file: picture file \"nope.bmp\" not found (names are relative to the scene file)"},
        {"picture record without a file", R"({"movingPictures": [{"used": 1}]})",
         "movingPictures[0].file: missing: every moving picture needs its picture file (BMP or PNG)"},
        {"file that is not a picture", R"({"stillPictures": [{"used": 1, "file": "notes.txt"}]})",
         "stillPictures[0].file: \"notes.txt\": not a BMP or PNG picture"},
        {"picture list with a hole", R"({"stillPictures": {"1": {"used": 1, "file": "ok.bmp"}}})",
         "stillPictures[0]: missing: the still pictures are stored as a list, so every slot up to the last one "
         "needs a record with its picture file"},
        {"unknown kit picture", R"({"pictures": {"ShaoBeiPicture[0]": "ok.bmp"}})",
         "pictures.ShaoBeiPicture[0]: unknown picture (did you mean \"ShaoBeiPictures[0]\"?)"},
        {"kit picture out of range", R"({"pictures": {"ShaoBeiPictures[2]": "ok.bmp"}})",
         "pictures.ShaoBeiPictures[2]: slot out of range: ShaoBeiPictures has 2 pictures ([0]..[1])"},
        {"index on a single kit picture", R"({"pictures": {"ShiKuaiPicture[0]": "ok.bmp"}})",
         "pictures.ShiKuaiPicture[0]: ShiKuaiPicture is a single picture: write \"ShiKuaiPicture\""},
        {"weight picture without a block", R"({"pictures": {"FaMaPictures[2]": "ok.bmp"}})",
         "pictures.FaMaPictures[2]: FaMaPictures[2] is loaded from the same block as FaMaPictures[3]; replace "
         "\"FaMaPictures[3]\" to change both"},
        {"missing kit picture file", R"({"pictures": {"ShiKuaiPicture": "stone.png"}})",
         "pictures.ShiKuaiPicture: picture file \"stone.png\" not found (names are relative to the scene file)"},
        {"bad data URI", R"({"pictures": {"ShiKuaiPicture": "data:image/bmp,xyz"}})",
         "pictures.ShiKuaiPicture: a data: URI must be base64 (data:image/bmp;base64,...)"},
        {"unknown sound", R"({"sounds": {"Boil1.wav": "ok.wav"}})",
         "sounds.Boil1.wav: unknown sound (did you mean \"boil1.wav\"?)"},
        {"sounds that are not an object", R"({"sounds": ["ok.wav"]})",
         "sounds: expected an object of sound names and files, found an array"},
        {"sound that is not a file name", R"({"sounds": {"click.wav": 3}})",
         "sounds.click.wav: expected a sound file name (WAV, relative to the scene file), found 3"},
        {"missing sound file", R"({"sounds": {"click.wav": "nope.wav"}})",
         "sounds.click.wav: sound file \"nope.wav\" not found (names are relative to the scene file)"},
        {"bad sound data URI", R"({"sounds": {"enter.wav": "data:audio/wav,xyz"}})",
         "sounds.enter.wav: a data: URI must be base64 (data:audio/wav;base64,...)"},
        {"file that is not a sound", R"({"sounds": {"boil1.wav": "notes.txt"}})",
         "sounds.boil1.wav: sound boil1.wav will not play: \"notes.txt\": not a RIFF/WAVE file"},
        {"compressed sound", R"({"sounds": {"Termdown.wav": "adpcm.wav"}})",
         "sounds.Termdown.wav: sound Termdown.wav will not play: \"adpcm.wav\": the samples are Microsoft ADPCM, "
         "not integer PCM or float"},
        {"header that is not ASCII", R"({"header": "实验"})",
         "header: expected a printable ASCII text of at most 99 characters"},
        {"top level that is not an object", R"([1, 2])", "(top): a scene file is one JSON object { ... }"},
        {"a table given twice", "{\"beakers\": [{\"state\": 1}],\n \"beakers\": []}",
         "beakers: duplicate key: first at line 1, column 2, again at line 2, column 2 (JSON keeps only the last, "
         "so the first would be lost)"},
        {"a field given twice", R"({"lamps": [{"x": 1, "y": 2, "x": 3}]})",
         "lamps[0].x: duplicate key: first at line 1, column 13, again at line 1, column 29 (JSON keeps only the "
         "last, so the first would be lost)"},
        {"a key given twice, once escaped", R"({"constants": {"gravity": 9.8, "gr\u0061vity": 10}})",
         "constants.gravity: duplicate key: first at line 1, column 16, again at line 1, column 32 (JSON keeps only "
         "the last, so the first would be lost)"},
        {"a nested field given twice", R"({"beakers": {"3": {"liquid": {"density": 1, "density": 2}}}})",
         "beakers[3].liquid.density: duplicate key: first at line 1, column 31, again at line 1, column 45 (JSON "
         "keeps only the last, so the first would be lost)"},
        {"slot keys naming one slot", R"({"weights": {"0": {"mass": 1}, "00": {"mass": 2}}})",
         "weights[0]: \"0\" at line 1, column 14 and \"00\" at line 1, column 32 name the same slot"},
        {"annotation slot keys naming one slot", "{\"annotations\": {\"7\": {\"used\": 1},\n  \"0007\": {}}}",
         "annotations[7]: \"7\" at line 1, column 18 and \"0007\" at line 2, column 3 name the same slot"},
        {"half a surrogate pair in a text", R"({"annotations": [{"used": 1, "lines": ["a\ud800b"]}]})",
         "annotations[0].lines[0]: the string holds half of a surrogate pair (\\ud800 at line 1, column 42) without "
         "its other half; write the character itself or both halves"},
        {"a low surrogate alone in the header", R"({"header": "x\udc00"})",
         "header: the string holds half of a surrogate pair (\\udc00 at line 1, column 14) without its other half; "
         "write the character itself or both halves"},
        {"a high surrogate before another escape", R"({"annotations": [{"used": 1, "fontName": "\ud83d\u0041"}]})",
         "annotations[0].fontName: the string holds half of a surrogate pair (\\ud83d at line 1, column 43) without "
         "its other half; write the character itself or both halves"},
        {"a float that would be stored as 0", R"({"beakers": [{"temperature": 1e-50}]})",
         "beakers[0].temperature: 1e-50 is too small for a 32-bit float: it would be stored as 0"},
        {"a constant that would be stored as 0", R"({"constants": {"gravity": -1e-46}})",
         "constants.gravity: -1e-46 is too small for a 32-bit float: it would be stored as 0"},
        {"a float past the largest 32-bit float", R"({"constants": {"airDensity": 3.5e38}})",
         "constants.airDensity: 3.5e+38 is out of range for a 32-bit float"},
        {"a long unknown key, cut", "{\"" + std::string(100, 'q') + "\": 1}",
         std::string(80, 'q') + "...: unknown key (known: comment, header, size, language, title, derived, gridOn, dynamicMode, constants, "
         "annotations, pictures, sounds" + [] {
             // The table keys come from scene_tables(), so a new table needs no change to this
             // text. The other top-level keys are spelled out above and must be kept in the order
             // the message lists them.
             std::string tables;
             for (const auto& t : scene_tables()) tables += ", " + std::string(t.key);
             return tables;
         }() + ")"},
        {"a long colour, cut", R"({"chart": {"traceColor": [")" + std::string(200, 'r') + R"("]}})",
         "chart.traceColor[0]: expected a colour \"#RRGGBB\", found \"" + std::string(80, 'r') + "...\""},
        {"a long picture file name, cut, in characters",
         R"({"pictures": {"ShiKuaiPicture": ")" + [] {
             // 90 characters go in and 80 are expected back before the dots. The character takes
             // three bytes in UTF-8, so a cut that counted bytes would stop after 26 whole
             // characters and fail here.
             std::string s;
             for (int i = 0; i < 90; ++i) s += "石";
             return s;
         }() + R"("}})",
         "pictures.ShiKuaiPicture: picture file \"" + [] {
             // The expected part is 80 characters, which is 240 bytes in UTF-8.
             std::string s;
             for (int i = 0; i < 80; ++i) s += "石";
             return s;
         }() + "...\" not found (names are relative to the scene file)"},
    };
}

// Gives each test a folder of its own, since googletest builds a new fixture object for every
// test. Files that one test writes, such as big.json, are therefore not there for the next.
class SceneErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a folder that could not be
        // made is reported once and not as a string of missing files.
        ASSERT_TRUE(dir.isValid());
        // A real picture, so that rows about a wrong slot or picture name cannot fail for want of
        // a readable file.
        write_picture(dir, "ok.bmp", 4, 4, "BMP");
        // Serves as the wrong kind of file for both pictures and sounds. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before a
        // reader opens it.
        std::ofstream(dir.path().toStdString() + "/notes.txt") << "not a picture";
        // Format tag 2 with 4 bits a sample is Microsoft ADPCM: a proper WAV file, but with
        // compressed samples. It therefore gets past the RIFF/WAVE test that notes.txt fails and
        // is refused for its format.
        const auto adpcm = wav_files::wav(2, 4, {1, 2}).bytes();
        // Binary mode keeps the bytes as they are; in text mode some platforms would widen each
        // newline byte and spoil the sizes in the header.
        std::ofstream(dir.path().toStdString() + "/adpcm.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(adpcm.data()), std::streamsize(adpcm.size()));
    }
    // Removes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir dir;
};

// The whole error list is compared with a list of one, so a second message caused by the same
// mistake fails the case just as a wrong text does. EXPECT lets the loop go on, and one run shows
// all the broken rows.
TEST_F(SceneErrors, EachProblemGivesOneMessageNamingItsPath) {
    for (const auto& c : error_cases()) {
        // A fresh scene for each row, so that nothing read from one document can affect the next.
        SceneFile sf;
        const Diagnostics d = parse_scene(c.json, dir.path().toStdString(), sf);
        EXPECT_EQ(d.errors, std::vector<std::string>{c.error}) << c.name;
    }
}


// Runs the same table through read_scene_text, which reaches the scene's files through a
// FolderAccess object where parse_scene takes a folder path. A message changed in one reader alone
// fails here or in the test above.
TEST_F(SceneErrors, TheReaderWithoutQtGivesTheSameMessages) {
    for (const auto& c : error_cases()) {
        if (c.error.rfind("line ", 0) == 0) continue;
        SceneFile sf;
        FolderAccess access(dir.path().toStdString());
        const Diagnostics d = read_scene_text(c.json, access, sf);
        EXPECT_EQ(d.errors, std::vector<std::string>{c.error}) << c.name;
    }
}

TEST_F(SceneErrors, SeveralProblemsGiveOneMessageEach) {
    SceneFile sf;
    // The three mistakes are a string for x, a fraction for y and an unknown field in another
    // table. Finding all three shows that reading goes on after a bad field and after a bad table.
    // The folder does not matter, as no file is named.
    const Diagnostics d = parse_scene(R"({"lamps": [{"x": "a", "y": 2.5}], "rulers": [{"colour": 1}]})", ".", sf);
    EXPECT_EQ(d.errors.size(), 3u);
}

TEST_F(SceneErrors, EveryDuplicateAndLoneSurrogateIsReportedInOrder) {
    SceneFile sf;
    const Diagnostics d = parse_scene("{\"lamps\": {\"1\": {\"x\": 1, \"x\": 2}, \"01\": {}},\n"
                                      " \"\\ud800\": 1,\n"
                                      " \"rulers\": [{\"used\": 1}], \"rulers\": [{\"used\": 1}]}",
                                      ".", sf);
    // The key with half a surrogate pair is reported under (top), the object that holds it, and is
    // not itself written into the path.
    const std::vector<std::string> expected = {
        "lamps[1].x: duplicate key: first at line 1, column 18, again at line 1, column 26 (JSON keeps only the "
        "last, so the first would be lost)",
        "lamps[1]: \"1\" at line 1, column 12 and \"01\" at line 1, column 35 name the same slot",
        "(top): a key holds half of a surrogate pair (\\ud800 at line 2, column 3) without its other half; write "
        "the character itself or both halves",
        "rulers: duplicate key: first at line 3, column 2, again at line 3, column 27 (JSON keeps only the last, so "
        "the first would be lost)",
    };
    // Must stop the test when the list is too short, because the iterator arithmetic below would
    // otherwise run past its end.
    ASSERT_GE(d.errors.size(), expected.size());
    // Compares the first four errors only; later ones about the same document, such as one for an
    // unknown key, may follow them.
    EXPECT_EQ(std::vector<std::string>(d.errors.begin(), d.errors.begin() + std::ptrdiff_t(expected.size())),
              expected);
}

TEST_F(SceneErrors, NumbersAndTextsAtTheEdgesAreTaken) {
    // The smallest floats that stay non-zero, surrogate pairs, keys of
    // equal slots written once each, an 80-character name shown whole.
    SceneFile sf;
    // 1e-45 is rounded to the smallest 32-bit float, about 1.4e-45, whereas the 1e-50 of the error
    // table would become 0. A plain 0 is allowed, since nothing is lost by storing it. The two
    // escapes in the text join into one emoji, so no half pair may be reported.
    const Diagnostics d = parse_scene(
        R"({"beakers": {"0": {"temperature": 1e-45}, "1": {"temperature": -1e-40}, "10": {"temperature": 0}},
            "annotations": [{"used": 1, "lines": ["\ud83d\ude00 \u00e9"]}]})", ".", sf);
    EXPECT_EQ(d.errors.size(), 1u);  // the emoji is no GBK character: that error only
    // The count above does not stop the test, so at() is used: on an empty list it throws, which
    // googletest reports as a failure.
    EXPECT_NE(d.errors.at(0).find("cannot be written in GBK"), std::string::npos) << d.errors.at(0);
    // The JSON table "beakers" is stored in scene.ShaoBei. The strict comparisons here and below
    // fail if a tiny value was flushed to zero or lost its sign.
    EXPECT_GT(sf.scene.ShaoBei[0].temperature, 0.0f);
    EXPECT_LT(sf.scene.ShaoBei[1].temperature, 0.0f);

    // 80 characters is the longest name shown without a cut; the error table has the longer ones
    // that end in dots.
    const std::string name(80, 'k');
    SceneFile other;
    const Diagnostics e = parse_scene("{\"" + name + "\": 1}", ".", other);
    ASSERT_EQ(e.errors.size(), 1u);
    // rfind with position 0 can match only at the start of the string, so a result of 0 means
    // "begins with". The colon straight after the name shows that no dots were added.
    EXPECT_EQ(e.errors[0].rfind(name + ": unknown key", 0), 0u) << e.errors[0];
}

// The key is 1 << 20, or 1048576, characters long. The message must keep 80 of them and go
// straight on to the known fields, without a "did you mean" suggestion.
TEST_F(SceneErrors, AHugeUnknownKeyIsCutAndNotSearched) {
    SceneFile sf;
    const Diagnostics d = parse_scene("{\"beakers\": [{\"" + std::string(1 << 20, 's') + "\": 1}]}", ".", sf);
    ASSERT_EQ(d.errors.size(), 1u);
    // The list of known fields is copied from the message itself, 8 being the length of "(known:
    // ", so new fields do not break the test. The part before the list is still compared exactly.
    EXPECT_EQ(d.errors[0], "beakers[0]." + std::string(80, 's') + "...: unknown field (known: " +
                               d.errors[0].substr(d.errors[0].find("(known: ") + 8));
    // Bounds the whole message, the copied field list included, so the long key cannot slip in
    // further on.
    EXPECT_LT(d.errors[0].size(), 2000u);
}

TEST_F(SceneErrors, SceneFilesOverTheLimitAreRefusedUnread) {
    const std::string path = dir.path().toStdString() + "/big.json";
    {
        // Sparse: its size is what counts, and it is never read.
        std::ofstream(path) << "{}";
        // The limit is 64 * 1024 * 1024 = 67108864 bytes, so this file is one byte over and the
        // message below gives 67108865.
        std::filesystem::resize_file(path, kMaxSceneFileBytes + 1);
    }
    SceneFile sf;
    Diagnostics d = load_scene_file(path, sf);
    // A limit of whole megabytes is written as "64 MB", while the small limit of 12 used further
    // down is written in bytes.
    EXPECT_EQ(d.errors, std::vector<std::string>{path + ": the scene file is 67108865 bytes, larger than the 64 MB "
                                                        "a scene file may be"});

    // At the limit a file is read; one byte over it is not.
    const std::string small = dir.path().toStdString() + "/small.json";
    // Exactly 13 bytes, with no newline at the end. The limits 13 and 12 below rest on that count,
    // so changing this text means changing them and the expected message.
    std::ofstream(small) << R"({"gridOn": 1})";
    SceneFile at;
    EXPECT_TRUE(load_scene_file(small, at, 13).ok());
    // Shows that the file was really read at the limit, not just let through without an error.
    EXPECT_EQ(at.scene.gridOn, 1);
    SceneFile over;
    EXPECT_EQ(load_scene_file(small, over, 12).errors,
              std::vector<std::string>{small + ": the scene file is 13 bytes, larger than the 12 bytes a scene file "
                                               "may be"});
    // A device has no size to look at: it is read up to the limit.
    if (std::filesystem::exists("/dev/zero")) {
        SceneFile zero;
        // The message names no size, unlike the one for a regular file, because the device never
        // ends and has no total to report.
        EXPECT_EQ(load_scene_file("/dev/zero", zero, 1000).errors,
                  std::vector<std::string>{"/dev/zero: the scene file is larger than the 1000 bytes a scene file may "
                                           "be"});
    }
    // Text handed over in memory meets the same limit.
    SceneFile text;
    // Blanks alone are not a JSON document, yet the size error is the only one expected: the
    // length is tested before the text is parsed. With no file involved, the message starts with
    // (top) instead of a path.
    const std::string huge(kMaxSceneFileBytes + 1, ' ');
    EXPECT_EQ(parse_scene(huge, ".", text).errors,
              std::vector<std::string>{"(top): the scene file is 67108865 bytes, larger than the 64 MB a scene file "
                                       "may be"});
}

TEST_F(SceneErrors, SyntaxErrorsNameLineAndColumn) {
    SceneFile sf;
    const Diagnostics d = parse_scene("{\n  \"beakers\": [\n    {\"state\": 1,}\n  ]\n}", ".", sf);
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0].rfind("line 3, column ", 0), 0u) << d.errors[0];
}

TEST_F(SceneErrors, LoadingAMissingSceneFileFails) {
    SceneFile sf;
    const Diagnostics d = load_scene_file(dir.path().toStdString() + "/none.json", sf);
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_NE(d.errors[0].find("cannot read the scene file"), std::string::npos);
}

// Blocks in a container: the level formula divides by k − volume/height,
// k being the container's ml per pixel (beaker 1, cup 2, cylinder 1/3) and
// the height the block's picture height (54 for a stone).
struct WidthCase {
    const char* container;  // JSON key
    // Written as the stone's containerKind. It has to go with the container key: 12 for beakers,
    // 33 for cups and 4 for cylinders.
    int kindCode;
    double volume;
    bool refused;
};
// The limit is k times 54: 54 ml in a beaker, 108 in a cup and 18 in a cylinder. For a beaker,
// 53.9 leaves 1 − 53.9/54, just above zero, 54 leaves exactly zero and 80 goes negative. The limit
// itself is therefore refused, and each container is tried just below it and on it.
const WidthCase kStoneWidths[] = {
    {"beakers", 12, 53.9, false}, {"beakers", 12, 54.0, true},    {"beakers", 12, 80.0, true},
    {"cups", 33, 107.9, false},   {"cups", 33, 108.0, true},      {"cylinders", 4, 17.9, false},
    {"cylinders", 4, 18.0, true},
};

std::string stone_scene(const WidthCase& c) {
    return "{\"" + std::string(c.container) + "\": [{\"state\": 1, \"contentKind\": 17}], \"stones\": [{\"used\": 1, " +
           "\"containerKind\": " + std::to_string(c.kindCode) + ", \"volume\": " + std::to_string(c.volume) + "}]}";
}

TEST(SceneChecks, StonesTooWideForTheirContainerAreRefused) {
    for (const auto& c : kStoneWidths) {
        SceneFile sf;
        const Diagnostics d = parse_ok(stone_scene(c), sf);
        if (c.refused) {
            // Stops at a wrong count, because the checks below read errors[0].
            ASSERT_EQ(d.errors.size(), 1u) << c.container << " " << c.volume;
            EXPECT_EQ(d.errors[0].rfind("stones[0]: a stone of ", 0), 0u) << d.errors[0];
            EXPECT_NE(d.errors[0].find("too wide"), std::string::npos) << d.errors[0];
        } else {
            // The text after << is evaluated only when the expectation fails. By then the list has
            // an entry, so front() is not called on an empty one.
            EXPECT_TRUE(d.errors.empty()) << c.container << " " << c.volume << ": " << d.errors.front();
        }
    }
}

TEST(SceneChecks, WoodBlocksAreMeasuredByTheirOwnPicture) {
    QTemporaryDir dir;
    // Replaces the wood block's picture with one 30 px high. The limit must follow this height: 30
    // px times 1/3 ml per px gives 10 ml, where a height of 54 would allow up to 18.
    write_picture(dir, "tall.bmp", 20, 30, "BMP");
    // In a cylinder (1/3 ml per px) a 30 px block may hold less than 10 ml.
    for (const auto& [volume, refused] : std::vector<std::pair<double, bool>>{{9.9, false}, {10.0, true}}) {
        SceneFile sf;
        const std::string json = R"({"cylinders": [{"state": 1, "contentKind": 16}], "woodBlocks": [{"used": 1,
            "containerKind": 4, "volume": )" + std::to_string(volume) +
                                 R"(}], "pictures": {"MuKuaiPictures[0]": "tall.bmp"}})";
        // Called directly with this folder, so that tall.bmp can be found by its relative name.
        Diagnostics d = parse_scene(json, dir.path().toStdString(), sf);
        // The document itself is sound. The refusal comes from check_scene, which adds its
        // findings to the same Diagnostics.
        ASSERT_TRUE(d.ok());
        check_scene(sf, d);
        EXPECT_EQ(d.errors.size(), refused ? 1u : 0u) << volume;
        if (refused) {
            // The height in the message shows that the replacement picture was the one measured.
            EXPECT_EQ(d.errors[0].rfind("woodBlocks[0]: a wood block of 10 ml and 30 px height", 0), 0u)
                << d.errors[0];
        }
    }
}

// A document that parses without errors but will not show as its author would expect. Its
// beginning names the record and the reason; the advice after it may be reworded freely.
struct WarningCase {
    const char* name;
    const char* json;
    const char* starts;  // the one warning expected begins so
};
// Objects stand inside the 1024 x 700 scene, so that each case gives its
// one warning only.
const std::string kElevenLamps = [] {
    std::string lamps;
    // Fills slots 0 to 10 without a gap, so the last lamp is at fault for its slot number alone.
    // Six lamps stand at y 100, with x from 80 to 630 in steps of 110, and five at y 400, which
    // keeps them apart.
    for (int i = 0; i < 11; ++i)
        lamps += std::string(i ? "," : "") + "{\"state\": 1, \"x\": " + std::to_string(80 + 110 * (i % 6)) +
                 ", \"y\": " + std::to_string(i < 6 ? 100 : 400) + "}";
    return "{\"lamps\": [" + lamps + "]}";
}();
// Each row must avoid the mistakes of the others. The movable pulleys, for example, carry
// efficiencyPct 100, because leaving it at 0 brings the warning that the last row is about.
const WarningCase kWarnings[] = {
    {"first slot empty", R"({"beakers": {"1": {"state": 1}}})", "beakers: slot 0 is empty"},
    {"tilted beaker first", R"({"beakers": [{"state": 2, "x": 300, "y": 300}, {"state": 1, "x": 245, "y": 423}]})",
     "beakers[0]: is tilted (state 2)"},
    {"laid-down cylinder first",
     R"({"cylinders": [{"state": 2, "x": 400, "y": 300}], "beakers": [{"state": 1, "x": 235, "y": 412}]})",
     "cylinders[0]: is tilted (state 2)"},
    {"movable pulley first", R"({"pulleyBlocks": [{"type": 2, "x": 300, "y": 300, "efficiencyPct": 100}]})",
     "pulleyBlocks[0]: has type 2"},
    {"pulley block first", R"({"pulleyBlocks": [{"type": 3, "x": 300, "y": 300, "efficiencyPct": 100}]})",
     "pulleyBlocks[0]: has type 3"},
    {"presence not exactly 1", R"({"rulers": [{"used": 5, "x": 500, "y": 300}]})", "rulers[0].used: is 5"},
    {"gap in a table", R"({"lamps": [{"state": 1, "x": 300, "y": 300}, {}, {"state": 1}]})",
     "lamps[2]: is never drawn or simulated: slot 1 is empty"},
    {"slot ten", kElevenLamps.c_str(), "lamps[10]: is never drawn or simulated: scans visit slots 0..9 only"},
    {"single record not 1", R"({"balance": {"used": 2}})", "balance.used: is 2"},
    {"record left empty", R"({"lamps": [{"x": 5}]})", "lamps[0]: state is 0 (its reset value)"},
    {"pulley left empty", R"({"pulleyBlocks": [{"x": 5}]})", "pulleyBlocks[0]: type is 0 (its reset value)"},
    {"annotation left unused", R"({"annotations": [{"x": 5, "lines": ["a"]}]})", "annotations[0]: used is 0"},
    {"annotation gap", R"({"annotations": [{"used": 1}, {}, {"used": 1}]})", "annotations[2]: is never drawn"},
    {"weight box alone", R"({"weightBox": {"used": 1, "x": 300, "y": 300}})",
     "weightBox: its pictures come with the balance"},
    {"flask", R"({"flasks": [{"state": 1}]})", "flasks: the player loads no flask picture"},
    {"zero density", R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquid": {"density": 0}}]})",
     "beakers[0].liquid.density: is 0"},
    {"zero efficiency", R"({"pulleyBlocks": [{"type": 1, "x": 300, "y": 300}]})",
     "pulleyBlocks[0].efficiencyPct: is 0"},
};

// These scenes give one warning and no error, so they can still be used. Unlike the error tables,
// the first row with a wrong number of warnings ends the test, and the rows after it are not
// tried.
TEST(SceneChecks, ScenesThatWillNotShowAsMeantAreWarnedAbout) {
    for (const auto& c : kWarnings) {
        SceneFile sf;
        const Diagnostics d = parse_ok(c.json, sf);
        EXPECT_TRUE(d.errors.empty()) << c.name;
        // The message tests for an empty list before it reads warnings[0], since this check also
        // fails when there was no warning at all.
        ASSERT_EQ(d.warnings.size(), 1u) << c.name << ": " << (d.warnings.empty() ? "" : d.warnings[0]);
        EXPECT_EQ(d.warnings[0].rfind(c.starts, 0), 0u) << c.name << ": " << d.warnings[0];
    }
}

TEST(SceneChecks, AWellFormedSceneHasNoWarnings) {
    // A stone in the upright beaker, a tilted beaker pouring into a
    // cylinder, two unlit lamps and the pulleys out of the way.
    SceneFile sf;
    // Holds things that are warned about when they come first, but here in a later slot: the
    // tilted beaker follows an upright one and the type 3 pulley follows one of type 1. Both
    // pulleys have an efficiency above 0.
    const Diagnostics d = parse_ok(R"({"beakers": [{"state": 1, "x": 300, "y": 300, "contentKind": 17},
        {"state": 2, "x": 600, "y": 300}], "cylinders": [{"state": 1, "x": 545, "y": 525}],
        "stones": [{"used": 1, "x": 300, "y": 320, "containerKind": 12}],
        "pulleyBlocks": [{"type": 1, "x": 700, "y": 150, "efficiencyPct": 100},
        {"type": 3, "x": 900, "y": 150, "efficiencyPct": 80}],
        "lamps": [{"state": 1, "x": 150, "y": 600}, {"state": 1, "x": 800, "y": 600}]})",
                                   sf);
    EXPECT_TRUE(d.errors.empty()) << d.errors.front();
    EXPECT_TRUE(d.warnings.empty()) << d.warnings.front();
}

// What pack would write for a sound is checked with the player's own
// verdict; a sound for apparatus the scene does not have is not packed.
TEST(SceneChecks, SoundsArePackedOnlyWhenLoadedAndOnlyWhenThePlayerPlaysThem) {
    using namespace wav_files;
    SceneFile sf;
    ASSERT_TRUE(parse_ok(R"({"beakers": [{"state": 1, "x": 300, "y": 300}]})", sf).ok());
    // Put straight into the parsed scene under the sound's name, so no file is needed and the
    // scene must be checked again by hand.
    sf.sounds["click.wav"] = pcm16(1, 8000, {1});
    Diagnostics d;
    // The scene has a beaker only, so click.wav is not loaded. That gives a warning and no error,
    // as leaving the sound out does no harm to the scene.
    check_scene(sf, d);
    EXPECT_TRUE(d.errors.empty());
    EXPECT_EQ(d.warnings, std::vector<std::string>{
                              "sounds.click.wav: the scene does not load this sound, so it is not packed"});
    // Format tag 3 with 32 bits a sample is IEEE float. This sound is judged because a scene with
    // a beaker loads it, and one that will not play is an error, not a warning.
    sf.sounds["boil1.wav"] = wav(3, 32, floats({0.5}, 4)).bytes();
    // Starts from empty Diagnostics, so that the errors compared come from this check alone.
    // click.wav is still in the scene, which is why the warnings are not compared again.
    d = {};
    check_scene(sf, d);
    // No file name is quoted before the reason, unlike the adpcm.wav row of the error table,
    // because these bytes did not come from a file.
    EXPECT_EQ(d.errors, std::vector<std::string>{"sounds.boil1.wav: sound boil1.wav will not play: the samples are "
                                                 "IEEE float, not plain integer PCM"});
}

}  // namespace
