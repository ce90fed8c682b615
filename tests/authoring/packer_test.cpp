/*
 * Tests packing a scene behind a player's bytes and reading it back. The output is the player,
 * then at offset P a length-prefixed document, then length-prefixed blocks, then a four-byte
 * trailer holding P. Scenes come from inline JSON or the sample files, and the results are checked
 * three ways: at fixed document offsets, through a small independent reader, and through the
 * unpacking and reading calls. Damaged or oversized payloads are covered as well. The player is
 * filler bytes, since these tests look only at layout and content and run nothing.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include "document/payload.h"
#include "authoring/packer.h"
#include "authoring/picture_kit.h"
#include "authoring/scene_file.h"
#include "scene_json/sound_kit.h"
#include "document/picture_check.h"
#include "tests/authoring/authoring_fixtures.h"
#include "tests/authoring/wav_files.h"

namespace {

// The byte pattern starts 3, 10, 17 and runs through all 256 values before it repeats, so a
// shifted or overwritten player shows up when it is compared.
std::vector<std::uint8_t> fake_player(std::size_t n) {
    std::vector<std::uint8_t> p(n);
    for (std::size_t i = 0; i < n; ++i) p[i] = std::uint8_t(i * 7 + 3);
    return p;
}

// dir is the folder that picture names in the JSON are resolved against. The check is an EXPECT
// because gtest's ASSERT macros need a function returning void; after a failed parse the test goes
// on with whatever sf holds.
SceneFile scene_of(const std::string& json, const std::string& dir = ".") {
    SceneFile sf;
    const Diagnostics d = parse_scene(json, dir, sf);
    EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.errors.front());
    return sf;
}

// The payload read with nothing but the layout: P from the trailer, D at P,
// the document, then length-prefixed blocks up to the trailer.
struct Split {
    std::size_t p = 0;
    std::vector<std::uint8_t> document;
    std::vector<std::vector<std::uint8_t>> blocks;
    // True only if the last block stops exactly where the trailer begins. Leftover bytes or a
    // length that runs past the trailer leave it false, so tests check it before relying on
    // blocks.
    bool endsAtTrailer = false;
};
// Expects a well-formed payload: P and the document length are used without bounds checks, and f
// needs at least four bytes. For the empty scene behind 1000 bytes, P is 1000, the document ends
// at 1004 + 14136 = 15140, and that is also where the trailer starts, so there are no blocks and
// endsAtTrailer is true.
Split split(const std::vector<std::uint8_t>& f) {
    Split s;
    s.p = u32_at(f, f.size() - 4);
    const std::size_t d = u32_at(f, s.p);
    s.document.assign(f.begin() + std::ptrdiff_t(s.p + 4), f.begin() + std::ptrdiff_t(s.p + 4 + d));
    std::size_t at = s.p + 4 + d;
    while (at + 4 <= f.size() - 4) {
        const std::size_t len = u32_at(f, at);
        // A length reaching into the trailer stops the walk before the copy, which would otherwise
        // read past the end of f.
        if (at + 4 + len > f.size() - 4) break;
        s.blocks.emplace_back(f.begin() + std::ptrdiff_t(at + 4), f.begin() + std::ptrdiff_t(at + 4 + len));
        at += 4 + len;
    }
    s.endsAtTrailer = at == f.size() - 4;
    return s;
}

TEST(Packer, EmptySceneGivesTheBareDocumentAndTrailer) {
    const auto player = fake_player(1000);
    const auto packed = pack_scene(player, scene_of("{}"));
    ASSERT_EQ(packed.size(), 1000u + 4 + 14136 + 4);
    EXPECT_TRUE(std::equal(player.begin(), player.end(), packed.begin()));
    EXPECT_EQ(u32_at(packed, 1000), 14136u);                 // D at P
    EXPECT_EQ(u32_at(packed, packed.size() - 4), 1000u);      // trailer = P
    const std::span<const std::uint8_t> doc(packed.data() + 1004, 14136);
    // Building the string from a bare pointer stops at the first zero byte, so this also checks
    // that the text is zero-terminated in the document.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(doc.data())), "labkit scene kit 1.0");
    EXPECT_EQ(u32_at(doc, 11880), 0u);  // annotations
    EXPECT_EQ(u32_at(doc, 11884), 0u);  // gridOn
    EXPECT_EQ(u32_at(doc, 11888), 0u);  // moving pictures
    EXPECT_EQ(u32_at(doc, 11892), 0u);  // still pictures
    EXPECT_EQ(u32_at(doc, 11896), 1u);  // dynamicMode
    // The four constants fill the last 16 bytes, 14120 to 14135. The scene was "{}", so these
    // values are the defaults.
    EXPECT_EQ(f32_at(doc, 14120), 20.0f);
    EXPECT_EQ(f32_at(doc, 14124), 1.29f);
    EXPECT_EQ(f32_at(doc, 14128), 76.0f);
    EXPECT_EQ(f32_at(doc, 14132), 9.8f);
}

TEST(Packer, RecordsLandAtTheirDocumentOffsets) {
    const auto doc = scene_document(scene_of(R"({"gridOn": 1, "beakers": [{"state": 1, "x": 123, "y": -7}],
        "cups": {"11": {"state": 1, "liquidMass": 2.5}}, "constants": {"gravity": 10}})"));
    // Beakers follow the header, rulers, balance, weight box, weights and cylinders.
    const std::size_t beakers = 100 + 12 * 16 + 524 + 60 + 6 * 40 + 12 * 80;
    EXPECT_EQ(u32_at(doc, beakers), 1u);
    EXPECT_EQ(u32_at(doc, beakers + 4), 123u);
    EXPECT_EQ(std::int32_t(u32_at(doc, beakers + 8)), -7);
    // This offset holds only while the scene has no annotations, because their records are stored
    // in front of gridOn.
    EXPECT_EQ(u32_at(doc, 11884), 1u);
    // The cup table is the last one before the constants; slot 11 its last record.
    const std::size_t cup11 = 14120 - 100;
    // Slot 11 starts at 14020 and is 100 bytes long, so its liquid mass lies at 14080.
    EXPECT_EQ(u32_at(doc, cup11), 1u);
    EXPECT_EQ(f32_at(doc, cup11 + 60), 2.5f);
    EXPECT_EQ(f32_at(doc, 14132), 10.0f);
}

TEST(Packer, AnnotationsAreCountedAtTheirOffsetAndStoredAsGbk) {
    const auto doc = scene_document(scene_of(R"({"annotations": [
        {"used": 1, "x": 10, "y": 20, "width": 30, "height": 40, "charset": 134, "color": "#FF0000",
         "fontHeight": -16, "pitch": 2, "fontSize": 9, "fontStyle": 3, "fontName": "宋体", "lines": ["观察"]},
        {"used": 1}]})"));
    EXPECT_EQ(u32_at(doc, 11880), 2u);
    // Records start right after the count, at the place gridOn takes when there are none. Fields
    // are stored without padding: the one-byte charset at 20 puts the colour at the unaligned
    // offset 21.
    const std::size_t a = 11884;
    EXPECT_EQ(u32_at(doc, a), 1u);
    EXPECT_EQ(u32_at(doc, a + 4), 10u);
    EXPECT_EQ(u32_at(doc, a + 16), 40u);
    EXPECT_EQ(doc[a + 20], 134);                 // charset, one byte
    // Pure red, #FF0000, reads back as 255 because red sits in the lowest byte.
    EXPECT_EQ(u32_at(doc, a + 21), 0x0000FFu);   // colour, BGR
    EXPECT_EQ(std::int32_t(u32_at(doc, a + 25)), -16);
    EXPECT_EQ(doc[a + 29], 2);                   // pitch
    EXPECT_EQ(u32_at(doc, a + 30), 9u);
    EXPECT_EQ(doc[a + 34], 3);                   // style
    const std::size_t name = a + 35;
    const std::uint32_t nameLen = u32_at(doc, name);
    // Two GBK characters take four bytes, where UTF-8 would take six. The assertion keeps the
    // four-byte comparison below inside the stored name.
    ASSERT_GE(nameLen, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&doc[name + 4]), 4), "\xCB\xCE\xCC\xE5");
    // The name has a variable length, so the line count can only be found by stepping over the
    // stored length and that many bytes.
    const std::size_t lines = name + 4 + nameLen;
    EXPECT_EQ(u32_at(doc, lines), 1u);
    ASSERT_GE(u32_at(doc, lines + 4), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&doc[lines + 8]), 4), "\xB9\xDB\xB2\xEC");
}

TEST(Packer, BlocksFollowTheDocumentInTableOrder) {
    QTemporaryDir dir;
    const std::string tilted = write_picture(dir, "tilted.bmp", 118, 102, "BMP");
    const SceneFile sf = scene_of(R"({"beakers": [{"state": 1}], "stopwatch": {"used": 1},
                                     "pictures": {"ShaoBeiPictures[1]": "tilted.bmp"}})",
                                  dir.path().toStdString());
    const auto packed = pack_scene(fake_player(64), sf);
    const Split s = split(packed);
    EXPECT_EQ(s.p, 64u);
    ASSERT_TRUE(s.endsAtTrailer);
    // boil1.wav, click.wav, the stopwatch, then the two beaker pictures.
    ASSERT_EQ(s.blocks.size(), 5u);
    EXPECT_EQ(s.blocks[0], sound_kit::sound("boil1.wav"));
    EXPECT_EQ(s.blocks[1], sound_kit::sound("click.wav"));
    EXPECT_EQ(s.blocks[2], encode_bmp(kit_picture("TingBiaoPicture", -1, sf.scene)));
    EXPECT_EQ(s.blocks[3], encode_bmp(kit_picture("ShaoBeiPictures", 0, sf.scene)));
    // The replaced picture must be stored exactly as the parsed scene holds it, while its
    // neighbour at index 0 still comes from the kit.
    EXPECT_EQ(s.blocks[4], sf.pictures.at("ShaoBeiPictures[1]"));
}

TEST(Packer, APackedPlayerReadsBackAsItsSceneWithItsOwnPictures) {
    QTemporaryDir dir;
    write_picture(dir, "stone.bmp", 54, 54, "BMP", QColor(90, 90, 90));
    const SceneFile sf = scene_of(R"({"stones": [{"used": 1, "x": 40.5}], "rulers": [{"used": 1, "x": 300}],
                                     "pictures": {"ShiKuaiPicture": "stone.bmp"}})",
                                  dir.path().toStdString());
    const auto packed = pack_scene(fake_player(10), sf);
    const auto u = unpack_player(packed);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->playerSize, 10u);
    // One block for the ruler and one for the stone; neither object brings a sound with it.
    EXPECT_EQ(u->refs.size(), 2u);

    SceneFile back;
    const ReadExperiment r = read_experiment(packed, back);
    EXPECT_TRUE(r.packed);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(scene_to_json(back), scene_to_json(sf));
    ASSERT_EQ(back.pictures.count("ShiKuaiPicture"), 1u);
    // The ruler's picture is the kit's own, so it is no replacement.
    EXPECT_EQ(back.pictures.count("ZhiChiPicture"), 0u);
}

// A player whose sounds are not the kit's dumps them as the scene's own, so
// that dump and pack round-trip; a sound block the player would not play is
// named with the player's verdict, and packing the dump converts it.
TEST(Packer, APackedPlayersOwnSoundsReadBackAsTheScenesSounds) {
    using namespace wav_files;
    const SceneFile sf = scene_of(R"({"beakers": [{"state": 1}], "stopwatch": {"used": 1}})");
    // Swapping blocks by hand and calling build_payload puts the float WAV into the payload as it
    // is. Going through scene JSON would convert it first, as the second half of this test shows.
    auto blocks = scene_blocks(sf);
    const Bytes own = pcm16(1, 8000, {7, 8, 9});
    const Bytes unplayable = wav(3, 32, floats({0.25}, 4)).bytes();
    blocks[0] = unplayable;  // boil1.wav
    blocks[1] = own;         // click.wav
    const auto packed = build_payload(fake_player(30), scene_document(sf), blocks);

    SceneFile back;
    const ReadExperiment r = read_experiment(packed, back);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.messages, std::vector<std::string>{"sound boil1.wav will not play: the samples are IEEE float, not "
                                                   "plain integer PCM"});
    // Comparing the whole map also proves that nothing else was taken for a replacement. The
    // unplayable sound is kept byte for byte; reading only reports it.
    EXPECT_EQ(back.sounds, (std::map<std::string, Bytes>{{"boil1.wav", unplayable}, {"click.wav", own}}));

    SceneFile again = scene_of(scene_to_json(back));
    EXPECT_EQ(again.sounds.at("click.wav"), own);
    // Conversion happens when the dumped JSON is parsed: the float sample 0.25 becomes 0.25 *
    // 32768 = 8192 in 16-bit PCM. The sound that was already playable passes through unchanged.
    EXPECT_EQ(again.sounds.at("boil1.wav"), pcm16(1, 8000, {8192}));
    const auto repacked = split(pack_scene(fake_player(30), again));
    EXPECT_EQ(repacked.blocks[0], pcm16(1, 8000, {8192}));
    EXPECT_EQ(repacked.blocks[1], own);
    // The kit's own sounds are no replacements.
    SceneFile kit;
    EXPECT_TRUE(read_experiment(pack_scene(fake_player(30), sf), kit).messages.empty());
    EXPECT_TRUE(kit.sounds.empty());
}

TEST(Packer, ABareDocumentIsReadAsIs) {
    const SceneFile sf = scene_of(R"({"lamps": [{"state": 1, "lit": 1}]})");
    const auto doc = scene_document(sf);
    SceneFile back;
    const ReadExperiment r = read_experiment(doc, back);
    EXPECT_FALSE(r.packed);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(back.scene.JiuJingDeng[0].lit, 1);
    // Cut short, it is not complete.
    SceneFile cut;
    // 9000 bytes is well short of the 14136 that even an empty scene's document takes.
    EXPECT_FALSE(read_experiment(std::span(doc).first(9000), cut).complete);
}

TEST(Packer, UnpackRefusesBytesWithoutAPayload) {
    // Three bytes cannot hold a trailer. In the 5000-byte case the last four bytes are 9F A6 AD
    // B4, which in either byte order give an offset far beyond the data.
    EXPECT_FALSE(unpack_player(fake_player(3)));
    EXPECT_FALSE(unpack_player(fake_player(5000)));
    auto packed = pack_scene(fake_player(20), scene_of(R"({"rulers": [{"used": 1}]})"));
    // P stays 20 and the document and ruler block are intact, but a single stray byte cannot hold
    // a block length, so the blocks no longer end at the trailer.
    packed.insert(packed.end() - 4, 0x55);  // one byte too many before the trailer
    EXPECT_FALSE(unpack_player(packed));
}

// A declared size adds one block after the selected ones and changes no
// other byte; without one the payload ends with the last selected block.
TEST(Packer, ASizeIsOneBlockAfterTheOthersAndNothingElseChanges) {
    const std::string tables = R"("rulers": [{"used": 1}], "stopwatch": {"used": 1})";
    const auto without = pack_scene(fake_player(50), scene_of("{" + tables + "}"));
    const auto with = pack_scene(fake_player(50), scene_of(R"({"size": [1280, 720], )" + tables + "}"));
    const Split a = split(without), b = split(with);
    ASSERT_TRUE(a.endsAtTrailer);
    ASSERT_TRUE(b.endsAtTrailer);
    ASSERT_EQ(a.blocks.size(), 3u);  // click.wav, the ruler, the stopwatch
    ASSERT_EQ(b.blocks.size(), 4u);
    EXPECT_EQ(b.blocks.back(), size_block({1280, 720}));
    ASSERT_EQ(with.size(), without.size() + 4 + kSizeBlockBytes);
    EXPECT_TRUE(std::equal(without.begin(), without.end() - 4, with.begin()));
    // The trailer holds P, which depends only on the player's length, so adding a block leaves it
    // at 50.
    EXPECT_TRUE(std::equal(without.end() - 4, without.end(), with.end() - 4));  // the same trailer

    const auto ua = unpack_player(without), ub = unpack_player(with);
    ASSERT_TRUE(ua);
    ASSERT_TRUE(ub);
    EXPECT_FALSE(ua->hasSizeBlock);
    EXPECT_FALSE(ua->size);
    // The plain split sees four blocks, but unpacking hands the size over separately and leaves
    // just the three selected ones here.
    EXPECT_EQ(ub->blocks.size(), 3u);
    EXPECT_EQ(ub->size, (SceneSize{1280, 720}));
}

// What labkit takes after the selected blocks: a size block, one whose size
// is out of range (left out, with a note), and nothing else.
TEST(Packer, UnpackTakesOneSizeBlockAfterTheBlocks) {
    const SceneFile sf = scene_of(R"({"rulers": [{"used": 1}]})");
    auto retagged = size_block({640, 480});
    // Changes one byte of the tag and keeps the length, so a refusal must come from the tag.
    retagged[0] = 'X';
    struct Case {
        const char* what;
        std::vector<std::vector<std::uint8_t>> extra;
        bool unpacks;
        std::optional<SceneSize> size;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"a size block", {size_block({640, 480})}, true, SceneSize{640, 480}, {}},
        {"a size out of range", {size_block({640, 0})}, true, std::nullopt,
         {"the size block's size lies outside 1..8192 and was left out"}},
        {"another tag", {retagged}, false, std::nullopt, {}},
        {"two size blocks", {size_block({640, 480}), size_block({640, 480})}, false, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        ScenePayload p = scene_payload(sf);
        // The scene declares no size, so the extra blocks are the only ones after the ruler's.
        for (const auto& e : c.extra) p.blocks.push_back(e);
        const auto packed = pack_scene(fake_player(30), p);
        const auto u = unpack_player(packed);
        EXPECT_EQ(bool(u), c.unpacks) << c.what;
        SceneFile back;
        const ReadExperiment r = read_experiment(packed, back);
        EXPECT_EQ(r.packed, c.unpacks) << c.what;
        // When unpacking was refused, u is empty and must not be dereferenced below.
        if (!c.unpacks) continue;
        EXPECT_EQ(u->size, c.size) << c.what;
        EXPECT_EQ(back.size, c.size) << c.what;
        EXPECT_EQ(r.messages, c.messages) << c.what;
        EXPECT_EQ(back.scene.ZhiChi[0].used, 1) << c.what;
    }
}

TEST(Packer, EverySampleExperimentPacksToTheSameBytesTwice) {
    const std::filesystem::path dir = std::filesystem::path(LAB_SOURCE_DIR) / "experiments";
    int samples = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        ++samples;
        std::vector<std::uint8_t> packed[2];
        for (auto& p : packed) {
            // Each round loads the file afresh, so differences that arise while loading are caught
            // as well as those from packing.
            SceneFile sf;
            const Diagnostics d = load_scene_file(e.path().string(), sf);
            ASSERT_TRUE(d.ok()) << e.path() << ": " << d.errors.front();
            p = pack_scene(fake_player(100), sf);
        }
        EXPECT_EQ(packed[0], packed[1]) << e.path();
    }
    // Without this the test would pass on a folder that holds no samples.
    EXPECT_GT(samples, 0);
}

// The payload limit is the player's; what is over it is named by the
// pictures an author can change, largest first, as many as it takes.
TEST(Packer, APayloadOverTheLimitNamesItsLargestPictures) {
    QTemporaryDir dir;
    write_picture(dir, "p.bmp", 4, 4, "BMP");
    const std::string still = R"({"file": "p.bmp", "used": 1})";
    std::string stills;
    for (int i = 0; i < 10; ++i) stills += (i ? ", " : "") + still;
    constexpr std::uint64_t MB = 1u << 20;
    struct Case {
        const char* what;
        std::vector<std::uint64_t> stillSizes;  // stillPictures[i].file
        std::uint64_t beaker0, stone;           // the blocks of ShaoBeiPictures[0] and ShiKuaiPicture
        std::uint64_t limitMB;
        std::string expected;                   // after "the experiment takes "
    };
    // The total also counts the document and kit blocks, hence 6.1 MB for 6 MB of sized pictures.
    // With a limit of 1 MB the excess is just over 5 MB, so 3 + 2 is not enough and the stone is
    // named too. In the last case the ten stills, two beaker pictures and the stone make 13, of
    // which eight are named and 5 counted.
    const Case cases[] = {
        {"within the limit", {2 * MB}, 3 * MB, 1 * MB, 7, ""},
        {"the largest alone covers the excess", {2 * MB}, 3 * MB, 1 * MB, 5,
         "6.1 MB, more than the 5 MB the player opens; the largest pictures: pictures.ShaoBeiPictures[0] (3.0 MB)"},
        {"largest first until the rest fits", {2 * MB}, 3 * MB, 1 * MB, 1,
         "6.1 MB, more than the 1 MB the player opens; the largest pictures: pictures.ShaoBeiPictures[0] (3.0 MB), "
         "stillPictures[0].file (2.0 MB), pictures.ShiKuaiPicture (1.0 MB)"},
        {"a list picture may be the largest", {1 * MB, 4 * MB}, MB / 2, MB / 4, 5,
         "5.8 MB, more than the 5 MB the player opens; the largest pictures: stillPictures[1].file (4.0 MB)"},
        {"at most eight are named", std::vector<std::uint64_t>(10, MB / 2), MB / 2, MB / 2, 0,
         "6.1 MB, more than the 0 MB the player opens; the largest pictures: stillPictures[0].file (0.5 MB), "
         "stillPictures[1].file (0.5 MB), stillPictures[2].file (0.5 MB), stillPictures[3].file (0.5 MB), "
         "stillPictures[4].file (0.5 MB), stillPictures[5].file (0.5 MB), stillPictures[6].file (0.5 MB), "
         "stillPictures[7].file (0.5 MB) and 5 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFile sf = scene_of(R"({"beakers": [{"state": 1}], "stones": [{"used": 1}], "stillPictures": [)" +
                                    stills + "]}",
                                dir.path().toStdString());
        // The JSON always lists ten stills, so every index a case uses exists. Clearing them all
        // first means the stills a case does not size add nothing to the total.
        for (auto& f : sf.files.stillFiles) f.clear();
        for (std::size_t i = 0; i < c.stillSizes.size(); ++i)
            sf.files.stillFiles[i].assign(std::size_t(c.stillSizes[i]), 'B');
        ScenePayload payload = scene_payload(sf);
        const auto refs = select_blocks(sf.scene);
        // refs and payload.blocks run in the same order, so index i finds the block for a key. The
        // filler is no valid picture; only its length matters here.
        for (std::size_t i = 0; i < refs.size(); ++i) {
            if (block_key(refs[i]) == "ShaoBeiPictures[0]") payload.blocks[i].assign(std::size_t(c.beaker0), 'B');
            if (block_key(refs[i]) == "ShiKuaiPicture") payload.blocks[i].assign(std::size_t(c.stone), 'B');
        }
        const std::string problem = payload_size_problem(sf, payload, c.limitMB * MB);
        EXPECT_EQ(problem, c.expected.empty() ? "" : "the experiment takes " + c.expected);
    }
}

TEST(Packer, PictureFilesAreCheckedAsPictures) {
    PictureFile pic;
    std::string problem;
    const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(picture_to_bmp(text, pic, problem));
    EXPECT_EQ(problem, "not a BMP or PNG picture");
}

}  // namespace
