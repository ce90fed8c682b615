#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Scene;

// One block of the payload after the document: a sound file or a picture.
struct BlockRef {
    enum class Type { Sound, Picture };
    Type type;
    std::string_view name;  // sound: file name ("boil1.wav"); picture: table name ("ShaoBeiPictures")
    int index;              // picture slot in its table, -1 for a single picture
};

// The blocks that a document's tables select, in payload order. The player's
// reader and the authoring kit's writer both walk this one list.
std::vector<BlockRef> select_blocks(const Scene& s);

// Appends document + blocks + trailer to a copy of the player image.
std::vector<std::uint8_t> build_payload(std::span<const std::uint8_t> player,
                                        std::span<const std::uint8_t> document,
                                        const std::vector<std::vector<std::uint8_t>>& blocks);
