/*
 * Checks which data blocks a scene asks for, and how those blocks are packed behind a player image
 * and found again. The first half edits a freshly reset Scene, runs select_blocks on it and
 * compares the resulting names in order, then maps each picture block to its slot in Assets. The
 * second half works on bytes: build_payload joins player, document and blocks, split_payload finds
 * the document and block area through the trailer, and next_block walks the blocks one at a time.
 * The size block tests join both halves, because payload_scene_size needs the scene's selection to
 * know which block to look at.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "document/payload.h"
#include "render/assets.h"
#include "document/scene.h"

namespace {

// A block as "name" for a sound and "Table[i]" (or "Table") for a picture.
std::vector<std::string> names(const std::vector<BlockRef>& blocks) {
    std::vector<std::string> out;
    for (const auto& b : blocks) {
        std::string n(b.name);
        // A negative index marks a table with a single picture, so the ruler comes out as plain
        // "ZhiChiPicture" while index 0 of a real table comes out as "GangGanPictures[0]".
        if (b.type == BlockRef::Type::Picture && b.index >= 0) n += "[" + std::to_string(b.index) + "]";
        out.push_back(n);
    }
    return out;
}

// Keeps the indices in the order given, so an expectation can state a load order that is not
// ascending, such as {0, 2, 1} for the spring scale.
std::vector<std::string> seq(const std::string& table, std::initializer_list<int> idx) {
    std::vector<std::string> out;
    for (int i : idx) out.push_back(table + "[" + std::to_string(i) + "]");
    return out;
}

// Flattens the parts into one list. A lone sound goes in as a one-element list next to the seq()
// results, and a table may appear twice with other tables between.
std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// resetScene defines the starting state, and the tests change only what they need on top of it.
std::unique_ptr<Scene> reset_scene() {
    auto s = std::make_unique<Scene>();
    resetScene(*s);
    return s;
}

using SceneEdit = std::function<void(Scene&)>;

}  // namespace

// The baseline for the tests below: since a reset scene selects no block, whatever they see comes
// from their own edits.
TEST(SelectBlocks, ResetSceneSelectsNothing) {
    auto s = reset_scene();
    EXPECT_TRUE(select_blocks(*s).empty());
}

// Each kind alone, with the blocks of its rows in table order.
TEST(SelectBlocks, EachKindAloneGivesItsRows) {
    struct Case {
        const char* what;
        SceneEdit setup;
        std::vector<std::string> blocks;
    };
    // The lists fix order as well as content. For the balance that is the sound, 6 balance
    // pictures, box picture 0, five weight pictures and the other 5 box pictures, 18 blocks in
    // all. Weight picture 2 is absent because the block of picture 3 also fills it.
    const std::vector<Case> cases = {
        {"ruler", [](Scene& s) { s.ZhiChi[0].used = 1; }, {"ZhiChiPicture"}},
        {"balance", [](Scene& s) { s.TianPing.used = 1; },
         cat({{"switch.wav"}, seq("TianPingPictures", {0, 1, 2, 3, 4, 5}), seq("FaMaHePictures", {0}),
              seq("FaMaPictures", {5, 4, 3, 1, 0}), seq("FaMaHePictures", {5, 4, 3, 2, 1})})},
        {"spring scale", [](Scene& s) { s.TanHuangCheng[0].used = 1; },
         seq("TanHuangChengPictures", {0, 2, 1})},
        {"cylinder", [](Scene& s) { s.LiangTong[0].state = 1; }, seq("LiangTongPictures", {0, 1})},
        {"thermometer", [](Scene& s) { s.WenDuJi[0].state = 1; }, {"WenDuJiPicture"}},
        {"barometer", [](Scene& s) { s.QiYaJi.used = 1; }, seq("QiYaJiPictures", {0, 1})},
        {"gauge", [](Scene& s) { s.LianTongQi[0].used = 1; }, {"LianTongQiPicture"}},
        {"stopwatch", [](Scene& s) { s.Ting_Biao.used = 1; }, {"click.wav", "TingBiaoPicture"}},
        {"lever", [](Scene& s) { s.GangGan.used = 1; }, seq("GangGanPictures", {0, 1, 2, 3, 4})},
        {"pulley", [](Scene& s) { s.HuaLunZu[0].type = 1; },
         cat({{"enter.wav"}, seq("HuaLunZuPictures", {0, 1, 2, 3, 4, 5, 7, 6, 9, 8, 10})})},
        {"hook weight", [](Scene& s) { s.GouMa[0].used = 1; }, {"Termdown.wav", "GouMaPicture"}},
        {"beaker", [](Scene& s) { s.ShaoBei[0].state = 1; },
         cat({{"boil1.wav"}, seq("ShaoBeiPictures", {0, 1})})},
        {"cup", [](Scene& s) { s.JiaoBei[0].state = 1; }, {"JiaoBeiPicture"}},
        {"lamp", [](Scene& s) { s.JiuJingDeng[0].state = 1; }, seq("JiuJingDengPictures", {0, 1})},
        {"iron stand", [](Scene& s) { s.TieJiaTai[0].state = 1; },
         seq("TieJiaTaiPictures", {0, 1, 3, 2})},
        {"wood", [](Scene& s) { s.MuKuai[0].used = 1; }, seq("MuKuaiPictures", {0})},
        {"stone", [](Scene& s) { s.ShiKuai[0].used = 1; }, {"ShiKuaiPicture"}},
        {"balloon", [](Scene& s) { s.ReQiQiu[0].used = 1; }, {"ReQiQiuPicture"}},
        {"submarine", [](Scene& s) { s.QianShuiTing.used = 1; }, seq("QianShuiTingPictures", {1, 0})},
        {"chart", [](Scene& s) { s.wen_du_card.used = 1; }, {"WenDuCardPicture"}},
        // No row of their own: the flask, the weights (used after the reset)
        // and the weight box.
        {"flask", [](Scene& s) { s.ShaoPing[0].state = 1; }, {}},
        {"weight box", [](Scene& s) { s.FaMaHe.used = 1; }, {}},
    };
    for (const auto& c : cases) {
        // A new scene for each case, otherwise the apparatus of earlier cases would stay present
        // and add its blocks.
        auto s = reset_scene();
        c.setup(*s);
        EXPECT_EQ(names(select_blocks(*s)), c.blocks) << c.what;
    }
}

// Two hook weights still give one sound and one picture: 1 + 5 + 1 = 7. The sound leads the list
// although the weight's picture comes after the lever's.
TEST(SelectBlocks, LeverWithHookWeightsGivesSevenBlocks) {
    auto s = reset_scene();
    s->GangGan.used = 1;
    s->GouMa[0].used = 1;
    s->GouMa[1].used = 1;
    EXPECT_EQ(names(select_blocks(*s)),
              cat({{"Termdown.wav"}, seq("GangGanPictures", {0, 1, 2, 3, 4}), {"GouMaPicture"}}));
}

// Present means exactly 1 in the first field of slot 0 (for the pulley its
// type): a tilted container, a pulley of type 2 or 3, a used slot 1 behind an
// empty slot 0 select nothing.
TEST(SelectBlocks, PresenceIsExactlyOneInSlotZero) {
    struct Case {
        const char* what;
        SceneEdit setup;
    };
    // The beaker and ruler cases also show that slot 1 is not consulted when slot 0 fails the
    // test, and the last two that neither 2 nor -1 passes for 1.
    const Case cases[] = {
        {"tilted beaker", [](Scene& s) { s.ShaoBei[0].state = 2; s.ShaoBei[1].state = 1; }},
        {"pulley type 2", [](Scene& s) { s.HuaLunZu[0].type = 2; }},
        {"pulley type 3", [](Scene& s) { s.HuaLunZu[0].type = 3; }},
        {"pulley first word", [](Scene& s) { s.HuaLunZu[0].x = 1; }},
        {"laid cylinder", [](Scene& s) { s.LiangTong[0].state = 2; }},
        {"ruler in slot 1", [](Scene& s) { s.ZhiChi[1].used = 1; }},
        {"balance 2", [](Scene& s) { s.TianPing.used = 2; }},
        {"hook weight -1", [](Scene& s) { s.GouMa[0].used = -1; }},
    };
    for (const auto& c : cases) {
        auto s = reset_scene();
        c.setup(*s);
        EXPECT_TRUE(select_blocks(*s).empty()) << c.what;
    }
}

TEST(SelectBlocks, OneWoodPicturePerBlockUpToTheFirstGap) {
    struct Case {
        std::vector<int> woods;
        std::vector<std::string> blocks;
    };
    // With slots 0 and 2 used, the walk stops at empty slot 1 and picture 2 is not selected.
    // Twelve used slots still give ten pictures, 0 to 9. With slot 0 empty the walk does not
    // start, whatever follows.
    const Case cases[] = {
        {{0, 1, 2}, seq("MuKuaiPictures", {0, 1, 2})},
        {{0, 2}, seq("MuKuaiPictures", {0})},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, seq("MuKuaiPictures", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {{1, 2}, {}},
    };
    for (const auto& c : cases) {
        auto s = reset_scene();
        for (int i : c.woods) s->MuKuai[i].used = 1;
        EXPECT_EQ(names(select_blocks(*s)), c.blocks) << c.woods.size();
    }
    // Inside the loop any non-zero first field counts.
    auto s = reset_scene();
    // Slot 0 has to be exactly 1 to open the row; the 5 in slot 1 is then enough to continue it.
    s->MuKuai[0].used = 1;
    s->MuKuai[1].used = 5;
    EXPECT_EQ(names(select_blocks(*s)), seq("MuKuaiPictures", {0, 1}));
}

TEST(SelectBlocks, BalanceLoads17BlocksFor18Pictures) {
    auto s = reset_scene();
    s->TianPing.used = 1;
    const auto blocks = select_blocks(*s);
    ASSERT_EQ(blocks.size(), 18u);  // the sound and 17 pictures
    int copies = 0;
    for (const auto& b : blocks) {
        // A negative copyIndex means the block fills one picture only. The single block with a
        // copy fills weight pictures 3 and 2, which is how 17 picture blocks serve 18 pictures.
        if (b.copyIndex < 0) continue;
        ++copies;
        EXPECT_EQ(b.name, "FaMaPictures");
        EXPECT_EQ(b.index, 3);
        EXPECT_EQ(b.copyIndex, 2);
    }
    EXPECT_EQ(copies, 1);
}

TEST(SelectBlocks, EverythingPresentFollowsTheRowOrder) {
    // The fields are set in a different order from the one expected below, so the result must come
    // from the selection's own rows. Sounds of all kinds come before the first picture.
    auto s = reset_scene();
    s->ShaoBei[0].state = 1;
    s->Ting_Biao.used = 1;
    s->TianPing.used = 1;
    s->HuaLunZu[0].type = 1;
    s->GouMa[0].used = 1;
    s->ZhiChi[0].used = 1;
    s->wen_du_card.used = 1;
    s->QianShuiTing.used = 1;
    const auto n = names(select_blocks(*s));
    // Stops the test here if the list is too short, since taking n.begin() + 5 below would then
    // run past its end.
    ASSERT_GE(n.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 5),
              (std::vector<std::string>{"boil1.wav", "click.wav", "switch.wav", "enter.wav",
                                        "Termdown.wav"}));
    EXPECT_EQ(n[5], "ZhiChiPicture");
    EXPECT_EQ(n[n.size() - 3], "QianShuiTingPictures[1]");
    EXPECT_EQ(n.back(), "WenDuCardPicture");
}

// Every picture block names one distinct picture of Assets.
TEST(SelectBlocks, EveryPictureBlockHasItsOwnTarget) {
    auto s = reset_scene();
    s->ZhiChi[0].used = s->TianPing.used = s->TanHuangCheng[0].used = 1;
    s->LiangTong[0].state = s->WenDuJi[0].state = s->ShaoBei[0].state = s->JiaoBei[0].state = 1;
    s->JiuJingDeng[0].state = s->TieJiaTai[0].state = 1;
    s->QiYaJi.used = s->LianTongQi[0].used = s->Ting_Biao.used = s->GangGan.used = 1;
    s->HuaLunZu[0].type = s->GouMa[0].used = s->ShiKuai[0].used = s->ReQiQiu[0].used = 1;
    s->QianShuiTing.used = s->wen_du_card.used = 1;
    // Ten is the most wood pictures that can be selected, so this fills the row completely.
    for (int i = 0; i < 10; ++i) s->MuKuai[i].used = 1;
    Assets a;
    // Holds the addresses handed out so far; insert reports false for a repeated one, which would
    // mean two blocks loading into the same picture.
    std::set<Assets::Pic*> seen;
    int pictures = 0;
    for (const auto& b : select_blocks(*s)) {
        if (b.type == BlockRef::Type::Sound) {
            // A sound block has no slot in Assets, so its name must not resolve to a picture.
            EXPECT_EQ(picture_target(a, b.name, b.index), nullptr);
            continue;
        }
        ++pictures;
        Assets::Pic* t = picture_target(a, b.name, b.index);
        ASSERT_NE(t, nullptr) << b.name << b.index;
        EXPECT_TRUE(seen.insert(t).second) << b.name << b.index;
    }
    // 1 + 17 + 3 + 2 + 1 + 2 + 1 + 1 + 5 + 11 + 1 + 2 + 1 + 2 + 4 + 10 + 1 + 1 + 2 + 1
    EXPECT_EQ(pictures, 69);
    // Picture 2 has no block of its own but must still resolve, being the target of the copy.
    // Index 5 is one past the lever's five pictures, and an unknown table also gives null rather
    // than a wrong slot.
    EXPECT_EQ(picture_target(a, "FaMaPictures", 2), &a.FaMaPictures[2]);
    EXPECT_EQ(picture_target(a, "GangGanPictures", 5), nullptr);
    EXPECT_EQ(picture_target(a, "NoSuchPictures", 0), nullptr);
}

TEST(BuildPayload, LayoutIsDocumentBlocksAndTrailer) {
    const std::vector<std::uint8_t> player = {0x7F, 'E', 'L', 'F', 1, 2, 3};
    const std::vector<std::uint8_t> doc = {9, 8, 7};
    const std::vector<std::vector<std::uint8_t>> blocks = {{1, 2}, {}, {3}};
    const auto file = build_payload(player, doc, blocks);
    // Each length is a little-endian u32 that does not count its own four bytes. The trailer holds
    // the offset of the document's length, here 7 because the player image is 7 bytes long.
    const std::vector<std::uint8_t> expected = {
        0x7F, 'E', 'L', 'F', 1, 2, 3,  // the player image
        3, 0, 0, 0, 9, 8, 7,           // D, document
        2, 0, 0, 0, 1, 2,              // blocks
        0, 0, 0, 0,
        1, 0, 0, 0, 3,
        7, 0, 0, 0};                   // trailer: P
    EXPECT_EQ(file, expected);

    const auto view = split_payload(file);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::vector<std::uint8_t>(view->document.begin(), view->document.end()), doc);
    ByteReader r(view->blocks);
    std::span<const std::uint8_t> b;
    for (const auto& want : blocks) {
        // Success is told by the return value, not by the span: the second block is empty and must
        // still be read as a block.
        ASSERT_TRUE(next_block(r, b));
        EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.end()), want);
    }
    EXPECT_EQ(r.remaining(), 0u);  // the last block ends where the trailer begins
    // At the end of the area next_block returns false, so a caller can loop on it without knowing
    // the number of blocks.
    EXPECT_FALSE(next_block(r, b));
}

TEST(BuildPayload, BadTrailersAndLengthsAreRefused) {
    const std::vector<std::uint8_t> player(16, 0xAA);
    auto file = build_payload(player, std::vector<std::uint8_t>(5, 1), {{1, 2, 3}});
    // The file is 36 bytes: 16 of player, 4 + 5 of document, 4 + 3 of block and the trailer at 32.
    // The document's length therefore sits at bytes 16 to 19, which one of the cases overwrites.
    const std::size_t trailerAt = file.size() - 4;
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    // The first case makes the start 65535 in a 36-byte file, the second makes it 33, one byte
    // into the trailer. The third leaves the trailer valid and turns the document length into
    // 0xFF0000F0.
    const Case cases[] = {
        {"trailer past the end", [&](auto& f) { f[trailerAt] = 0xFF; f[trailerAt + 1] = 0xFF; }},
        {"trailer at the trailer", [&](auto& f) { f[trailerAt] = std::uint8_t(trailerAt + 1); }},
        {"document past the end", [&](auto& f) { f[16] = 0xF0; f[19] = 0xFF; }},
        {"shorter than a trailer", [&](auto& f) { f.resize(3); }},
    };
    for (const auto& c : cases) {
        auto f = file;
        c.spoil(f);
        EXPECT_FALSE(split_payload(f)) << c.what;
    }
    // The arguments are the file size and the start named by the trailer. In 100 bytes the trailer
    // begins at 96, so 96 is the last start accepted and 97 is refused. Files under four bytes
    // cannot hold a trailer and fail even with start 0.
    EXPECT_EQ(payload_start(100, 96), std::optional<std::uint64_t>(96));
    EXPECT_FALSE(payload_start(100, 97));
    EXPECT_FALSE(payload_start(3, 0));
    EXPECT_FALSE(payload_start(0, 0));

    // A block length past the end reads nothing and leaves the cursor.
    const std::vector<std::uint8_t> blocks = {2, 0, 0, 0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 1};
    ByteReader r(blocks);
    std::span<const std::uint8_t> b;
    ASSERT_TRUE(next_block(r, b));
    EXPECT_FALSE(next_block(r, b));
    // The first block takes 4 + 2 bytes. Offset 6 is where the refused length begins, so those
    // four length bytes do not count as read either.
    EXPECT_EQ(r.offset(), 6u);
}

// The size block after the blocks that the tables select: its bytes, and
// the size read back only when the block is whole, tagged and in range.
TEST(SizeBlock, ReadWhenWholeTaggedAndInRange) {
    const std::vector<std::uint8_t> good = size_block({1024, 700});
    const std::vector<std::uint8_t> expected = {'L', 'A', 'B', 'S', 'I', 'Z', 'E', '1',
                                                0x00, 0x04, 0, 0,   // 1024
                                                0xBC, 0x02, 0, 0};  // 700
    EXPECT_EQ(good, expected);

    auto s = reset_scene();
    s->ZhiChi[0].used = 1;  // one block before the size block: the ruler's picture
    const std::vector<std::uint8_t> player(9, 0x90), doc = {1, 2, 3}, ruler = {4, 5, 6, 7};
    // Only the last tag byte changes, while length and numbers stay good, so a refusal can come
    // from the tag alone.
    auto retagged = good;
    retagged[7] = '2';
    using Blocks = std::vector<std::vector<std::uint8_t>>;
    struct Case {
        const char* what;
        Blocks blocks;
        std::size_t cut;  // bytes taken away before the trailer
        std::optional<SceneSize> size;
    };
    // Both sides may run from 1 to 8192 inclusive. The block is recognised by position as well as
    // by tag: the ruler selects one block, so the size must come second, and a good size block in
    // first place is taken for the ruler's and gives no size.
    const Case cases[] = {
        {"a size block", {ruler, good}, 0, SceneSize{1024, 700}},
        {"the smallest and largest sides", {ruler, size_block({1, 8192})}, 0, SceneSize{1, 8192}},
        {"what follows it is not looked at", {ruler, good, {9, 9}}, 0, SceneSize{1024, 700}},
        {"no size block", {ruler}, 0, std::nullopt},
        {"width 0", {ruler, size_block({0, 700})}, 0, std::nullopt},
        {"height 8193", {ruler, size_block({1024, 8193})}, 0, std::nullopt},
        {"a negative width", {ruler, size_block({-1024, 700})}, 0, std::nullopt},
        {"another tag", {ruler, retagged}, 0, std::nullopt},
        {"a byte short", {ruler, Blocks::value_type(good.begin(), good.end() - 1)}, 0, std::nullopt},
        {"a byte more", {ruler, [&] { auto b = good; b.push_back(0); return b; }()}, 0, std::nullopt},
        {"cut short in the payload", {ruler, good}, 6, std::nullopt},
        {"in place of the ruler's block", {good}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        auto file = build_payload(player, doc, c.blocks);
        // Removes the bytes just before the trailer; with cut 0 the range is empty and the file
        // stays as built. The trailer remains right because it counts from the start of the file.
        // With cut 6 the block's length still says 16 but only 10 bytes are left.
        file.erase(file.end() - 4 - std::ptrdiff_t(c.cut), file.end() - 4);
        const auto view = split_payload(file);
        // The split must succeed even for the shortened file: a damaged block costs only the size,
        // and the document stays readable.
        ASSERT_TRUE(view) << c.what;
        EXPECT_EQ(payload_scene_size(*view, *s), c.size) << c.what;
    }
}
