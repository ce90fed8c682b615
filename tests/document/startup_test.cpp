/*
 * Runs the main window's start against player files built in a temporary directory, then checks
 * the scene, pictures, sounds, extracted files and messages that result. A test fills in the rig's
 * document, packs it with one block per selected sound or picture, and starts the form, which
 * reads the file named by its exePath. That order matters, because a change to the document after
 * packing does not reach the file. Tests of damaged input spoil the blocks, the finished file or
 * the extraction directory before the start. The last test reads a bare document by name, without
 * a payload.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/extract_dir.h"
#include "document/payload.h"
#include "document/picture_check.h"
#include "app/tform1.h"
#include "document/document_io.h"
#include "tests/support/form_rig.h"
#include "tests/document/block_files.h"
#include "tests/document/temp_tree.h"

namespace {

// Whole messages are compared, so this text does not match the longer one that names the payload
// limit, although that one begins the same way.
constexpr const char* kOpenError = "打开时出错";

// The k-th picture block of a payload is 4 + k pixels wide, so that a test
// can tell which block reached which picture.
int picture_width(int k) { return 4 + k; }

// A player file (some image bytes, then the payload) made from a scene, and a
// main window pointed at it, extracting under a private runtime directory.
struct StartRig : FormRig {
    // The variable belongs to the whole process and each new rig overwrites it, so use one rig at
    // a time. It must be set before start(), or the files would be extracted outside the rig's
    // tree.
    StartRig() : FormRig(320, 240, FormRig::created) {
        runtime = tree.mkdir("run");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        resetScene(doc);
    }

    // Gives only the path. Cases that need something else in its place put it there before
    // start().
    std::string extract_dir() const { return runtime + "/labplayer"; }

    // Blocks for the document's selection: WAVs for sounds, BMPs for pictures.
    std::vector<std::vector<std::uint8_t>> blocks_for(const Scene& s) {
        std::vector<std::vector<std::uint8_t>> out;
        // Counts pictures only, so sounds between them do not shift the widths. For a Termdown.wav
        // block followed by five GangGanPictures and GouMaPicture, the pictures are 4 to 8 and 9
        // pixels wide.
        int k = 0;
        for (const auto& b : select_blocks(s)) {
            if (b.type == BlockRef::Type::Sound)
                out.push_back(block_files::wav());
            else
                out.push_back(block_files::bmp(picture_width(k++), 3));
        }
        return out;
    }

    // Tests with a file that pack() cannot make call this directly with their own bytes.
    void write_player(const std::vector<std::uint8_t>& file) {
        exe = tree.path("player");
        write_bytes(exe, file);
        form.exePath = exe;
    }

    // Packs `doc` (with `files`) and `blocks`; edit lets a test spoil the blocks.
    void pack(std::function<void(std::vector<std::vector<std::uint8_t>>&)> edit = {}) {
        // Kept in the rig because tests compare the extracted document with these bytes and derive
        // the expected folder name from them.
        docBytes = write_document(doc, files);
        auto blocks = blocks_for(doc);
        // Runs before the payload is built, so the file is assembled from the spoiled blocks.
        // Spoiling a finished file, as some tests do, damages its offsets and lengths instead.
        if (edit) edit(blocks);
        write_player(build_payload(player, docBytes, blocks));
    }

    void start() { form.FormShow(); }

    TempTree tree;
    std::string runtime;
    std::string exe;
    Scene doc;
    DocumentFiles files;
    std::vector<std::uint8_t> docBytes;
    // Filler standing in front of the payload. Its length, 333, is the payload's offset and
    // therefore the value the trailer at the end of the file holds.
    std::vector<std::uint8_t> player = std::vector<std::uint8_t>(333, 0x90);
};

// The picture must be present, since it is dereferenced unchecked; callers assert that first.
Color pixel(const Assets::Pic& p, int x, int y) { return p->pixel(x, y); }

}  // namespace

// One document uses many kinds of object at once, so that a block sent to the wrong picture or a
// slot object made for the wrong slot shows up.
TEST(StartUp, LoadsDocumentPicturesSoundsAndSlotObjects) {
    StartRig rig;
    Scene& d = rig.doc;
    d.GangGan.used = 1;
    d.GouMa[0].used = 1;
    d.QiYaJi.used = 1;
    d.Ting_Biao.used = 1;
    d.ShaoBei[0].state = 1;
    d.ShaoBei[1].state = 2;
    d.LiangTong[0].state = 1;
    d.LiangTong[1].state = 2;
    d.JiaoBei[0].state = 1;
    d.JiaoBei[1].state = 1;
    d.wen_du_card.used = 1;
    d.gridOn = 1;
    // Mode 0 together with the mark set below makes the start clear the mark, so the later check
    // cannot pass by leaving it alone.
    d.dynamicMode = 0;
    d.atmosphericPressure = 70.0f;
    d.pic_obj[0] = PicObjRecord{1, 40, 50, 0, 0x00FFFFFF};
    d.moving_obj[0] = MovingObjRecord{1, 1, 0x00FFFFFF, 10, 10, 0, 1, 0};
    // The two colours mark opposite corners: the last argument is expected at the top left and the
    // one before it at the bottom right, so a picture decoded upside down would fail.
    rig.files.stillFiles[0] = block_files::bmp(5, 6, color::rgb(0, 0, 200), color::rgb(200, 0, 0));
    rig.files.movingFiles[0] = block_files::bmp(7, 2);
    rig.pack();
    rig.form.N4Checked = true;
    rig.start();

    TForm1& f = rig.form;
    EXPECT_TRUE(rig.platform.messages.empty());
    EXPECT_EQ(rig.host.closes, 0);
    EXPECT_EQ(f.scene.GangGan.used, 1);
    EXPECT_EQ(f.scene.atmosphericPressure, 70.0f);
    EXPECT_EQ(f.scene.gridOn, 1);
    EXPECT_FALSE(f.N4Checked);
    EXPECT_EQ(f.scene.runAllowed, 1);
    EXPECT_TRUE(f.timerEnabled);
    EXPECT_EQ(f.scene.sceneShown, 1);
    EXPECT_EQ(f.canvas.width(), 320);
    EXPECT_EQ(f.canvas.height(), 240);

    // Each picture block went to the picture the table names.
    int k = 0;
    // Walks the loaded scene's selection in the order in which blocks_for made the blocks, so k
    // runs through the same widths again. It goes up only for pictures, as it did there.
    for (const auto& b : select_blocks(f.scene)) {
        if (b.type != BlockRef::Type::Picture) continue;
        const Assets::Pic* t = picture_target(f.assets, b.name, b.index);
        // Checks both that the table knows the name and index and that a picture was loaded there;
        // the width below is read through both.
        ASSERT_TRUE(t && *t) << b.name << b.index;
        EXPECT_EQ((*t)->width(), picture_width(k++)) << b.name << b.index;
        EXPECT_TRUE((*t)->transparent);
    }
    EXPECT_EQ(f.assets.QiYaJiPictures[0]->transparentColor, color::Red);
    EXPECT_EQ(f.assets.QiYaJiPictures[1]->transparentColor, 0x000000FFu);
    EXPECT_EQ(f.assets.TingBiaoPicture->transparentColor, 0x00FF0000u);
    EXPECT_EQ(f.assets.GangGanPictures[0]->transparentColor, 0x00FFFFFFu);
    EXPECT_EQ(f.assets.ShaoBeiPictures[1]->pixelFormatBits, 24);
    EXPECT_EQ(f.assets.LiangTongPictures[0]->pixelFormatBits, 24);
    EXPECT_EQ(f.assets.JiaoBeiPicture->pixelFormatBits, 24);
    EXPECT_FALSE(f.assets.ZhiChiPicture);  // no ruler

    // Sounds and the document under their own names, in the folder of this
    // payload's files inside the private directory.
    const std::string folder = folder_name(std::vector<ExtractFile>{{"jhkemap.tmp", rig.docBytes},
                                                                     {"boil1.wav", block_files::wav()},
                                                                     {"click.wav", block_files::wav()},
                                                                     {"Termdown.wav", block_files::wav()}});
    EXPECT_EQ(f.tempDir, rig.extract_dir() + "/" + folder);
    EXPECT_EQ(f.documentTempPath, f.tempDir + "/jhkemap.tmp");
    // Exactly one entry, so the start leaves no partly written or older folder beside it.
    EXPECT_EQ(dir_names(rig.extract_dir()), std::vector<std::string>{folder});
    // Termdown.wav comes first because capitals sort before small letters in byte order.
    EXPECT_EQ(dir_names(f.tempDir),
              (std::vector<std::string>{"Termdown.wav", "boil1.wav", "click.wav", "jhkemap.tmp"}));
    // The sound is asked for as Boil1.wav and found in the file stored as boil1.wav.
    EXPECT_EQ(read_bytes(sound_path(f.tempDir, "Boil1.wav")), block_files::wav());
    EXPECT_EQ(read_bytes(sound_path(f.tempDir, "Termdown.wav")), block_files::wav());
    EXPECT_EQ(read_bytes(f.documentTempPath), rig.docBytes);
    struct stat st {};
    for (const std::string& dir : {rig.extract_dir(), f.tempDir}) {
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        // The mask drops the file type bits and keeps the permissions: the owner alone may enter
        // the directories, and below, the owner alone may read and write a sound file.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    ASSERT_EQ(::stat(sound_path(f.tempDir, "click.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Beakers: the upright picture for state 1, the tilted one for state 2,
    // bubbles over the work bitmap and steam for each.
    for (int i = 0; i < 2; ++i) {
        const auto& pic = f.assets.ShaoBeiPictures[i];
        const auto& work = f.assets.ShaoBeiBitmaps[i];
        ASSERT_TRUE(work);
        EXPECT_EQ(work->width(), pic->width());
        const auto& bub = f.assets.ShaoBeiBubbles[i];
        ASSERT_TRUE(bub);
        // Compared by address: the bubbles must draw into this slot's own work bitmap, not into a
        // copy or another beaker's.
        EXPECT_EQ(bub->target, &*work);
        EXPECT_EQ(bub->area.left, 8);
        EXPECT_EQ(bub->area.top, 0);
        // The bubble area follows the bitmap's size, while the steam area below is 96 by 50 for
        // both beakers although their pictures differ in width.
        EXPECT_EQ(bub->area.right, work->width() - 3);
        EXPECT_EQ(bub->area.bottom, work->height() - 1);
        EXPECT_EQ(bub->color, color::White);
        EXPECT_FLOAT_EQ(bub->factor, 0.6f);
        const auto& steam = f.assets.ShaoBeiParticles[i];
        ASSERT_TRUE(steam);
        EXPECT_EQ(steam->area.right, 96);
        EXPECT_EQ(steam->area.bottom, 50);
        EXPECT_EQ(steam->backgroundColor, color::White);
        EXPECT_EQ(steam->steamColor, 0x00CDC8C8u);
    }
    EXPECT_FALSE(f.assets.ShaoBeiBitmaps[2]);
    EXPECT_FALSE(f.assets.ShaoBeiBubbles[2]);

    // Cylinders: the picture's size (the first redraw has already composed
    // the cylinder into its white work bitmap, so its pixels are not checked).
    for (int i = 0; i < 2; ++i) {
        const auto& work = f.assets.LiangTongBitmaps[i];
        ASSERT_TRUE(work);
        EXPECT_EQ(work->width(), f.assets.LiangTongPictures[i]->width());
        EXPECT_EQ(work->height(), f.assets.LiangTongPictures[i]->height());
    }
    EXPECT_FALSE(f.assets.LiangTongBitmaps[2]);
    // Cups: a copy of the cup picture in each used slot; the chart's copy.
    ASSERT_TRUE(f.assets.JiaoBeiBitmaps[1]);
    EXPECT_EQ(f.assets.JiaoBeiBitmaps[1]->width(), f.assets.JiaoBeiPicture->width());
    // A pixel is checked too, because equal widths alone would not show that the picture's content
    // was copied.
    EXPECT_EQ(pixel(f.assets.JiaoBeiBitmaps[1], 1, 1), color::rgb(10, 20, 30));
    ASSERT_TRUE(f.assets.WenDuCardCopy);
    EXPECT_EQ(f.assets.WenDuCardCopy->width(), f.assets.WenDuCardPicture->width());

    // The document's picture lists, decoded from memory.
    EXPECT_EQ(f.assets.picObjBitmaps[0].width(), 5);
    EXPECT_EQ(f.assets.picObjBitmaps[0].height(), 6);
    EXPECT_EQ(f.assets.picObjBitmaps[0].pixel(0, 0), color::rgb(200, 0, 0));
    EXPECT_EQ(f.assets.picObjBitmaps[0].pixel(4, 5), color::rgb(0, 0, 200));
    EXPECT_EQ(f.assets.movingObjBitmaps[0].width(), 7);
    EXPECT_TRUE(f.assets.picObjBitmaps[1].empty());
}

// Weight slots 2 and 3 must get the same block. Every block has its own width, so equal widths
// prove the sharing, and the different width of slot 4 shows that the following block was not used
// up or repeated.
TEST(StartUp, BalanceShowsTheSameBlockInWeightSlots2And3) {
    StartRig rig;
    rig.doc.TianPing.used = 1;
    rig.pack();
    rig.start();
    const auto& w = rig.form.assets.FaMaPictures;
    for (const auto& p : w) ASSERT_TRUE(p);
    EXPECT_EQ(w[2]->width(), w[3]->width());
    EXPECT_NE(w[3]->width(), w[4]->width());
    EXPECT_TRUE(w[2]->transparent);
    EXPECT_TRUE(read_bytes(rig.form.tempDir + "/switch.wav") == block_files::wav());
}

// A beaker gets its work bitmap, bubbles and steam only while the scan from slot 0 is unbroken.
// With states 1, 1, 0, 1 the scan ends at slot 2, so slot 3 gets nothing though it is in use. With
// eleven beakers, slot 10 is past the scan. If slot 0 is tilted, no slot gets any, and the picture
// in ShaoBeiPictures[0] is absent too.
TEST(StartUp, BeakerSlotObjectsStopAtSlot9AndNeedAnUprightSlot0) {
    struct Case {
        const char* what;
        std::vector<int> states;  // slots 0, 1, ...
        int withObjects;
    };
    const Case cases[] = {
        {"eleven beakers", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},
        {"tilted slot 0", {2, 1}, 0},
        {"gap after slot 1", {1, 1, 0, 1}, 2},
    };
    for (const auto& c : cases) {
        StartRig rig;
        for (std::size_t i = 0; i < c.states.size(); ++i) rig.doc.ShaoBei[i].state = c.states[i];
        rig.pack();
        rig.start();
        const Assets& a = rig.form.assets;
        // Goes over the whole table and not just the listed states, so that objects made past the
        // scan would be noticed.
        for (int i = 0; i < kSlots; ++i) {
            const bool want = i < c.withObjects;
            EXPECT_EQ(bool(a.ShaoBeiBitmaps[i]), want) << c.what << " slot " << i;
            EXPECT_EQ(bool(a.ShaoBeiBubbles[i]), want) << c.what << " slot " << i;
            EXPECT_EQ(bool(a.ShaoBeiParticles[i]), want) << c.what << " slot " << i;
        }
        EXPECT_EQ(bool(a.ShaoBeiPictures[0]), c.withObjects > 0) << c.what;
        EXPECT_TRUE(rig.platform.messages.empty()) << c.what;
    }
}

TEST(StartUp, FileWithoutValidPayloadShowsOpenErrorAndAnEmptyScene) {
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>(StartRig&)> file;
    };
    const Case cases[] = {
        {"no trailer", [](StartRig&) { return std::vector<std::uint8_t>{1, 2}; }},
        {"empty file", [](StartRig&) { return std::vector<std::uint8_t>{}; }},
        {"trailer past the end",
         [](StartRig&) {
             std::vector<std::uint8_t> f(100, 0x90);
             // The last four bytes hold the payload's offset; 5000 lies far outside this 100 byte
             // file.
             block_files::set32(f, 96, 5000);
             return f;
         }},
        {"document length past the end",
         [](StartRig& r) {
             auto f = build_payload(r.player, write_document(r.doc, r.files), {});
             // The document's length is the first field of the payload. In 32 bits 333 +
             // 0xFFFFFF00 wraps to 77, a place inside the file, so a bounds check made with such a
             // sum would let this length through.
             block_files::set32(f, r.player.size(), 0xFFFFFF00u);
             return f;
         }},
    };
    for (const auto& c : cases) {
        StartRig rig;
        // Set before the file is made, because the last case writes this document. The object must
        // still be absent afterwards, which shows that nothing of a rejected document is kept.
        rig.doc.GangGan.used = 1;
        rig.write_player(c.file(rig));
        rig.start();
        const TForm1& f = rig.form;
        EXPECT_EQ(rig.platform.messages, std::vector<std::string>{kOpenError}) << c.what;
        EXPECT_EQ(f.scene.GangGan.used, 0) << c.what;
        // The scene falls back to its default surroundings, and the window stays open with its
        // timer running.
        EXPECT_EQ(f.scene.ambientTemperature, 20.0f);
        EXPECT_EQ(f.scene.airDensity, 1.29f);
        EXPECT_EQ(f.scene.atmosphericPressure, 76.0f);
        EXPECT_EQ(f.scene.gravity, 9.8f);
        EXPECT_FALSE(f.assets.GangGanPictures[0]);
        EXPECT_TRUE(f.timerEnabled);
        EXPECT_EQ(f.scene.sceneShown, 1);
        EXPECT_EQ(rig.host.closes, 0);
    }
}

// A payload over the player's limit is not read; the message names the
// limit. The file is sparse: nothing of its size is written to the disk.
TEST(StartUp, APayloadOverTheLimitIsNotReadAndTheLimitIsNamed) {
    for (const std::uint64_t over : {std::uint64_t(1), std::uint64_t(1) << 20}) {
        StartRig rig;
        rig.write_player(build_payload(rig.player, write_document(rig.doc, rig.files), {}));
        // Between the offset 333 and the four trailer bytes lie kMaxPayloadBytes + over bytes, so
        // the first case is a single byte above the limit.
        const std::uint64_t size = rig.player.size() + kMaxPayloadBytes + 4 + over;
        // Lengthening leaves the old trailer in the middle of the file, which is why a new one is
        // written at the end.
        ASSERT_EQ(::truncate(rig.exe.c_str(), off_t(size)), 0);
        std::vector<std::uint8_t> trailer(4);
        block_files::set32(trailer, 0, std::uint32_t(rig.player.size()));
        // Opened for update, since a mode that truncates would throw away the size just set.
        FILE* f = std::fopen(rig.exe.c_str(), "r+b");
        ASSERT_TRUE(f);
        std::fseek(f, long(size - 4), SEEK_SET);
        std::fwrite(trailer.data(), 1, 4, f);
        std::fclose(f);
        rig.start();
        EXPECT_EQ(rig.platform.messages, std::vector<std::string>{"打开时出错：实验数据超过 256 MB 的上限。"})
            << over;
        EXPECT_TRUE(rig.form.timerEnabled);
    }
}

// A fault after the document costs only the blocks from there on. The scene and the five
// GangGanPictures stay, whereas a bad document length gives an empty scene. The missing block's
// length would be read as 333, the trailer's value, with no bytes left after it.
TEST(StartUp, BlockRunningPastTheEndKeepsWhatCameBefore) {
    StartRig rig;
    rig.doc.GangGan.used = 1;
    rig.doc.GouMa[0].used = 1;
    rig.docBytes = write_document(rig.doc, rig.files);
    auto blocks = rig.blocks_for(rig.doc);
    blocks.pop_back();  // GouMaPicture missing: its length would be the trailer
    auto file = build_payload(rig.player, rig.docBytes, blocks);
    rig.write_player(file);
    rig.start();
    const Assets& a = rig.form.assets;
    EXPECT_EQ(rig.platform.messages, std::vector<std::string>{kOpenError});
    EXPECT_EQ(rig.form.scene.GangGan.used, 1);
    for (const auto& p : a.GangGanPictures) EXPECT_TRUE(p);
    EXPECT_FALSE(a.GouMaPicture);
    EXPECT_TRUE(rig.form.timerEnabled);
}

// The size block after the selected blocks is never read by the player:
// whole or damaged, it starts as without one.
TEST(StartUp, ASizeBlockWholeOrDamagedChangesNothing) {
    const auto good = size_block({800, 600});
    const std::vector<std::vector<std::uint8_t>> tails = {
        good,
        {'L', 'A', 'B', 'S', 'I', 'Z', 'E'},  // cut short
        size_block({0, 99999}),
        std::vector<std::uint8_t>(5000, 0xEE),
    };
    for (const auto& tail : tails) {
        StartRig rig;
        rig.doc.GangGan.used = 1;
        // Added behind the selected blocks, so the blocks the player reads keep their places.
        rig.pack([&](auto& blocks) { blocks.push_back(tail); });
        rig.start();
        // The streamed text is evaluated only when the check fails, that is when there is a
        // message, so front() is not called on an empty list.
        EXPECT_TRUE(rig.platform.messages.empty()) << tail.size() << ": " << rig.platform.messages.front();
        for (const auto& p : rig.form.assets.GangGanPictures) EXPECT_TRUE(p);
        EXPECT_EQ(rig.form.scene.GangGan.used, 1);
        EXPECT_TRUE(rig.form.timerEnabled);
    }
}

// Without its own file the player stops: the window closes and neither the timer nor the scene
// starts. This differs from a readable file with a bad payload, which leaves an empty scene
// running.
TEST(StartUp, UnreadableProgramFileClosesTheWindow) {
    StartRig rig;
    rig.form.exePath = rig.tree.path("no-such-player");
    rig.start();
    EXPECT_EQ(rig.platform.messages,
              std::vector<std::string>{"不能打开这个程序文件 ,请检查您的文件系统。"});
    EXPECT_EQ(rig.host.closes, 1);
    EXPECT_FALSE(rig.form.timerEnabled);
    EXPECT_EQ(rig.form.scene.sceneShown, 0);
}

// Three pictures are bad here, two blocks and one inside the document, yet a single message
// appears. Each bad block is skipped on its own, so GangGanPictures[2], which follows a bad one,
// still loads.
TEST(StartUp, PicturesThatDoNotDecodeStayAbsentWithOneMessage) {
    StartRig rig;
    rig.doc.GangGan.used = 1;
    rig.doc.GouMa[0].used = 1;
    rig.doc.pic_obj[0].used = 1;
    rig.files.stillFiles[0] = {'B', 'M', 0, 0};
    // Blocks: Termdown.wav, GangGanPictures[0..4], GouMaPicture.
    rig.pack([](auto& blocks) {
        // Block 0 is the sound, so block 2 is GangGanPictures[1] and block 6 is GouMaPicture.
        blocks[2] = std::vector<std::uint8_t>(40, 'x');
        auto cut = block_files::bmp(20, 20);
        cut.resize(cut.size() - 1);  // rows run past the block
        blocks[6] = cut;
    });
    rig.start();
    const Assets& a = rig.form.assets;
    EXPECT_EQ(rig.platform.messages, std::vector<std::string>{kBadPictureMessage});
    EXPECT_TRUE(a.GangGanPictures[0]);
    EXPECT_FALSE(a.GangGanPictures[1]);
    EXPECT_TRUE(a.GangGanPictures[2]);
    EXPECT_FALSE(a.GouMaPicture);
    EXPECT_TRUE(a.picObjBitmaps[0].empty());
}

TEST(StartUp, RefusedExtractionDirectoryWritesNothingAndKeepsPictures) {
    struct Case {
        const char* what;
        std::function<void(StartRig&)> prepare;
    };
    const Case cases[] = {
        {"symbolic link",
         [](StartRig& r) {
             const std::string elsewhere = r.tree.mkdir("elsewhere");
             ASSERT_EQ(::symlink(elsewhere.c_str(), r.extract_dir().c_str()), 0);
         }},
        {"open to the group", [](StartRig& r) { r.tree.mkdir("run/labplayer", 0750); }},
        {"open to everyone", [](StartRig& r) { r.tree.mkdir("run/labplayer", 0777); }},
        {"a file", [](StartRig& r) { write_bytes(r.extract_dir(), {1}); }},
    };
    for (const auto& c : cases) {
        StartRig rig;
        rig.doc.GouMa[0].used = 1;
        rig.doc.Ting_Biao.used = 1;
        // Has to come before the start, which would otherwise make the directory itself.
        c.prepare(rig);
        rig.pack();
        rig.start();
        EXPECT_EQ(rig.platform.messages, std::vector<std::string>{extract_msg::Refused}) << c.what;
        // Only the link case makes this directory. There it shows that nothing was written through
        // the link; in the other cases the name does not exist and the list is empty anyway.
        EXPECT_TRUE(dir_names(rig.tree.path("elsewhere")).empty()) << c.what;
        EXPECT_TRUE(dir_names(rig.extract_dir()).empty()) << c.what;
        EXPECT_EQ(rig.form.tempDir, "");
        // With no folder the sound path is empty too, and not a path such as /Termdown.wav.
        EXPECT_EQ(sound_path(rig.form.tempDir, "Termdown.wav"), "");
        EXPECT_EQ(rig.form.scene.GouMa[0].used, 1);
        // Pictures do not pass through the extraction folder, so they load even when it is
        // refused.
        EXPECT_TRUE(rig.form.assets.GouMaPicture) << c.what;
        EXPECT_TRUE(rig.form.assets.TingBiaoPicture) << c.what;
    }
}

TEST(StartUp, LinksInTheFolderAreReplacedNotFollowed) {
    StartRig rig;
    rig.doc.Ting_Biao.used = 1;
    rig.pack();
    rig.start();
    // The same payload gives the same folder name, so the second start will go to this path again.
    const std::string folder = rig.form.tempDir;
    rig.form.extractFolder.leave();
    // leave() has removed the folder, which lets the test make its own at the same path.
    ASSERT_TRUE(dir_names(rig.extract_dir()).empty());
    // The folder made again by hand, with a link where a sound goes.
    rig.tree.mkdir(folder.substr(rig.tree.root.size() + 1));
    const std::string outside = rig.tree.path("outside.wav");
    write_bytes(outside, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(::symlink(outside.c_str(), (folder + "/click.wav").c_str()), 0);
    rig.start();
    EXPECT_TRUE(rig.platform.messages.empty());
    EXPECT_EQ(rig.form.tempDir, folder);
    EXPECT_EQ(read_bytes(outside), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link left in place and report the
    // regular file behind it.
    ASSERT_EQ(::lstat((folder + "/click.wav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_bytes(folder + "/click.wav"), block_files::wav());
}

TEST(StartUp, SoundThatIsNotPlainPcmIsNotExtracted) {
    StartRig rig;
    rig.doc.GouMa[0].used = 1;
    rig.pack([](auto& blocks) {
        // Byte 20 of a plain WAV header is the low byte of the format code, where 1 means PCM. The
        // sound is then left out without a message, and the document is still extracted.
        blocks[0][20] = 3;  // IEEE float samples
    });
    rig.start();
    EXPECT_TRUE(rig.platform.messages.empty());
    EXPECT_EQ(dir_names(rig.form.tempDir), std::vector<std::string>{"jhkemap.tmp"});
    EXPECT_TRUE(rig.form.assets.GouMaPicture);
}

// Mode 0 clears the mark and mode 1 sets it, while any other value leaves it as it was. Mode 2 is
// tried with both earlier marks to show that neither is changed, and the scene keeps the odd value
// itself.
TEST(StartUp, MenuCheckMarkFollowsDynamicMode) {
    struct Case {
        std::int32_t mode;
        bool before, after;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true},
                         Case{2, false, false}, Case{-1, true, true}}) {
        StartRig rig;
        rig.doc.dynamicMode = c.mode;
        rig.pack();
        rig.form.N4Checked = c.before;
        rig.start();
        EXPECT_EQ(rig.form.N4Checked, c.after) << c.mode;
        EXPECT_EQ(rig.form.scene.dynamicMode, c.mode);
    }
}

// The same form starts twice with different documents, so a picture left over from the first would
// still be there after the second.
TEST(StartUp, SecondStartReleasesThePicturesOfTheFirst) {
    StartRig rig;
    rig.doc.GangGan.used = 1;
    rig.pack();
    rig.start();
    ASSERT_TRUE(rig.form.assets.GangGanPictures[0]);
    resetScene(rig.doc);
    rig.doc.ZhiChi[0].used = 1;
    rig.pack();
    rig.start();
    EXPECT_FALSE(rig.form.assets.GangGanPictures[0]);
    EXPECT_TRUE(rig.form.assets.ZhiChiPicture);
    EXPECT_EQ(rig.form.scene.GangGan.used, 0);
}

TEST(OpenFileBy, ReadsTheNamedDocumentOrSaysItIsMissing) {
    StartRig rig;
    TForm1& f = rig.form;
    resetScene(f.scene);
    f.documentFileName = rig.tree.path("missing.tmp");
    f.open_file_by();
    EXPECT_EQ(rig.platform.messages,
              std::vector<std::string>{"不能打开这个文件，请检查这个文件是否存在。"});

    // The platform collects messages, so the first one has to go before the check that the second
    // open gives none.
    rig.platform.messages.clear();
    rig.doc.LianTongQi[0].used = 1;
    rig.doc.gravity = 1.6f;
    rig.files.stillFiles[0] = block_files::bmp(3, 3);
    rig.doc.pic_obj[0].used = 1;
    // The bare document, with no player bytes, blocks or trailer around it. Its still pictures are
    // part of it and are loaded as well.
    write_bytes(rig.tree.path("doc.tmp"), write_document(rig.doc, rig.files));
    f.documentFileName = rig.tree.path("doc.tmp");
    f.open_file_by();
    EXPECT_TRUE(rig.platform.messages.empty());
    EXPECT_EQ(f.scene.LianTongQi[0].used, 1);
    EXPECT_EQ(f.scene.gravity, 1.6f);
    EXPECT_EQ(f.assets.picObjBitmaps[0].width(), 3);
}
