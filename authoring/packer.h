#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/payload.h"

struct SceneFile;

// A picture file ready for a payload or a document: always a complete BMP
// file that the player takes. A BMP is read with the player's own decoder
// (platform/bmp_decode.h), which also takes run-length rows here and refuses
// a file with any row or code missing or wrong; one that the player takes as
// it is is kept byte for byte (so that a dumped and re-packed experiment does
// not change). Run-length BMPs, BMPs whose alpha mask makes parts
// see-through, and PNGs (read with Qt) are decoded, flattened onto white
// where they have alpha, and written as 24-bit BMPs. `problem` says why a
// file is refused.
struct PictureFile {
    std::vector<std::uint8_t> bmp;
    int width = 0;
    int height = 0;
};
bool picture_to_bmp(std::span<const std::uint8_t> file, PictureFile& out, std::string& problem);

// The name a scene file uses for the picture of a block: "ShaoBeiPictures[0]",
// or the table name alone for a single picture ("ShiKuaiPicture").
std::string block_key(const BlockRef& b);

// The experiment document of a scene file.
std::vector<std::uint8_t> scene_document(const SceneFile& sf);

// The blocks after the document, in payload order: for each sound the
// scene's replacement or the sound kit's, for each picture the scene's
// replacement or the picture kit's drawing, and last the size block when the
// scene declares a size (none otherwise, so that the bytes stay as before).
std::vector<std::vector<std::uint8_t>> scene_blocks(const SceneFile& sf);

// The document and the blocks of a scene file, made once for a check and a pack.
struct ScenePayload {
    std::vector<std::uint8_t> document;
    std::vector<std::vector<std::uint8_t>> blocks;
};
ScenePayload scene_payload(const SceneFile& sf);

// Empty when the player opens the payload; else why not, naming the largest
// pictures (the scene file's own names, largest first) that would have to go
// or shrink for it to fit. The limit is the player's unless a test gives one.
std::string payload_size_problem(const SceneFile& sf, const ScenePayload& payload,
                                 std::uint64_t limit = kMaxPayloadBytes);

// Player bytes + payload (document, blocks, trailer).
std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const SceneFile& sf);
std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const ScenePayload& payload);

// The parts of a packed player. `blocks` follow the document in payload order.
struct Unpacked {
    std::size_t playerSize = 0;
    std::span<const std::uint8_t> document;
    std::vector<BlockRef> refs;
    std::vector<std::span<const std::uint8_t>> blocks;
    // A size block after the blocks (payload.h), and the size it declares:
    // none when a side is outside 1..8192.
    bool hasSizeBlock = false;
    std::optional<SceneSize> size;
};
// Nothing when the bytes do not end in a payload whose document, blocks and
// size block (if any) fill it exactly up to the trailer; `problem` then says
// which part does not.
std::optional<Unpacked> unpack_player(std::span<const std::uint8_t> bytes, std::string* problem = nullptr);

// Reads a packed player or a bare document into `sf` (freshly made). Picture
// and sound blocks that differ from the kits' own become replacements in
// sf.pictures and sf.sounds, the size block becomes sf.size. `messages`
// receives the document reader's reports, names each sound that the player
// would not play and says when a size block's size was left out.
struct ReadExperiment {
    bool packed = false;
    bool complete = true;
    std::vector<std::string> messages;
};
ReadExperiment read_experiment(std::span<const std::uint8_t> bytes, SceneFile& sf);
