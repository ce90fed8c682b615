#include "scene_json/scene_payload.h"

#include "document/document_io.h"
#include "scene_json/picture_kit.h"
#include "scene_json/scene_file.h"
#include "scene_json/sound_kit.h"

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
            auto& kept = cache->bmps[block_key(b)];
            if (kept.empty()) kept = encode_bmp(kit_picture(b.name, b.index, sf.scene));
            blocks.push_back(kept);
        } else {
            blocks.push_back(encode_bmp(kit_picture(b.name, b.index, sf.scene)));
        }
    }
    if (sf.size) blocks.push_back(size_block(*sf.size));
    return blocks;
}

ScenePayload scene_payload(const SceneFile& sf, KitPictureCache* cache) {
    return {scene_document(sf), scene_blocks(sf, cache)};
}

