#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    d.remove_file("click.wav");
    EXPECT_TRUE(dir_names(dir).empty());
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
