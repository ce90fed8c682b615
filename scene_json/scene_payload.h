#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <map>
#include <string>
#include <vector>

#include "document/payload.h"

struct SceneFile;

// What a scene file becomes in a payload: its document and the blocks after
// it, with the kits' pictures and sounds where the scene replaces none. No
// Qt, so that every host makes the payload labkit packs.

// The name a scene file uses for the picture of a block: "ShaoBeiPictures[0]",
// or the table name alone for a single picture ("ShiKuaiPicture").
std::string block_key(const BlockRef& b);

// The experiment document of a scene file.
std::vector<std::uint8_t> scene_document(const SceneFile& sf);

// The blocks after the document, in payload order: for each sound the
// scene's replacement or the sound kit's, for each picture the scene's
// replacement or the picture kit's drawing, and last the size block when the
// scene declares a size (none otherwise, so that the bytes stay as before).
// A caller that makes many payloads (the studio, on every edit) may keep
// the kit's pictures that read no scene between calls.
struct KitPictureCache {
    std::map<std::string, std::vector<std::uint8_t>> bmps;
};
std::vector<std::vector<std::uint8_t>> scene_blocks(const SceneFile& sf, KitPictureCache* cache = nullptr);

// The document and the blocks of a scene file, made once for a check and a pack.
struct ScenePayload {
    std::vector<std::uint8_t> document;
    std::vector<std::vector<std::uint8_t>> blocks;
};
ScenePayload scene_payload(const SceneFile& sf, KitPictureCache* cache = nullptr);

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
    // A hook-weight block after them (payload.h), empty when there is none.
    std::span<const std::uint8_t> hookBlock;
    // A settings block after them (payload.h), and its settings: none when
    // it is damaged.
    bool hasSettingsBlock = false;
    std::optional<SceneSettings> settings;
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
