// Several players at once, each with the sounds of its own payload: start-up
// writes into a folder named by the payload's files, so a player whose
// sounds differ never touches the files of one that runs, and the last
// player to end removes the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "document/document_io.h"
#include "document/payload.h"
#include "tests/document/block_files.h"
#include "tests/document/temp_tree.h"
#include "tests/support/form_rig.h"

namespace {

// A player file whose scene holds a boiling beaker: its payload carries the
// document, the boiling sound given and the beaker's two pictures.
std::vector<std::uint8_t> boiling_player(const std::vector<std::uint8_t>& boil) {
    Scene s;
    resetScene(s);
    auto& b = place(s.ShaoBei[0], 150, 300);
    b.liquidMass = 50;
    b.temperature = 100;
    s.ambientTemperature = 100;
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const auto& ref : select_blocks(s))
        blocks.push_back(ref.type == BlockRef::Type::Sound ? boil : block_files::bmp(4, 4));
    return build_payload(std::vector<std::uint8_t>(100, 0x90), write_document(s, DocumentFiles{}), blocks);
}

// One running player: the window logic on a fake platform.
struct Player : FormRig {
    explicit Player(const std::string& exe) : FormRig(320, 240, FormRig::created) { form.exePath = exe; }

    void start() { form.FormShow(); }
    // Lets the beaker boil once and reads the file that the player asked
    // the sound player to play.
    std::vector<std::uint8_t> play_boiling() {
        platform.now += 1000;
        const auto before = platform.sounds.size();
        form.Timer1Timer();
        if (platform.sounds.size() != before + 1) return {};
        return read_bytes(platform.sounds.back());
    }
};

class Players : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = tree.mkdir("run");
        if (const char* v = std::getenv("XDG_RUNTIME_DIR")) saved = v;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override {
        if (saved.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }

    std::string player_file(const std::string& name, const std::vector<std::uint8_t>& boil) {
        write_bytes(tree.path(name), boiling_player(boil));
        return tree.path(name);
    }
    std::string extract_dir() const { return runtime + "/labplayer"; }

    TempTree tree;
    std::string runtime, saved;
};

}  // namespace

// In one process: the same files share a folder, other files get another;
// ending keeps a folder that another player still holds.
TEST_F(Players, SameSoundsShareAFolderOtherSoundsGetTheirOwn) {
    const auto boilA = block_files::wav(100), boilB = block_files::wav(200);
    const std::string exeA = player_file("a", boilA), exeB = player_file("b", boilB);
    auto a1 = std::make_unique<Player>(exeA);
    auto a2 = std::make_unique<Player>(exeA);
    auto b = std::make_unique<Player>(exeB);
    a1->start();
    EXPECT_EQ(a1->play_boiling(), boilA);
    b->start();
    a2->start();
    EXPECT_EQ(a1->form.tempDir, a2->form.tempDir);
    EXPECT_NE(a1->form.tempDir, b->form.tempDir);
    EXPECT_EQ(a1->play_boiling(), boilA);
    EXPECT_EQ(b->play_boiling(), boilB);
    EXPECT_EQ(dir_names(extract_dir()).size(), 2u);

    a1->form.FormClose();  // the player ends: a2 still holds the folder
    EXPECT_EQ(a1->host.exits, std::vector<int>{1});
    EXPECT_EQ(a2->play_boiling(), boilA);
    const std::string folderA = a2->form.tempDir;
    a2.reset();  // the last holder of A's folder
    EXPECT_EQ(dir_names(extract_dir()), std::vector<std::string>{b->form.tempDir.substr(extract_dir().size() + 1)});
    EXPECT_EQ(b->play_boiling(), boilB);
    b->form.N8Click();  // ended from the menu
    EXPECT_TRUE(dir_names(extract_dir()).empty());
    EXPECT_TRUE(b->play_boiling().empty());
}

// A player that was killed could not remove its folder; the next player to
// start removes it, whatever its own files are, and keeps what is not a
// player's folder.
TEST_F(Players, StartUpRemovesTheFoldersOfPlayersThatAreGone) {
    const std::string stale = extract_dir() + "/" + folder_name({});
    tree.mkdir("run/labplayer");
    tree.mkdir(stale.substr(tree.root.size() + 1));
    write_bytes(stale + "/boil1.wav", block_files::wav(5));
    tree.mkdir("run/labplayer/notes");
    Player p(player_file("a", block_files::wav(6)));
    p.start();
    EXPECT_TRUE(p.platform.messages.empty());
    std::vector<std::string> left = {"notes", p.form.tempDir.substr(extract_dir().size() + 1)};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(dir_names(extract_dir()), left);
}

// Separate processes started at the same moment, round after round: two
// players with the same sounds and one with other sounds. In each round all
// start up, then all play and check the bytes at the path they asked for,
// then all end while the next round starts. Afterwards nothing is left.
TEST_F(Players, StartedAtOnceInSeparateProcessesEachPlaysItsOwnBytes) {
    const std::vector<std::vector<std::uint8_t>> boils = {block_files::wav(300), block_files::wav(300),
                                                          block_files::wav(301)};
    std::vector<std::string> exes;
    for (std::size_t i = 0; i < boils.size(); ++i) exes.push_back(player_file("p" + std::to_string(i), boils[i]));
    constexpr int kRounds = 25;

    struct Child {
        pid_t pid;
        int command, report;  // parent's ends
    };
    std::vector<Child> children;
    for (std::size_t i = 0; i < boils.size(); ++i) {
        int down[2], up[2];
        ASSERT_EQ(::pipe(down), 0);
        ASSERT_EQ(::pipe(up), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            auto tell = [&](char c) { return ::write(up[1], &c, 1) == 1; };
            auto wait_for = [&](char want) {
                char c = 0;
                return ::read(down[0], &c, 1) == 1 && c == want;
            };
            for (int r = 0; r < kRounds; ++r) {
                if (!wait_for('s')) ::_exit(2);
                Player p(exes[i]);
                p.start();
                tell(p.platform.messages.empty() ? 's' : 'm');
                if (!wait_for('p')) ::_exit(2);
                tell(p.play_boiling() == boils[i] ? 'y' : 'n');
                p.form.FormClose();
            }
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        children.push_back({pid, down[1], up[0]});
    }
    auto send = [&](char c) {
        for (const auto& ch : children) ASSERT_EQ(::write(ch.command, &c, 1), 1);
    };
    auto gather = [&](const char* what, int round) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            char c = 0;
            ASSERT_EQ(::read(children[i].report, &c, 1), 1) << what << ", player " << i << ", round " << round;
            EXPECT_TRUE(c == 's' || c == 'y') << what << ": player " << i << " said " << c << " in round " << round;
        }
    };
    for (int r = 0; r < kRounds; ++r) {
        send('s');
        gather("start-up", r);
        send('p');
        gather("own bytes", r);
    }
    for (const auto& ch : children) {
        int status = -1;
        ::waitpid(ch.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(ch.command);
        ::close(ch.report);
    }
    EXPECT_TRUE(dir_names(extract_dir()).empty());
}
