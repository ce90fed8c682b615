// The labkit command against the files a teacher has at hand: what every
// command may write over, what it must leave byte for byte, which program it
// takes for a player, and the one message it gives for each refusal.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "authoring/packer.h"
#include "authoring/player_image.h"
#include "authoring/scene_file.h"
#include "tests/authoring/authoring_fixtures.h"
#include "tools/labkit/outputs.h"

// Named, not anonymous: the test programs may be built as one translation
// unit with the other labkit tests.
namespace labkit_files_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads until the end of the stream instead of asking for a size, so it also works on a FIFO,
// where the second test uses it from a thread. A file that cannot be opened gives an empty result.
Bytes bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before any
// command runs. An existing file is overwritten.
void write_bytes(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

using Outcome = LabkitOutcome;

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. With "{d}" and "/t", "{d}/a {d}/b" becomes "/t/a /t/b". An empty search text
// would match forever and must not be passed.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

// Low byte first, the order that u32_at reads: 0x7fffffff becomes ff ff ff 7f.
Bytes le32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }

// The files every case starts from, in a folder of its own ("{d}" in the
// table): a scene naming a picture, two packed players, and files of other
// kinds that no command may replace without --force.
struct Files {
    // Order matters here. The folder's path comes first because f() builds on it, and the picture
    // and the scene are on disk before the scene is loaded. EXPECT is used because GoogleTest's
    // ASSERT macros cannot stand in a constructor.
    Files() {
        d = dir.path().toStdString();
        write_picture(dir, "pic.bmp", 54, 54, "BMP");
        write_text(f("s.json"), R"({"beakers": [{"state": 1, "x": 200, "y": 200}],
            "stones": [{"used": 1, "x": 400, "y": 200}], "pictures": {"ShiKuaiPicture": "pic.bmp"}})");
        write_text(f("other.json"), "{\"comment\": \"a scene file of its own\"}\n");
        write_text(f("notes.txt"), "the lesson plan\n");
        write_text(f("empty"), "");
        write_text(f("script.txt"), "tick 1\n");
        fs::create_directory(f("folder"));
        SceneFile sf;
        EXPECT_TRUE(load_scene_file(f("s.json"), sf).ok());
        standIn = bytes_of(STAND_IN_PLAYER_PATH);
        // Both players are made with the library, not with the labkit command, so a fault in pack
        // does not spoil the files that the dump and render cases start from. p1 holds the scene
        // and p2 a default one.
        write_bytes(f("p1"), pack_scene(standIn, sf));
        write_bytes(f("p2"), pack_scene(standIn, SceneFile{}));
        QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(f("frame.png")), "PNG");
    }
    std::string f(const std::string& name) const { return d + "/" + name; }

    // Owns the folder: it is deleted with everything in it when the Files object goes out of
    // scope.
    QTemporaryDir dir;
    std::string d;
    Bytes standIn;
};

// One run of labkit with all that is expected of it. The rows fill the fields by position, so an
// empty pair of braces stands for a field that is skipped, and fields left off at the end keep
// their defaults. A new field belongs at the end, or all rows have to change.
struct Case {
    const char* what;
    std::vector<std::string> args;       // "{d}" is the case's folder
    int status;
    // Compared whole, so an empty string demands silence. The row for a player cut in its program
    // also uses "{image}" and "{cut}", sizes known only when the test runs.
    std::string err;                     // all of stderr; "{d}" as above
    // Compared with their state after prepare has run, so a file that prepare makes or alters can
    // be listed too.
    std::vector<std::string> unchanged;  // files left byte for byte as they were
    // Runs on the finished start files, just before the command; it adds links, extra files or
    // damaged players to the folder.
    std::function<void(Files&)> prepare = {};
    // After the run: what the named file holds now.
    std::optional<std::pair<std::string, ContentKind>> holds = {};
    // Files that must not have been made.
    std::vector<std::string> absent = {};
};

// Makes a device node like /dev/null or /dev/full in the case's folder, so
// that a regression replaces the copy, never the system's own node.
bool make_device(const Files& f, const std::string& name, unsigned minor) {
    // Major number 1 is the group of memory devices on Linux, where minor 3 is null and minor 7 is
    // full. Making a node takes privileges that an ordinary user lacks, and the result is then
    // false. The umask may narrow the mode.
    return ::mknod(f.f(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// The rows run through the rules in groups: inputs are never overwritten, even with --force; a
// file of another kind needs --force; the same kind, an empty file or a new name is simply
// written; then come targets that cannot be written, what counts as a player, and how damaged
// players are named. Rows do not depend on one another, since each gets its own folder.
const Case kCases[] = {
    // Inputs of the same command, whatever their name; --force does not change it.
    {"pack over its scene file",
     {"pack", "{d}/s.json", "-o", "{d}/s.json", "--player", STAND_IN_PLAYER_PATH}, 1,
     "labkit: {d}/s.json: not written: it is an input of this command (the scene file)\n", {"s.json"}},
    {"pack over its scene file, forced",
     {"pack", "{d}/s.json", "-o", "{d}/s.json", "--force", "--player", STAND_IN_PLAYER_PATH}, 1,
     "labkit: {d}/s.json: not written: it is an input of this command (the scene file)\n", {"s.json"}},
    {"pack over a hard link to its scene file",
     {"pack", "{d}/s.json", "-o", "{d}/same.json", "--force", "--player", STAND_IN_PLAYER_PATH}, 1,
     "labkit: {d}/same.json: not written: it is an input of this command (the scene file)\n", {"s.json"},
     [](Files& f) { fs::create_hard_link(f.f("s.json"), f.f("same.json")); }},
    {"pack over a symbolic link to its scene file",
     {"pack", "{d}/s.json", "-o", "{d}/link.json", "--player", STAND_IN_PLAYER_PATH}, 1,
     "labkit: {d}/link.json: not written: it is an input of this command (the scene file)\n", {"s.json"},
     [](Files& f) { fs::create_symlink(f.f("s.json"), f.f("link.json")); }},
    {"pack over a picture its scene names, forced",
     {"pack", "{d}/s.json", "-o", "{d}/pic.bmp", "--force", "--player", STAND_IN_PLAYER_PATH}, 1,
     "labkit: {d}/pic.bmp: not written: it is an input of this command (a file the scene file names)\n",
     {"pic.bmp"}},
    {"pack over its player", {"pack", "{d}/s.json", "-o", "{d}/p1", "--player", "{d}/p1"}, 1,
     "labkit: {d}/p1: not written: it is an input of this command (the player)\n", {"p1"}},
    {"dump over the player it reads", {"dump", "{d}/p1", "-o", "{d}/p1", "--force"}, 1,
     "labkit: {d}/p1: not written: it is an input of this command (the file to dump)\n", {"p1"}},
    {"render state over its scene file", {"render", "{d}/s.json", "--state", "{d}/s.json"}, 1,
     "labkit: {d}/s.json: not written: it is an input of this command (the scene file)\n", {"s.json"}},
    {"render frame over its script", {"render", "{d}/s.json", "--script", "{d}/script.txt", "--force"}, 1,
     "labkit: {d}/script.txt: not written: it is an input of this command (the script)\n", {"script.txt"},
     [](Files& f) { write_text(f.f("script.txt"), "tick 1\nframe " + f.f("script.txt") + "\n"); }},

    // Files of another kind, by what they hold.
    {"a player over a scene file", {"pack", "{d}/s.json", "-o", "{d}/other.json", "--player", STAND_IN_PLAYER_PATH},
     1,
     "labkit: {d}/other.json: not replaced: it is a JSON file, and this would write a packed player over it "
     "(--force replaces it)\n",
     {"other.json"}},
    {"a player over a scene file, forced",
     {"pack", "{d}/s.json", "-o", "{d}/other.json", "--force", "--player", STAND_IN_PLAYER_PATH}, 0, "", {},
     {}, std::pair{std::string("other.json"), ContentKind::PackedPlayer}},
    {"JSON over a player", {"dump", "{d}/p1", "-o", "{d}/p2"}, 1,
     "labkit: {d}/p2: not replaced: it is a packed player, and this would write a JSON file over it "
     "(--force replaces it)\n",
     {"p2"}},
    {"a PNG over a player", {"render", "{d}/s.json", "-o", "{d}/p2"}, 1,
     "labkit: {d}/p2: not replaced: it is a packed player, and this would write a PNG picture over it "
     "(--force replaces it)\n",
     {"p2"}},
    {"a PNG over a scene file", {"render", "{d}/s.json", "-o", "{d}/other.json"}, 1,
     "labkit: {d}/other.json: not replaced: it is a JSON file, and this would write a PNG picture over it "
     "(--force replaces it)\n",
     {"other.json"}},
    {"a PNG over a BMP", {"render", "{d}/s.json", "-o", "{d}/other.bmp"}, 1,
     "labkit: {d}/other.bmp: not replaced: it is a BMP picture, and this would write a PNG picture over it "
     "(--force replaces it)\n",
     {"other.bmp"}, [](Files& f) { fs::copy_file(f.f("pic.bmp"), f.f("other.bmp")); }},
    {"a PNG over a picture its scene names, forced", {"render", "{d}/s.json", "-o", "{d}/pic.bmp", "--force"}, 1,
     "labkit: {d}/pic.bmp: not written: it is an input of this command (a file the scene file names)\n",
     {"pic.bmp"}},
    {"JSON over a program", {"dump", "{d}/p1", "-o", "{d}/prog"}, 1,
     "labkit: {d}/prog: not replaced: it is a program, and this would write a JSON file over it "
     "(--force replaces it)\n",
     {"prog"}, [](Files& f) { write_bytes(f.f("prog"), f.standIn); }},
    {"a player over a text", {"pack", "{d}/s.json", "-o", "{d}/notes.txt", "--player", STAND_IN_PLAYER_PATH}, 1,
     "labkit: {d}/notes.txt: not replaced: it is a file of another kind, and this would write a packed player "
     "over it (--force replaces it)\n",
     {"notes.txt"}},
    {"a sound over a text", {"sounds", "{d}/folder"}, 1,
     "labkit: {d}/folder/click.wav: not replaced: it is a file of another kind, and this would write a WAV sound "
     "over it (--force replaces it)\n",
     {"folder/click.wav"}, [](Files& f) { write_text(f.f("folder/click.wav"), "not a sound"); }, {},
     {"folder/boil1.wav"}},
    {"a frame, then a state over a player", {"render", "{d}/s.json", "-o", "{d}/new.png", "--state", "{d}/p2"}, 1,
     "labkit: {d}/p2: not replaced: it is a packed player, and this would write a JSON file over it "
     "(--force replaces it)\n",
     {"p2"}, {}, {}, {"new.png"}},

    // The same kind, an empty file and a new name are written.
    {"a player over a player", {"pack", "{d}/s.json", "-o", "{d}/p2", "--player", STAND_IN_PLAYER_PATH}, 0, "",
     {"s.json"}, {}, std::pair{std::string("p2"), ContentKind::PackedPlayer}},
    {"JSON over JSON", {"dump", "{d}/p1", "-o", "{d}/other.json"}, 0, "", {"p1"}, {},
     std::pair{std::string("other.json"), ContentKind::Json}},
    {"a PNG over a PNG", {"render", "{d}/s.json", "-o", "{d}/frame.png"}, 0, "", {}, {},
     std::pair{std::string("frame.png"), ContentKind::Png}},
    {"JSON over an empty file", {"dump", "{d}/p1", "-o", "{d}/empty"}, 0, "", {}, {},
     std::pair{std::string("empty"), ContentKind::Json}},
    {"a link to a player: the player is replaced, the link stays",
     {"pack", "{d}/s.json", "-o", "{d}/to-p2", "--player", STAND_IN_PLAYER_PATH}, 0, "", {}, 
     [](Files& f) { fs::create_symlink(f.f("p2"), f.f("to-p2")); },
     std::pair{std::string("p2"), ContentKind::PackedPlayer}},
    {"sounds into a folder that is not there yet", {"sounds", "{d}/new/sounds"}, 0, "", {}, {},
     std::pair{std::string("new/sounds/Termdown.wav"), ContentKind::Wav}},

    // Where nothing can be written.
    {"a folder", {"dump", "{d}/p1", "-o", "{d}/folder"}, 1,
     "labkit: {d}/folder: is a folder; name a file to write\n", {}},
    {"a folder that is not there", {"dump", "{d}/p1", "-o", "{d}/nowhere/x.json"}, 1,
     "labkit: {d}/nowhere/x.json: cannot write (No such file or directory)\n", {}},
    {"sounds into a file", {"sounds", "{d}/notes.txt"}, 1, "labkit: {d}/notes.txt: not a folder\n", {"notes.txt"}},

    // What --player takes.
    {"a text as the player", {"pack", "{d}/s.json", "-o", "{d}/out", "--player", "{d}/notes.txt"}, 1,
     "labkit: {d}/notes.txt: not a labplayer: not a program (name the labplayer with --player PATH)\n", {}},
    {"the password file as the player", {"pack", "{d}/s.json", "-o", "{d}/out", "--player", "/etc/passwd"}, 1,
     "labkit: /etc/passwd: not a labplayer: not a program (name the labplayer with --player PATH)\n", {}, {}, {},
     {"out"}},
    {"true as the player", {"pack", "{d}/s.json", "-o", "{d}/out", "--player", "/bin/true"}, 1,
     "labkit: /bin/true: not a labplayer: a program without the player's marker (name the labplayer with --player "
     "PATH)\n",
     {}, {}, {}, {"out"}},
    {"an empty player", {"pack", "{d}/s.json", "-o", "{d}/out", "--player", "{d}/empty"}, 1,
     "labkit: {d}/empty: not a labplayer: the file is empty (name the labplayer with --player PATH)\n", {}},
    {"a program that is no labplayer", {"pack", "{d}/s.json", "-o", "{d}/out", "--player", LABKIT_PATH}, 1,
     "labkit: " LABKIT_PATH ": not a labplayer: a program without the player's marker (name the labplayer with "
     "--player PATH)\n",
     {}},
    {"a bare payload as the player",
     {"pack", "{d}/s.json", "-o", "{d}/out", "--player", "{d}/bare"}, 1,
     "labkit: {d}/bare: not a labplayer: an experiment without a player program (packed with --bare) (name the "
     "labplayer with --player PATH)\n",
     {}, [](Files& f) { write_bytes(f.f("bare"), pack_scene({}, SceneFile{})); }},
    {"--bare and --player", {"pack", "{d}/s.json", "-o", "{d}/out", "--bare", "--player", STAND_IN_PLAYER_PATH}, 1,
     "labkit: --bare packs no player: give --player or --bare, not both\n", {}},
    {"--bare writes the payload alone", {"pack", "{d}/s.json", "-o", "{d}/out", "--bare"}, 0, "", {}, {},
     std::pair{std::string("out"), ContentKind::PackedPlayer}},

    // One message for a player that holds no experiment, or a damaged one.
    {"dump of a labplayer without an experiment", {"dump", STAND_IN_PLAYER_PATH}, 1,
     "labkit: " STAND_IN_PLAYER_PATH ": a labplayer with no experiment packed in it\n", {}},
    {"render of a labplayer without an experiment", {"render", STAND_IN_PLAYER_PATH, "-o", "{d}/f.png"}, 1,
     "labkit: " STAND_IN_PLAYER_PATH ": a labplayer with no experiment packed in it\n", {}},
    {"dump of a program that is no player", {"dump", LABKIT_PATH}, 1,
     "labkit: " LABKIT_PATH ": a program with no experiment packed in it\n", {}},
    {"dump of a player with a false block length", {"dump", "{d}/bad"}, 1,
     "labkit: {d}/bad: a labplayer whose experiment is damaged: block 2 of 4 (ShaoBeiPictures[0]) runs past the end "
     "of the payload\n",
     {"bad"},
     [](Files& f) {
         // The blocks of p1: boil1.wav, the beaker's two pictures, the stone's.
         Bytes b = bytes_of(f.f("p1"));
         // The blocks of the result point into b itself, which is why an address in b can be
         // worked out from them. b must keep its storage until that is done.
         const auto u = unpack_player(b);
         ASSERT_TRUE(u);
         // The four bytes ahead of a block hold its length. If the second block begins at offset
         // 5000, its length field is at 4996. Index 1 is the block that the message calls 2 of 4.
         const std::size_t length = std::size_t(u->blocks[1].data() - b.data()) - 4;
         // Far more than the payload holds, so the block must be found to run past the end.
         const Bytes big = le32(0x7fffffff);
         // Overwrites the four bytes in place; the file keeps its size, and everything else in it
         // stays valid.
         std::copy(big.begin(), big.end(), b.begin() + std::ptrdiff_t(length));
         write_bytes(f.f("bad"), b);
     }},
    {"dump of a player with a false document length", {"dump", "{d}/bad"}, 1,
     "labkit: {d}/bad: a labplayer whose experiment is damaged: the document's length (4294967295 bytes) runs past "
     "the end of the payload\n",
     {"bad"},
     [](Files& f) {
         Bytes b = bytes_of(f.f("p1"));
         // The largest 32-bit value. The message gives it as 4294967295, so the length has to be
         // read as unsigned.
         const Bytes big = le32(0xffffffff);
         std::copy(big.begin(), big.end(), b.begin() + std::ptrdiff_t(f.standIn.size()));
         write_bytes(f.f("bad"), b);
     }},
    {"dump of a player with a byte too many", {"dump", "{d}/bad"}, 1,
     "labkit: {d}/bad: a labplayer whose experiment is damaged: 1 byte follows the 4 blocks that the document "
     "names\n",
     {"bad"},
     [](Files& f) {
         Bytes b = bytes_of(f.f("p1"));
         // The last four bytes hold the player's size and must stay last, or the payload would not
         // be found at all. Put in front of them, the extra byte falls behind the fourth block.
         b.insert(b.end() - 4, 0x55);
         write_bytes(f.f("bad"), b);
     }},
    {"dump of a player cut in its program", {"dump", "{d}/bad"}, 1,
     "labkit: {d}/bad: a labplayer cut short: its image needs {image} bytes, the file has {cut} bytes\n", {"bad"},
     [](Files& f) {
         // Cut just after the marker, inside the program's image.
         const std::string mark(kPlayerMarkerTail);
         // The marker must remain in what is kept, because it makes the cut file recognisable as a
         // labplayer and not merely as a program.
         const auto at = std::search(f.standIn.begin(), f.standIn.end(), mark.begin(), mark.end());
         // A fatal failure leaves only this lambda, not the test; it keeps the next line from
         // working with an end iterator.
         ASSERT_NE(at, f.standIn.end());
         // Keeps everything up to and including the marker. The program's headers still describe
         // the full image, so the file is shorter than they ask for.
         write_bytes(f.f("bad"), Bytes(f.standIn.begin(), at + std::ptrdiff_t(mark.size())));
     }},
    {"dump of a player whose document is cut short", {"dump", "{d}/bad"}, 1,
     "labkit: {d}/bad: a packed player whose document is incomplete (it ends before its tables do)\n", {"bad"},
     [](Files& f) {
         // Only the first 50 bytes of a valid document go into an otherwise normal payload without
         // blocks. The reader must therefore notice that the document itself ends too early, and
         // the message differs from that for a false length.
         const Bytes doc = scene_document(SceneFile{});
         write_bytes(f.f("bad"), build_payload(f.standIn, std::span(doc).first(50), {}));
     }},
    {"a script without end", {"render", "{d}/s.json", "--script", "/dev/zero", "-o", "{d}/f.png"}, 1,
     "labkit: /dev/zero: larger than the 16 MB that labkit reads of a script\n", {}, {}, {}, {"f.png"}},
    {"dump of a text", {"dump", "{d}/notes.txt"}, 1,
     "labkit: {d}/notes.txt: neither a packed player nor a complete document\n", {"notes.txt"}},
};

// Runs the whole table. For each row it builds the start files, lets the row change them, records
// what must stay the same, runs labkit once and then compares status, message and files.
TEST(LabkitFiles, EachCaseWritesOrRefusesAsItMust) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // New in each round, so no row sees what an earlier one wrote, and rows can be added,
        // removed or reordered freely.
        Files f;
        if (c.prepare) c.prepare(f);
        std::map<std::string, Bytes> before;
        // Taken after prepare, so that damaged or added files count as the state to be kept.
        for (const auto& name : c.unchanged) before[name] = bytes_of(f.f(name));
        QStringList args;
        // The folder has a different name in each round, so the placeholder can be filled in only
        // here, in the arguments as well as in the expected message.
        for (const auto& a : c.args) args << QString::fromStdString(replace_all(a, "{d}", f.d));
        const Outcome r = run_labkit(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        std::string err = replace_all(c.err, "{d}", f.d);
        if (err.find("{image}") != std::string::npos) {
            const auto image = elf_image_end(f.standIn);
            // This stands in the test body itself, so a failure ends the whole table and not just
            // the row.
            ASSERT_TRUE(image);
            err = replace_all(err, "{image}", std::to_string(*image));
            err = replace_all(err, "{cut}", std::to_string(fs::file_size(f.f("bad"))));
        }
        EXPECT_EQ(r.err, err);
        // Checked for every row that lists files, whether the command was refused or succeeded: a
        // successful dump must leave the player it read as it was.
        for (const auto& [name, bytes] : before) EXPECT_EQ(bytes_of(f.f(name)), bytes) << name << " was changed";
        if (c.holds) {
            // The kind is judged by the content and not by the name: after a forced pack,
            // other.json must count as a packed player.
            EXPECT_EQ(content_kind(bytes_of(f.f(c.holds->first))), c.holds->second) << c.holds->first;
        }
        // Shows that all targets are checked before the first is written. When the state file is
        // refused, the frame new.png must not exist either, though nothing stood in its way.
        for (const auto& name : c.absent) EXPECT_FALSE(fs::exists(f.f(name))) << name << " was written";
        // Nothing half-written is left behind.
        for (const auto& e : fs::recursive_directory_iterator(f.d))
            EXPECT_EQ(e.path().filename().string().find(".labkit-"), std::string::npos) << e.path();
    }
}

// What is not a regular file is written as it is: a FIFO stays a FIFO and
// its reader gets the bytes, a device stays a device, and a device that
// takes nothing (like /dev/full) is an error naming it, as is a full
// standard output.
TEST(LabkitFiles, DevicesFifosAndTheStandardOutputAreWrittenInPlace) {
    Files f;
    {
        const std::string fifo = f.f("fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Filled by the reader thread and read here only after join, which makes the access
        // orderly without a lock.
        Bytes got;
        // Opening a FIFO for writing waits until someone opens it for reading, so the reader has
        // to run beside labkit. Nothing between here and join may leave the block early, because
        // destroying a thread that has not been joined ends the program.
        std::thread reader([&] { got = bytes_of(fifo); });
        const Outcome r = run_labkit({"dump", QString::fromStdString(f.f("p1")), "-o", QString::fromStdString(fifo)});
        // The reader comes back when labkit closes its end and the stream is at its end.
        reader.join();
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat st {};
        // lstat looks at the name itself and follows no link, so a FIFO replaced by a link or a
        // regular file would be noticed.
        ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        const Outcome plain = run_labkit({"dump", QString::fromStdString(f.f("p1"))});
        EXPECT_EQ(std::string(got.begin(), got.end()), plain.out);
        // Two empty texts would be equal as well; this makes the comparison above count.
        EXPECT_FALSE(plain.out.empty());
    }
    // A copy of /dev/null and of /dev/full where we may make them; else the
    // system's own, which only root could have replaced.
    const bool ownNodes = make_device(f, "null", 3) && make_device(f, "full", 7);
    // Root could really replace the system's nodes, so without copies of its own the test stops
    // here. Any other user goes on with /dev/null and /dev/full. The FIFO part has already run by
    // then.
    if (!ownNodes && ::geteuid() == 0) GTEST_SKIP() << "cannot make device nodes here";
    const std::string null = ownNodes ? f.f("null") : "/dev/null";
    const std::string full = ownNodes ? f.f("full") : "/dev/full";
    const QString scene = QString::fromStdString(f.f("s.json"));
    const Outcome toNull = run_labkit({"pack", scene, "-o", QString::fromStdString(null), "--player", STAND_IN_PLAYER_PATH});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    struct stat st {};
    ASSERT_EQ(::lstat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // One command for each way of naming an output file: pack, dump, the rendered frame and the
    // state. All must give the same message with the same path.
    for (const QStringList& args : {QStringList{"pack", scene, "-o", QString::fromStdString(full), "--player", STAND_IN_PLAYER_PATH},
                                    QStringList{"dump", QString::fromStdString(f.f("p1")), "-o", QString::fromStdString(full)},
                                    QStringList{"render", scene, "-o", QString::fromStdString(full)},
                                    QStringList{"render", scene, "--state", QString::fromStdString(full)}}) {
        const Outcome r = run_labkit(args);
        EXPECT_EQ(r.status, 1) << args.join(" ").toStdString();
        EXPECT_EQ(r.err, "labkit: " + full + ": cannot write (No space left on device)\n");
    }
    // The failed writes must not have removed the node or put a regular file in its place.
    ASSERT_EQ(::lstat(full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Here the full device is the standard output of the process and not a named file, so the
    // message names no path. The last row asks for standard output with "-" and must fail in the
    // same way as leaving out -o.
    for (const QStringList& args : {QStringList{"dump", QString::fromStdString(f.f("p1"))}, QStringList{"reference"},
                                    QStringList{"--help"},
                                    QStringList{"dump", QString::fromStdString(f.f("p1")), "-o", "-"}}) {
        // With a file for standard output nothing arrives in Outcome::out, so only the status and
        // standard error are checked.
        const Outcome r = run_labkit(args, QString::fromStdString(full));
        EXPECT_EQ(r.status, 1) << args.join(" ").toStdString();
        EXPECT_EQ(r.err, "labkit: standard output: cannot write (No space left on device)\n");
    }
    // "-" is the standard output for every output.
    const Outcome packed = run_labkit({"pack", scene, "-o", "-", "--player", STAND_IN_PLAYER_PATH});
    EXPECT_EQ(packed.status, 0);
    SceneFile sf;
    ASSERT_TRUE(load_scene_file(f.f("s.json"), sf).ok());
    // Worked out by the library from the same scene and player. The captured output is a
    // std::string that keeps its length, so zero bytes in the player survive the comparison.
    const Bytes expected = pack_scene(f.standIn, sf);
    EXPECT_EQ(Bytes(packed.out.begin(), packed.out.end()), expected);
}

// The real labplayer is a player; a packed one is repacked from its own program.
TEST(LabkitFiles, TheLabplayerAndAPackedLabplayerAreTakenAsPlayers) {
    Files f;
    const Bytes labplayer = bytes_of(LABPLAYER_PATH);
    // Fatal, because every later step takes this file for a player.
    ASSERT_TRUE(has_player_marker(labplayer));
    const QString scene = QString::fromStdString(f.f("s.json"));
    const QString once = QString::fromStdString(f.f("once")), twice = QString::fromStdString(f.f("twice"));
    ASSERT_EQ(run_labkit({"pack", scene, "-o", once, "--player", LABPLAYER_PATH}).status, 0);
    // The player is now the file packed a moment ago, so labkit has to find the original program
    // inside it.
    const Outcome r = run_labkit({"pack", scene, "-o", twice, "--player", once});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes packed = bytes_of(twice.toStdString());
    // If the packed file had been taken as a whole, the second one would be longer by a payload.
    EXPECT_EQ(packed, bytes_of(once.toStdString()));
    const auto u = unpack_player(packed);
    ASSERT_TRUE(u);
    // The recorded size is that of the original program and not of the file once, which was given
    // as the player.
    EXPECT_EQ(u->playerSize, labplayer.size());
    // Programs of this build that are not the player do not hold its marker.
    EXPECT_FALSE(has_player_marker(bytes_of(LABKIT_PATH)));
    std::string problem;
    for (const char* other : {"/bin/true", "/bin/sh"}) {
        // Only the message is of interest, so the result is not used. It is the same reason that
        // the command wraps in its own text in the row for /bin/true.
        player_image(bytes_of(other), problem);
        EXPECT_EQ(problem, "a program without the player's marker") << other;
    }
}

}  // namespace labkit_files_test
