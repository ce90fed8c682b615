#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>

#include "platform/extract_dir.h"
#include "tests/document/temp_tree.h"

TEST(SoundPath, MapsTheAskedNameToTheStoredSpelling) {
    struct Case {
        const char* dir;
        const char* asked;
        const char* path;
    };
    const Case cases[] = {
        {"d", "Boil1.wav", "d/boil1.wav"},    {"d", "boil1.wav", "d/boil1.wav"},
        {"d", "Enter.wav", "d/enter.wav"},    {"d", "click.wav", "d/click.wav"},
        {"d", "SWITCH.WAV", "d/switch.wav"},  {"d", "termdown.wav", "d/Termdown.wav"},
        {"d", "Termdown.wav", "d/Termdown.wav"}, {"d", "other.wav", "d/other.wav"},
        {"d", "Boil1.wa", "d/Boil1.wa"},      {"", "Boil1.wav", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sound_path(c.dir, c.asked), c.path) << c.asked;
}

TEST(ExtractDirPath, RuntimeDirectoryWhenPrivateElseTempWithUid) {
    TempTree t;
    const std::string priv = t.mkdir("private", 0700);
    const std::string shared = t.mkdir("shared", 0755);
    const unsigned uid = geteuid();
    const std::string tmp = t.mkdir("tmp", 01777);
    const std::string fallback = tmp + "/labplayer-" + std::to_string(uid);
    EXPECT_EQ(extract_dir_path(priv.c_str(), tmp.c_str(), uid), priv + "/labplayer");
    EXPECT_EQ(extract_dir_path(shared.c_str(), tmp.c_str(), uid), fallback);
    EXPECT_EQ(extract_dir_path(nullptr, tmp.c_str(), uid), fallback);
    EXPECT_EQ(extract_dir_path("", tmp.c_str(), uid), fallback);
    EXPECT_EQ(extract_dir_path("relative/run", tmp.c_str(), uid), fallback);
    EXPECT_EQ(extract_dir_path(t.path("missing").c_str(), tmp.c_str(), uid), fallback);
    EXPECT_EQ(extract_dir_path(priv.c_str(), tmp.c_str(), uid + 1),
              tmp + "/labplayer-" + std::to_string(uid + 1));  // not that user's
    EXPECT_EQ(extract_dir_path(nullptr, (tmp + "/").c_str(), uid), fallback);
    const std::string link = t.path("link");
    ASSERT_EQ(::symlink(priv.c_str(), link.c_str()), 0);
    EXPECT_EQ(extract_dir_path(link.c_str(), tmp.c_str(), uid), fallback);
}

TEST(ExtractDir, CreatesAPrivateDirectoryAndWritesPrivateFiles) {
    TempTree t;
    const std::string dir = t.path("x");
    ExtractDir d = ExtractDir::open(dir);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.status(), ExtractDir::Status::Ok);
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_TRUE(d.write_file("click.wav", std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(d.write_file("click.wav", std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(read_bytes(dir + "/click.wav"), (std::vector<std::uint8_t>{4, 5}));
    ASSERT_EQ(::stat((dir + "/click.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(dir_names(dir), std::vector<std::string>{"click.wav"});  // no temporary left

    for (const char* bad : {"", ".", "..", "a/b", "../click.wav"})
        EXPECT_FALSE(d.write_file(bad, std::vector<std::uint8_t>{1})) << bad;
    EXPECT_EQ(dir_names(dir), std::vector<std::string>{"click.wav"});
}

TEST(ExtractDir, RefusesLinksForeignModesAndFiles) {
    TempTree t;
    const std::string real = t.mkdir("real");
    ASSERT_EQ(::symlink(real.c_str(), t.path("link").c_str()), 0);
    t.mkdir("group", 0770);
    t.mkdir("world", 0701);
    write_bytes(t.path("file"), {1});
    for (const char* name : {"link", "group", "world", "file"}) {
        ExtractDir d = ExtractDir::open(t.path(name));
        EXPECT_FALSE(d.ok()) << name;
        EXPECT_EQ(d.status(), ExtractDir::Status::Refused) << name;
        EXPECT_FALSE(d.write_file("boil1.wav", std::vector<std::uint8_t>{1})) << name;
    }
    EXPECT_TRUE(dir_names(real).empty());
    // A directory that cannot be made at all is a failure, not a refusal.
    ExtractDir d = ExtractDir::open(t.path("missing/parent/x"));
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(d.status(), ExtractDir::Status::Failed);
}

// Two players extracting the same names at once: every file read is whole,
// one writer's bytes or the other's, never a mixture.
TEST(ExtractDir, ConcurrentWritersNeverLeaveAMixedFile) {
    TempTree t;
    const std::string dir = t.path("x");
    const std::vector<std::uint8_t> a(20000, 'a'), b(30000, 'b');
    auto writer = [&](const std::vector<std::uint8_t>& bytes) {
        ExtractDir d = ExtractDir::open(dir);
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(d.write_file("boil1.wav", bytes));
    };
    std::thread ta(writer, std::cref(a)), tb(writer, std::cref(b));
    for (int i = 0; i < 200; ++i) {
        const auto got = read_bytes(dir + "/boil1.wav");
        if (got.empty()) continue;  // not there yet
        ASSERT_TRUE(got == a || got == b);
    }
    ta.join();
    tb.join();
    const auto last = read_bytes(dir + "/boil1.wav");
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(dir_names(dir), std::vector<std::string>{"boil1.wav"});
}

namespace {

std::span<const std::uint8_t> bytes_of(const char* text) {
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

// Names stand for contents: the same files give the same name, any change in
// a name, a byte or where one file ends and the next begins another.
TEST(FolderName, NamesExactlyTheFilesItHolds) {
    const std::vector<std::uint8_t> a = {1, 2, 3}, b = {1, 2, 4}, ab = {'b', 1, 2, 3};
    const std::vector<ExtractFile> base = {{"jhkemap.tmp", a}, {"boil1.wav", a}};
    const std::string name = folder_name(base);
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(folder_name(std::vector<ExtractFile>{{"jhkemap.tmp", a}, {"boil1.wav", a}}), name);
    const std::vector<std::vector<ExtractFile>> others = {
        {{"jhkemap.tmp", a}, {"boil1.wav", b}},               // one byte
        {{"jhkemap.tmp", a}, {"click.wav", a}},               // a name
        {{"jhkemap.tmp", a}},                                 // a file fewer
        {{"boil1.wav", a}, {"jhkemap.tmp", a}},               // the order
        {{"jhkemap.tmp", a}, {"boil1.wa", ab}},               // the name's end moved into the bytes
        {{"jhkemap.tmp", std::span(a).first(2)}, {"boil1.wav", a}},
    };
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_NE(folder_name(others[i]), name) << i;
    EXPECT_EQ(folder_name({}).size(), 32u);
}

// A folder lives while anyone holds it: leaving keeps it for the other
// holders, the last one out removes it with its files, and a newcomer after
// that gets a new one.
TEST(ExtractFolder, TheLastHolderRemovesIt) {
    TempTree t;
    ExtractDir base = ExtractDir::open(t.path("x"));
    ASSERT_TRUE(base.ok());
    const std::string name = folder_name({});
    ExtractDir first = ExtractDir::open_folder(base, name);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.path(), t.path("x") + "/" + name);
    struct stat st {};
    ASSERT_EQ(::lstat(first.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(first.write_file("boil1.wav", bytes_of("first")));

    ExtractDir second = ExtractDir::open_folder(base, name);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(read_bytes(second.path() + "/boil1.wav"), read_bytes(first.path() + "/boil1.wav"));
    base.remove_unused_folders();  // held: kept
    first.leave();
    EXPECT_EQ(dir_names(second.path()), std::vector<std::string>{"boil1.wav"});
    first.leave();  // twice is harmless
    {
        ExtractDir third = ExtractDir::open_folder(base, name);
        ASSERT_TRUE(third.ok());
    }  // destroyed, not the last
    EXPECT_TRUE(exists(second.path() + "/boil1.wav"));
    const std::string path = second.path();
    second.leave();
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(dir_names(t.path("x")).empty());

    ExtractDir again = ExtractDir::open_folder(base, name);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(dir_names(again.path()).empty());
}

// Start-up removes folders that nobody holds, and only those: the names a
// folder can have, not other entries of the directory; a link or a file in
// a folder's place is removed itself, and what it points at is kept.
TEST(ExtractFolder, UnusedFoldersAreRemovedHeldOnesKept) {
    TempTree t;
    const std::string dir = t.path("x");
    ExtractDir base = ExtractDir::open(dir);
    ASSERT_TRUE(base.ok());
    const std::string held = folder_name(std::vector<ExtractFile>{{"a", bytes_of("1")}});
    const std::string stale = folder_name(std::vector<ExtractFile>{{"a", bytes_of("2")}});
    const std::string linked = folder_name(std::vector<ExtractFile>{{"a", bytes_of("3")}});
    const std::string file = folder_name(std::vector<ExtractFile>{{"a", bytes_of("4")}});
    ExtractDir holder = ExtractDir::open_folder(base, held);
    ASSERT_TRUE(holder.write_file("boil1.wav", bytes_of("held")));
    t.mkdir("x/" + stale);
    write_bytes(dir + "/" + stale + "/boil1.wav", {1});
    write_bytes(dir + "/" + stale + "/.boil1.wav.1.2.part", {1});  // a write that was cut off
    const std::string victim = t.mkdir("victim");
    write_bytes(victim + "/keep", {1});
    ASSERT_EQ(::symlink(victim.c_str(), (dir + "/" + linked).c_str()), 0);
    write_bytes(dir + "/" + file, {1});
    t.mkdir("x/mine");                              // not a folder name
    t.mkdir("x/" + std::string(32, 'A'));           // not one either (upper case)
    write_bytes(dir + "/boil1.wav", {1});           // an older player's file

    base.remove_unused_folders();
    std::vector<std::string> kept = {std::string(32, 'A'), held, "boil1.wav", "mine"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir_names(dir), kept);
    EXPECT_EQ(dir_names(victim), std::vector<std::string>{"keep"});
    EXPECT_EQ(read_bytes(holder.path() + "/boil1.wav"), (std::vector<std::uint8_t>{'h', 'e', 'l', 'd'}));
}

TEST(ExtractFolder, RefusedLikeTheDirectory) {
    TempTree t;
    const std::string dir = t.path("x");
    ExtractDir base = ExtractDir::open(dir);
    ASSERT_TRUE(base.ok());
    const std::string real = t.mkdir("real");
    ASSERT_EQ(::symlink(real.c_str(), (dir + "/link").c_str()), 0);
    t.mkdir("x/group", 0770);
    write_bytes(dir + "/file", {1});
    std::vector<const char*> names = {"link", "group", "file"};
    t.mkdir("x/foreign");
    if (::chown((dir + "/foreign").c_str(), 65534, 65534) == 0) names.push_back("foreign");  // needs root
    for (const char* name : names) {
        ExtractDir f = ExtractDir::open_folder(base, name);
        EXPECT_FALSE(f.ok()) << name;
        EXPECT_EQ(f.status(), ExtractDir::Status::Refused) << name;
    }
    EXPECT_TRUE(dir_names(real).empty());
    // Inside a refused directory, the folder is refused too.
    ExtractDir refused = ExtractDir::open(dir + "/group");
    EXPECT_EQ(ExtractDir::open_folder(refused, "f").status(), ExtractDir::Status::Refused);
    EXPECT_EQ(ExtractDir::open_folder(base, "../f").status(), ExtractDir::Status::Failed);
}

// A player that was killed leaves its folder behind; while it ran, the
// folder was kept, and the next start-up after its end removes it.
TEST(ExtractFolder, AFolderOfAKilledPlayerIsRemovedAtTheNextStart) {
    TempTree t;
    const std::string dir = t.path("x");
    ExtractDir base = ExtractDir::open(dir);
    ASSERT_TRUE(base.ok());
    const std::string name = folder_name({});
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ExtractDir mine = ExtractDir::open_folder(ExtractDir::open(dir), name);
        const char ok = mine.ok() && mine.write_file("boil1.wav", bytes_of("child")) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();  // until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, 'y');
    base.remove_unused_folders();
    EXPECT_EQ(dir_names(dir), std::vector<std::string>{name});
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(dir_names(dir), std::vector<std::string>{name});  // nobody cleaned up
    base.remove_unused_folders();
    EXPECT_TRUE(dir_names(dir).empty());
}
