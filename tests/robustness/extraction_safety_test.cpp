// Things planted where the player extracts its files, met through the real
// start-up path: a symbolic link or a directory of another user in place of
// the extraction directory is refused (the pupil is told once, the scene
// still starts, silently), and links in place of the extracted files are
// replaced, never written through. Nothing lands outside the directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/extract_dir.h"
#include "document/payload.h"
#include "document/document_io.h"
#include "document/scene.h"
#include "fuzz/harness.h"
#include "tests/document/temp_tree.h"
#include "tests/support/form_rig.h"

namespace {

// The account that owns nothing of ours.
constexpr uid_t kNobody = 65534;

bool is_link(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
bool is_regular(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// A player file whose document holds one beaker: its payload carries the
// document, the boiling sound and the two beaker pictures.
std::vector<std::uint8_t> beaker_player() {
    Scene s;
    place(s.ShaoBei[0], 100, 100);
    DocumentFiles files;
    return harness::player_for_document(write_document(s, files));
}

struct Start : FormRig {
    Start() : FormRig(320, 240, FormRig::created) {}

    // Starts a player from `exe` with the environment as the test set it.
    void run(const std::string& exe) {
        form.exePath = exe;
        form.FormShow();
    }
    int count(const char* text) const {
        return int(std::count(platform.messages.begin(), platform.messages.end(), std::string(text)));
    }
};

class ExtractionSafety : public ::testing::Test {
protected:
    void SetUp() override {
        harness::init_process();
        runtime = tree.mkdir("run");
        tmp = tree.mkdir("tmp", 01777);
        victim = tree.mkdir("victim");
        exe = tree.path("player");
        write_bytes(exe, beaker_player());
        for (auto& [name, value] : saved)
            if (const char* v = std::getenv(name)) value = v;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

    // Where this user's player extracts when the runtime directory is unusable.
    std::string temp_fallback() const { return tmp + "/labplayer-" + std::to_string(geteuid()); }

    // Start-up refused the directory: one message, no directory in use, and
    // the scene still ran to the end of start-up.
    void expect_refused(Start& s) {
        EXPECT_EQ(s.count(extract_msg::Refused), 1);
        EXPECT_TRUE(s.form.tempDir.empty());
        EXPECT_TRUE(s.form.timerEnabled);
        EXPECT_EQ(s.form.scene.ShaoBei[0].state, 1);  // the document was still read
    }

    TempTree tree;
    std::string runtime, tmp, victim, exe;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved = {{"XDG_RUNTIME_DIR", {}},
                                                                             {"TMPDIR", {}}};
};

}  // namespace

// A link planted at the directory's name, in the runtime directory and in
// the shared temp directory, pointing at a directory the user can write to,
// or at a name that does not exist yet (the player must not create it).
TEST_F(ExtractionSafety, LinkInPlaceOfTheDirectoryIsRefused) {
    struct Case {
        const char* what;
        bool runtimeUsable;
        bool dangling;
    };
    for (const Case c : {Case{"runtime dir, link to a directory", true, false},
                         Case{"runtime dir, dangling link", true, true},
                         Case{"temp dir, link to a directory", false, false},
                         Case{"temp dir, dangling link", false, true}}) {
        SCOPED_TRACE(c.what);
        if (!c.runtimeUsable) unsetenv("XDG_RUNTIME_DIR");
        const std::string at = c.runtimeUsable ? runtime + "/labplayer" : temp_fallback();
        const std::string target = c.dangling ? victim + "/new" : victim;
        ::unlink(at.c_str());
        ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
        Start s;
        s.run(exe);
        expect_refused(s);
        EXPECT_TRUE(is_link(at));
        EXPECT_TRUE(dir_names(victim).empty());
        EXPECT_FALSE(exists(victim + "/new"));
        ::unlink(at.c_str());
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

// A directory of another user at the directory's name is refused even when
// its mode looks private: as root the player could write into it, so the
// owner is what decides. Needs the right to give a directory away.
TEST_F(ExtractionSafety, DirectoryOfAnotherUserIsRefused) {
    const std::string foreignRuntime = tree.mkdir("run/labplayer", 0700);
    if (::chown(foreignRuntime.c_str(), kNobody, kNobody) != 0)
        GTEST_SKIP() << "cannot give a directory to another user here (not root)";
    {
        ExtractDir d = ExtractDir::open(foreignRuntime);
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.status(), ExtractDir::Status::Refused);
        EXPECT_FALSE(d.write_file("boil1.wav", std::vector<std::uint8_t>{1}));
    }
    {
        Start s;
        s.run(exe);
        expect_refused(s);
        EXPECT_TRUE(dir_names(foreignRuntime).empty());
    }
    // The same in the shared temp directory, where anyone can plant it.
    unsetenv("XDG_RUNTIME_DIR");
    const std::string foreignTemp = temp_fallback();
    ASSERT_EQ(::mkdir(foreignTemp.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreignTemp.c_str(), kNobody, kNobody), 0);
    {
        Start s;
        s.run(exe);
        expect_refused(s);
        EXPECT_TRUE(dir_names(foreignTemp).empty());
    }
    struct stat st {};
    ASSERT_EQ(::lstat(foreignTemp.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);  // left as it was found
}

// Another user's directory that this user cannot even open (mode 0700) is
// refused for what it is, with the message for a folder that is not ours,
// never "could not be written". Played as root by taking the account of
// nobody for the run, so that the root-owned directory is a foreign one.
TEST_F(ExtractionSafety, ClosedDirectoryOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
    ASSERT_EQ(::chmod(tree.root.c_str(), 0755), 0);  // nobody may walk to the files
    unsetenv("XDG_RUNTIME_DIR");
    const std::string closed = tmp + "/labplayer-" + std::to_string(kNobody);
    ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(exe.c_str(), 0644), 0);
    struct AsNobody {
        AsNobody() { ok = ::seteuid(kNobody) == 0; }
        ~AsNobody() {
            if (ok) {
                EXPECT_EQ(::seteuid(0), 0);
            }
        }
        bool ok = false;
    };
    {
        AsNobody nobody;
        ASSERT_TRUE(nobody.ok);
        ExtractDir d = ExtractDir::open(closed);
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.status(), ExtractDir::Status::Refused);
        Start s;
        s.run(exe);
        expect_refused(s);
        EXPECT_EQ(s.count(extract_msg::WriteFailed), 0);
    }
    EXPECT_TRUE(dir_names(closed).empty());
}

// Inside the player's own folder, links planted at the names of the files
// the player writes (the document's temporary file and the sounds) are
// replaced by the extracted files; their targets keep their bytes.
TEST_F(ExtractionSafety, LinksInPlaceOfTheFilesAreReplacedNotFollowed) {
    std::string dir;
    {
        Start first;
        first.run(exe);
        dir = first.form.tempDir;
    }  // the last holder gone: the folder with it
    ASSERT_FALSE(dir.empty());
    ASSERT_FALSE(exists(dir));
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::vector<std::uint8_t> keep = {'k', 'e', 'e', 'p'};
    for (const char* name : {"jhkemap.tmp", "boil1.wav"}) {
        const std::string target = victim + "/" + name;
        write_bytes(target, keep);
        ASSERT_EQ(::symlink(target.c_str(), (dir + "/" + name).c_str()), 0);
    }
    Start s;
    s.run(exe);
    EXPECT_EQ(s.count(extract_msg::Refused), 0);
    EXPECT_EQ(s.form.tempDir, dir);
    for (const char* name : {"jhkemap.tmp", "boil1.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_bytes(victim + "/" + name), keep);
        EXPECT_TRUE(is_regular(dir + "/" + name));
        EXPECT_NE(read_bytes(dir + "/" + name), keep);
    }
    EXPECT_EQ(dir_names(victim), (std::vector<std::string>{"boil1.wav", "jhkemap.tmp"}));
}
