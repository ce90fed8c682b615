#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/bytes.h"
#include "document/scene_size.h"

struct Scene;

// The mark of a player's program image: labkit packs an experiment only into
// a program that holds these two halves joined. Only the player's own main
// joins them at compile time (player_image_marker, kept with a `used`
// attribute); whoever looks for the marker joins them at run time, so that no
// other program's image carries the whole marker and passes for a player.
inline constexpr std::string_view kPlayerMarkerHead = "labplayer program image, ";
inline constexpr std::string_view kPlayerMarkerTail = "payload format 1 [5c0e91b7]";

constexpr std::array<char, kPlayerMarkerHead.size() + kPlayerMarkerTail.size()> player_image_marker() {
    std::array<char, kPlayerMarkerHead.size() + kPlayerMarkerTail.size()> m{};
    std::size_t at = 0;
    for (char c : kPlayerMarkerHead) m[at++] = c;
    for (char c : kPlayerMarkerTail) m[at++] = c;
    return m;
}

// One block of the payload after the document: a sound file or a picture.
struct BlockRef {
    enum class Type { Sound, Picture };
    Type type;
    std::string_view name;  // sound: file name ("boil1.wav"); picture: table name ("ShaoBeiPictures")
    int index;              // picture slot in its table, -1 for a single picture
    int copyIndex = -1;     // a second slot of the same table loaded from this block, -1 none
};

// The presence test of the block table for a kind code (kind::Beaker, ...):
// the first field of slot 0 (of the one record) equals 1 exactly; for the
// pulley block its `type`.
bool kind_present(const Scene& s, int kindCode);

// The blocks that a document's tables select, in payload order. The player's
// reader and the authoring kit's writer both walk this one list.
std::vector<BlockRef> select_blocks(const Scene& s);

// The most the player reads from the payload's start up to its trailer. A
// real payload stays far below it; a forged trailer must not make the player
// read a whole large file into memory. labkit packs nothing larger.
inline constexpr std::uint64_t kMaxPayloadBytes = 256ull << 20;

// The bytes of a payload that the player measures against kMaxPayloadBytes:
// the document's length and bytes, and each block with its length.
std::uint64_t payload_length(std::span<const std::uint8_t> document,
                             const std::vector<std::vector<std::uint8_t>>& blocks);

// Appends document + blocks + trailer to a copy of the player image:
// player, u32 D, document, each block as u32 L + bytes, u32 P (= player size).
std::vector<std::uint8_t> build_payload(std::span<const std::uint8_t> player,
                                        std::span<const std::uint8_t> document,
                                        const std::vector<std::vector<std::uint8_t>>& blocks);

// Where the payload of a file of `fileSize` bytes begins, given its trailer
// (the u32 in its last four bytes); nullopt when that offset does not lie
// before the trailer.
std::optional<std::uint64_t> payload_start(std::uint64_t fileSize, std::uint32_t trailer);

// The payload of a whole file: the document and the bytes after it up to the
// trailer (the blocks, read with next_block). nullopt when the trailer or the
// document length does not fit the file.
struct PayloadView {
    std::span<const std::uint8_t> document;
    std::span<const std::uint8_t> blocks;
};
std::optional<PayloadView> split_payload(std::span<const std::uint8_t> file);
// The same for the bytes from the payload start up to the trailer.
std::optional<PayloadView> split_payload_region(std::span<const std::uint8_t> region);

// The next block (u32 length + bytes); false, reading nothing, when its
// length runs past the end.
bool next_block(ByteReader& r, std::span<const std::uint8_t>& block);

// The size block: after the blocks that the tables select, a payload may
// carry the size the scene was made for as one more block, u32 length 16,
// the tag "LABSIZE1", u32 width, u32 height (little-endian). Players read
// only the blocks that the tables select, so they never see it; a payload
// without a declared size has no size block and keeps its bytes.
inline constexpr std::string_view kSizeBlockTag = "LABSIZE1";
inline constexpr std::size_t kSizeBlockBytes = 16;

// The block's bytes (without its length).
std::vector<std::uint8_t> size_block(SceneSize size);
// True when the block has the size block's length and tag, whatever its
// numbers.
bool is_size_block(std::span<const std::uint8_t> block);
// The size of a size block; nullopt when the block is not one or a side
// lies outside 1..kMaxSceneSide.
std::optional<SceneSize> read_size_block(std::span<const std::uint8_t> block);

// The size that a payload declares for `scene`, the scene read from its
// document (its tables say how many blocks come before the size block).
// nullopt when there is no size block, when the blocks before it or the
// block itself are cut short or damaged, and when a side lies outside
// 1..kMaxSceneSide: a damaged size block is ignored, never followed.
std::optional<SceneSize> payload_scene_size(const PayloadView& payload, const Scene& scene);
