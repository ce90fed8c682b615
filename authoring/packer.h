#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/payload.h"
#include "scene_json/scene_payload.h"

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

// Empty when the player opens the payload; else why not, naming the largest
// pictures (the scene file's own names, largest first) that would have to go
// or shrink for it to fit. The limit is the player's unless a test gives one.
std::string payload_size_problem(const SceneFile& sf, const ScenePayload& payload,
                                 std::uint64_t limit = kMaxPayloadBytes);

// Player bytes + payload (document, blocks, trailer).
std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const SceneFile& sf);
std::vector<std::uint8_t> pack_scene(std::span<const std::uint8_t> player, const ScenePayload& payload);

