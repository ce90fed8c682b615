/*
 * Converts between a scene file and the payload at the end of a packed player. Going out,
 * scene_payload joins the document to the blocks from scene_blocks, which takes a replacement
 * where the scene file holds one and asks the kits otherwise. Coming in, unpack_player finds and
 * measures the parts without copying them, and read_experiment turns them back into a SceneFile,
 * keeping just the sounds and pictures that differ from the kits' own. Both directions need
 * select_blocks to give the same list for the same scene, as position alone tells which block is
 * which.
 */
#include "scene_json/scene_payload.h"

#include "document/document_io.h"
#include "scene_json/picture_kit.h"
#include "scene_json/scene_file.h"
#include "scene_json/sound_kit.h"
#include "document/picture_check.h"

#include <algorithm>

namespace {

// Lowest byte first: 10 01 00 00 gives 0x110, or 272. Nothing is checked here, so a caller must
// know that four bytes remain at `at`. Each byte is widened before its shift, because a promoted
// int could be shifted into its sign bit.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

}  // namespace

std::string block_key(const BlockRef& b) {
    std::string key(b.name);
    if (b.index >= 0) key += "[" + std::to_string(b.index) + "]";
    return key;
}

std::vector<std::uint8_t> scene_document(const SceneFile& sf) { return write_document(sf.scene, sf.files); }

std::vector<std::vector<std::uint8_t>> scene_blocks(const SceneFile& sf, KitPictureCache* cache) {
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const BlockRef& b : select_blocks(sf.scene)) {
        if (b.type == BlockRef::Type::Sound) {
            auto it = sf.sounds.find(std::string(b.name));
            blocks.push_back(it != sf.sounds.end() ? it->second : sound_kit::sound(b.name));
            continue;
        }
        auto it = sf.pictures.find(block_key(b));
        if (it != sf.pictures.end())
            blocks.push_back(it->second);
        else if (cache && !kit_picture_reads_scene(b.name)) {
            // The labels speak the scene's language: one picture per language.
            auto& kept = cache->bmps[block_key(b) + "/" + std::string(language_code(sf.scene.language))];
            // An empty entry is one that operator[] has just made, so the picture is drawn and
            // encoded on the first request and copied from the cache after that.
            if (kept.empty()) kept = encode_bmp(kit_picture(b.name, b.index, sf.scene));
            blocks.push_back(kept);
        } else {
            blocks.push_back(encode_bmp(kit_picture(b.name, b.index, sf.scene)));
        }
    }
    // The optional blocks go out as size, hook weights, settings. unpack_player tries each kind
    // once in that order, so a swapped pair would leave bytes before the trailer and the payload
    // would be refused.
    if (sf.size) blocks.push_back(size_block(*sf.size));
    // Each hook weight with its own mass on it, unless the scene draws them
    // all with a picture of its own.
    if (kind_present(sf.scene, kind::HookWeight) && !sf.pictures.count("GouMaPicture"))
        if (const auto hooks = kit_hook_pictures(sf.scene); !hooks.empty())
            blocks.push_back(hook_picture_block(hooks));
    if (!sf.settings.empty()) blocks.push_back(settings_block(sf.settings));
    return blocks;
}

ScenePayload scene_payload(const SceneFile& sf, KitPictureCache* cache) {
    return {scene_document(sf), scene_blocks(sf, cache)};
}

std::optional<Unpacked> unpack_player(std::span<const std::uint8_t> bytes, std::string* problem) {
    auto no = [&](std::string why) -> std::optional<Unpacked> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    const std::size_t n = bytes.size();
    // Four bytes for the document's length and four for the trailer are the least possible; this
    // also keeps the subtractions below from wrapping.
    if (n < 8) return no("too short to hold a payload");
    const std::size_t end = n - 4;  // the trailer
    // The trailer holds the offset where the payload starts, which is also the size of the player
    // before it. With p = 1000 and a document of 200 bytes, the length is at 1000, the document at
    // 1004 and the first block's length at 1204.
    const std::size_t p = le32(bytes, end);
    if (p > end - 4) return no("its last four bytes do not point at a payload in the file");
    const std::size_t d = le32(bytes, p);
    if (d > end - (p + 4))
        return no("the document's length (" + std::to_string(d) + " bytes) runs past the end of the payload");
    Unpacked u;
    u.playerSize = p;
    // A view into the caller's bytes, as the blocks are, so the result must not outlive them.
    u.document = bytes.subspan(p + 4, d);
    // The blocks carry no tags: which ones follow is decided by the document.
    Scene s;
    DocumentFiles files;
    read_document(u.document, s, files);
    u.refs = select_blocks(s);
    std::size_t at = p + 4 + d;
    for (std::size_t i = 0; i < u.refs.size(); ++i) {
        const std::string which = "block " + std::to_string(i + 1) + " of " + std::to_string(u.refs.size()) + " (" +
                                  block_key(u.refs[i]) + ")";
        // `at` never passes `end`, so the difference cannot wrap; the tests subtract rather than
        // add for the same reason.
        if (4 > end - at) return no("the payload ends before " + which);
        const std::size_t len = le32(bytes, at);
        at += 4;
        if (len > end - at) return no(which + " runs past the end of the payload");
        u.blocks.push_back(bytes.subspan(at, len));
        at += len;
    }
    // A size block may follow, then a hook-weight block, then a settings
    // block, and then nothing else.
    auto trailing = [&](auto is_block) -> std::optional<std::span<const std::uint8_t>> {
        // On a mismatch `at` stays where it is, so the next kind is tried on the same bytes.
        if (at == end || 4 > end - at) return std::nullopt;
        const std::size_t len = le32(bytes, at);
        if (len > end - at - 4 || !is_block(bytes.subspan(at + 4, len))) return std::nullopt;
        const auto block = bytes.subspan(at + 4, len);
        at += 4 + len;
        return block;
    };
    if (const auto b = trailing([](auto x) { return is_size_block(x); })) {
        u.hasSizeBlock = true;
        u.size = read_size_block(*b);
    }
    if (const auto b = trailing([](auto x) { return is_hook_picture_block(x); })) u.hookBlock = *b;
    if (const auto b = trailing([](auto x) { return is_settings_block(x); })) {
        u.hasSettingsBlock = true;
        u.settings = read_settings_block(*b);
    }
    if (at != end)
        return no(std::to_string(end - at) + (end - at == 1 ? " byte follows" : " bytes follow") + " the " +
                  std::to_string(u.refs.size()) + " blocks that the document names");
    return u;
}

ReadExperiment read_experiment(std::span<const std::uint8_t> bytes, SceneFile& sf) {
    ReadExperiment r;
    std::span<const std::uint8_t> document = bytes;
    // Bytes that do not unpack are read whole as a bare document, and the reason for the refusal
    // is dropped.
    const auto u = unpack_player(bytes);
    if (u) {
        r.packed = true;
        document = u->document;
    }
    const ReadResult rr = read_document(document, sf.scene, sf.files);
    r.complete = rr.complete;
    r.messages = rr.messages;
    if (!u && rr.consumed < bytes.size())
        r.messages.push_back(std::to_string(bytes.size() - rr.consumed) + " bytes after the document were not read");
    if (!u) return r;
    sf.size = u->size;
    if (u->hasSizeBlock && !u->size)
        r.messages.push_back("the size block's size lies outside 1.." + std::to_string(kMaxSceneSide) +
                             " and was left out");
    // Must come before the pictures are compared: the language chosen from these settings decides
    // what the kit draws.
    if (u->settings) sf.settings = *u->settings;
    if (u->hasSettingsBlock && !u->settings)
        r.messages.push_back("the settings block is damaged and was left out");
    // The kit's pictures of this language are the kit's own, not replacements.
    sf.scene.language = sf.settings.language.value_or(Language::Chinese);
    for (std::size_t i = 0; i < u->refs.size(); ++i) {
        const BlockRef& b = u->refs[i];
        const auto block = u->blocks[i];
        if (b.type == BlockRef::Type::Sound) {
            const auto kit = sound_kit::sound(b.name);
            if (!std::equal(block.begin(), block.end(), kit.begin(), kit.end()))
                sf.sounds[std::string(b.name)] = std::vector<std::uint8_t>(block.begin(), block.end());
            // A message only: a sound that will not play is still kept as a replacement.
            if (const std::string why = wav_problem(block); !why.empty())
                r.messages.push_back("sound " + std::string(b.name) + " will not play: " + why);
            continue;
        }
        // The kit draws from sf.scene, so the document has to be read by now. An equal block is
        // not stored, and a later pack asks the kit again.
        const auto kit = encode_bmp(kit_picture(b.name, b.index, sf.scene));
        if (!std::equal(block.begin(), block.end(), kit.begin(), kit.end()))
            sf.pictures[block_key(b)] = std::vector<std::uint8_t>(block.begin(), block.end());
    }
    return r;
}
