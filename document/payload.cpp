/*
 * Decides which sound and picture blocks belong to a scene, and joins or splits the bytes that
 * carry them behind a program image. select_blocks walks kRows in order and keeps the rows whose
 * kind_present test holds, so a reader must have the document's tables before it can tell what a
 * block is. build_payload writes length-prefixed parts and ends with the player's size, from which
 * split_payload finds the way back. next_block then steps through the blocks, and
 * payload_scene_size steps past the selected ones to an optional size block.
 */
#include "document/payload.h"

#include <algorithm>
#include <array>

#include "document/kinds.h"
#include "document/scene.h"

namespace {

using Type = BlockRef::Type;

constexpr BlockRef sound(std::string_view file) { return BlockRef{Type::Sound, file, -1, -1}; }
// The names are views, not copies. The string literals passed in this file live as long as the
// program, so a BlockRef copied out of the table stays valid.
constexpr BlockRef pic(std::string_view table, int index = -1, int copyIndex = -1) {
    return BlockRef{Type::Picture, table, index, copyIndex};
}

// The block table. Blocks carry no tags, so this order is the format: the
// player reads and the authoring kit writes exactly these blocks.
struct Row {
    int kind;                 // presence test (kind_present)
    // Views one of the static arrays below; empty for the wood-block row, whose blocks
    // select_blocks makes from the scene.
    std::span<const BlockRef> blocks;
    bool perWoodBlock = false;  // one MuKuaiPictures block per used slot 0..9
};

constexpr BlockRef kBoil[] = {sound("boil1.wav")};
constexpr BlockRef kClick[] = {sound("click.wav")};
constexpr BlockRef kSwitch[] = {sound("switch.wav")};
constexpr BlockRef kEnter[] = {sound("enter.wav")};
constexpr BlockRef kTermdown[] = {sound("Termdown.wav")};
constexpr BlockRef kRuler[] = {pic("ZhiChiPicture")};
// Weight slot 2 shows the same picture as slot 3: 17 blocks for 18 pictures.
constexpr BlockRef kBalance[] = {
    pic("TianPingPictures", 0), pic("TianPingPictures", 1), pic("TianPingPictures", 2),
    pic("TianPingPictures", 3), pic("TianPingPictures", 4), pic("TianPingPictures", 5),
    pic("FaMaHePictures", 0),   pic("FaMaPictures", 5),     pic("FaMaPictures", 4),
    pic("FaMaPictures", 3, 2),  pic("FaMaPictures", 1),     pic("FaMaPictures", 0),
    pic("FaMaHePictures", 5),   pic("FaMaHePictures", 4),   pic("FaMaHePictures", 3),
    pic("FaMaHePictures", 2),   pic("FaMaHePictures", 1)};
// Slot numbers follow the stream, not the table: the second block fills slot 2 and the third slot
// 1. Sorting them would put pictures into the wrong slots; the same goes for the pulley, iron
// stand and submarine lists.
constexpr BlockRef kSpringScale[] = {pic("TanHuangChengPictures", 0),
                                     pic("TanHuangChengPictures", 2),
                                     pic("TanHuangChengPictures", 1)};
constexpr BlockRef kCylinder[] = {pic("LiangTongPictures", 0), pic("LiangTongPictures", 1)};
constexpr BlockRef kThermometer[] = {pic("WenDuJiPicture")};
constexpr BlockRef kBarometer[] = {pic("QiYaJiPictures", 0), pic("QiYaJiPictures", 1)};
constexpr BlockRef kGauge[] = {pic("LianTongQiPicture")};
constexpr BlockRef kStopwatch[] = {pic("TingBiaoPicture")};
constexpr BlockRef kLever[] = {pic("GangGanPictures", 0), pic("GangGanPictures", 1),
                               pic("GangGanPictures", 2), pic("GangGanPictures", 3),
                               pic("GangGanPictures", 4)};
constexpr BlockRef kPulley[] = {
    pic("HuaLunZuPictures", 0), pic("HuaLunZuPictures", 1), pic("HuaLunZuPictures", 2),
    pic("HuaLunZuPictures", 3), pic("HuaLunZuPictures", 4), pic("HuaLunZuPictures", 5),
    pic("HuaLunZuPictures", 7), pic("HuaLunZuPictures", 6), pic("HuaLunZuPictures", 9),
    pic("HuaLunZuPictures", 8), pic("HuaLunZuPictures", 10)};
constexpr BlockRef kHookWeight[] = {pic("GouMaPicture")};
constexpr BlockRef kBeaker[] = {pic("ShaoBeiPictures", 0), pic("ShaoBeiPictures", 1)};
constexpr BlockRef kCup[] = {pic("JiaoBeiPicture")};
constexpr BlockRef kLamp[] = {pic("JiuJingDengPictures", 0), pic("JiuJingDengPictures", 1)};
constexpr BlockRef kIronStand[] = {pic("TieJiaTaiPictures", 0), pic("TieJiaTaiPictures", 1),
                                   pic("TieJiaTaiPictures", 3), pic("TieJiaTaiPictures", 2)};
constexpr BlockRef kStone[] = {pic("ShiKuaiPicture")};
constexpr BlockRef kBalloon[] = {pic("ReQiQiuPicture")};
constexpr BlockRef kSubmarine[] = {pic("QianShuiTingPictures", 1), pic("QianShuiTingPictures", 0)};
constexpr BlockRef kChart[] = {pic("WenDuCardPicture")};

// Five kinds have two rows, a sound near the top and pictures further down: a used beaker selects
// boil1.wav first and its two pictures later. Moving a row shifts the blocks of payloads already
// packed.
const Row kRows[] = {
    {kind::Beaker, kBoil},            // 1
    {kind::Stopwatch, kClick},        // 2
    {kind::Balance, kSwitch},         // 3
    {kind::PulleyBlock, kEnter},      // 4
    {kind::HookWeight, kTermdown},    // 5
    {kind::Ruler, kRuler},            // 6
    {kind::Balance, kBalance},        // 7
    {kind::SpringScale, kSpringScale},// 8
    {kind::Cylinder, kCylinder},      // 9
    {kind::Thermometer, kThermometer},// 10
    {kind::Barometer, kBarometer},    // 11
    {kind::Gauge, kGauge},            // 12
    {kind::Stopwatch, kStopwatch},    // 13
    {kind::Lever, kLever},            // 14
    {kind::PulleyBlock, kPulley},     // 15
    {kind::HookWeight, kHookWeight},  // 16
    {kind::Beaker, kBeaker},          // 17
    {kind::Cup, kCup},                // 18
    {kind::Lamp, kLamp},              // 19
    {kind::IronStand, kIronStand},    // 20
    {kind::WoodBlock, {}, true},      // 21
    {kind::StoneBlock, kStone},       // 22
    {kind::Balloon, kBalloon},        // 23
    {kind::Submarine, kSubmarine},    // 24
    {kind::Chart, kChart},            // 25
};

constexpr std::size_t kHeader = 4;  // every length and the trailer are u32

}  // namespace

// Only slot 0 counts: if it is empty, the kind selects no blocks even when later slots are in use.
// A nonzero value other than 1 is also absent.
bool kind_present(const Scene& s, int k) {
    switch (k) {
        case kind::Ruler: return s.ZhiChi[0].used == 1;
        case kind::Balance: return s.TianPing.used == 1;
        case kind::SpringScale: return s.TanHuangCheng[0].used == 1;
        case kind::Cylinder: return s.LiangTong[0].state == 1;
        case kind::Thermometer: return s.WenDuJi[0].state == 1;
        case kind::Barometer: return s.QiYaJi.used == 1;
        case kind::Gauge: return s.LianTongQi[0].used == 1;
        case kind::Stopwatch: return s.Ting_Biao.used == 1;
        case kind::Lever: return s.GangGan.used == 1;
        case kind::PulleyBlock: return s.HuaLunZu[0].type == 1;
        case kind::HookWeight: return s.GouMa[0].used == 1;
        case kind::Beaker: return s.ShaoBei[0].state == 1;
        case kind::Cup: return s.JiaoBei[0].state == 1;
        case kind::Lamp: return s.JiuJingDeng[0].state == 1;
        case kind::IronStand: return s.TieJiaTai[0].state == 1;
        case kind::WoodBlock: return s.MuKuai[0].used == 1;
        case kind::StoneBlock: return s.ShiKuai[0].used == 1;
        case kind::Balloon: return s.ReQiQiu[0].used == 1;
        case kind::Submarine: return s.QianShuiTing.used == 1;
        case kind::Chart: return s.wen_du_card.used == 1;
        // Kinds without blocks, such as kind::Flask, end here.
        default: return false;
    }
}

std::vector<BlockRef> select_blocks(const Scene& s) {
    std::vector<BlockRef> out;
    for (const Row& row : kRows) {
        if (!kind_present(s, row.kind)) continue;
        out.insert(out.end(), row.blocks.begin(), row.blocks.end());
        // Adds one picture for each used slot from 0 on and stops at the first whose `used` is 0:
        // with slots 0, 1 and 3 used, only 0 and 1 get blocks. The row test wants slot 0 to be
        // exactly 1, while any nonzero value continues the run.
        if (row.perWoodBlock)
            for (int i = 0; i < kScanSlots && s.MuKuai[i].used != 0; ++i)
                out.push_back(pic("MuKuaiPictures", i));
    }
    return out;
}

// The trailer is not counted: a 100-byte document and one 10-byte block give 4 + 100 + 4 + 10 =
// 118.
std::uint64_t payload_length(std::span<const std::uint8_t> document,
                             const std::vector<std::vector<std::uint8_t>>& blocks) {
    std::uint64_t total = kHeader + document.size();
    for (const auto& b : blocks) total += kHeader + b.size();
    return total;
}

// With a 1000-byte player, a 100-byte document and one 10-byte block, the document length lands at
// offset 1000, the document at 1004, the block length at 1104, its bytes at 1108 and the trailer
// at 1118. Lengths are stored as u32, so each part must be shorter than 4 GB.
std::vector<std::uint8_t> build_payload(std::span<const std::uint8_t> player,
                                        std::span<const std::uint8_t> document,
                                        const std::vector<std::vector<std::uint8_t>>& blocks) {
    // The exact final size, counting one header for the document and one for the trailer, so the
    // appends below never reallocate.
    std::size_t total = player.size() + kHeader + document.size() + kHeader;
    for (const auto& b : blocks) total += kHeader + b.size();
    std::vector<std::uint8_t> out;
    out.reserve(total);
    ByteWriter w(out);
    w.put_bytes(player.data(), player.size());
    w.put_u32(std::uint32_t(document.size()));
    w.put_bytes(document.data(), document.size());
    for (const auto& b : blocks) {
        w.put_u32(std::uint32_t(b.size()));
        w.put_bytes(b.data(), b.size());
    }
    // The player's size is also the offset of the document length. It has to come last, because
    // split_payload looks for it in the final four bytes.
    w.put_u32(std::uint32_t(player.size()));
    return out;
}

std::optional<std::uint64_t> payload_start(std::uint64_t fileSize, std::uint32_t trailer) {
    // Tested first, because the unsigned subtraction below would wrap for a shorter file.
    if (fileSize < kHeader) return std::nullopt;
    // In a file of 1122 bytes the largest accepted trailer is 1118. That leaves an empty region,
    // which split_payload_region then refuses for want of a length.
    if (trailer > fileSize - kHeader) return std::nullopt;
    return std::uint64_t(trailer);
}

// Both views point into `region`, so its buffer must outlive the result. The blocks are not
// examined here; a bad length among them shows only when next_block reaches it.
std::optional<PayloadView> split_payload_region(std::span<const std::uint8_t> region) {
    ByteReader r(region);
    std::uint32_t len;
    PayloadView v;
    if (!r.read_u32(len) || !r.take(len, v.document)) return std::nullopt;
    v.blocks = region.subspan(r.offset());
    return v;
}

std::optional<PayloadView> split_payload(std::span<const std::uint8_t> file) {
    if (file.size() < kHeader) return std::nullopt;
    ByteReader t(file.subspan(file.size() - kHeader));
    std::uint32_t trailer = 0;
    // Cannot fail, since the span holds exactly four bytes.
    t.read_u32(trailer);
    const auto start = payload_start(file.size(), trailer);
    if (!start) return std::nullopt;
    // Leaves the trailer out of the region, so that it is not taken for the length of another
    // block.
    const std::size_t end = file.size() - kHeader;
    return split_payload_region(file.subspan(std::size_t(*start), end - std::size_t(*start)));
}

// Works on a copy of the cursor and stores it back only on success. Reading through `r` directly
// would leave it behind the length, and marked failed, when the bytes do not fit.
bool next_block(ByteReader& r, std::span<const std::uint8_t>& block) {
    ByteReader probe = r;
    std::uint32_t len;
    if (!probe.read_u32(len) || !probe.take(len, block)) return false;
    r = probe;
    return true;
}

// The 8 tag bytes and two u32 make up the 16 of kSizeBlockBytes. The sides are written as given;
// the range test is in read_size_block.
std::vector<std::uint8_t> size_block(SceneSize size) {
    std::vector<std::uint8_t> out;
    out.reserve(kSizeBlockBytes);
    ByteWriter w(out);
    w.put_bytes(reinterpret_cast<const std::uint8_t*>(kSizeBlockTag.data()), kSizeBlockTag.size());
    w.put_u32(std::uint32_t(size.width));
    w.put_u32(std::uint32_t(size.height));
    return out;
}

bool is_size_block(std::span<const std::uint8_t> block) {
    // The length test guards std::equal, which would otherwise read past the end of a shorter
    // block.
    return block.size() == kSizeBlockBytes &&
           std::equal(kSizeBlockTag.begin(), kSizeBlockTag.end(), block.begin(),
                      [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
}

std::optional<SceneSize> read_size_block(std::span<const std::uint8_t> block) {
    if (!is_size_block(block)) return std::nullopt;
    ByteReader r(block.subspan(kSizeBlockTag.size()));
    std::uint32_t w = 0, h = 0;
    if (!r.read_u32(w) || !r.read_u32(h)) return std::nullopt;
    // Compared while still unsigned, so a stored 0xFFFFFFFF is refused here instead of turning
    // into -1 in the casts below.
    if (w < 1 || w > std::uint32_t(kMaxSceneSide) || h < 1 || h > std::uint32_t(kMaxSceneSide)) return std::nullopt;
    return SceneSize{int(w), int(h)};
}

// Finds the size block by position: with only a ruler and a cup in use, two blocks are skipped and
// the third is tested for the tag. The scene must come from this same payload's document, or the
// count would lead to the wrong block.
std::optional<SceneSize> payload_scene_size(const PayloadView& payload, const Scene& scene) {
    ByteReader r(payload.blocks);
    std::span<const std::uint8_t> block;
    for (std::size_t i = 0, n = select_blocks(scene).size(); i < n; ++i)
        if (!next_block(r, block)) return std::nullopt;
    if (!next_block(r, block)) return std::nullopt;
    return read_size_block(block);
}
