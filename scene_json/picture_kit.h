#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

struct Scene;

// The picture kit: our own drawings of every picture a payload can carry,
// named as the payload blocks name them (table name and index, -1 for a
// single picture). Wood-block pictures depend on the block's slot in `s`.
Bitmap kit_picture(std::string_view table, int index, const Scene& s);

// Whether kit_picture(table, ...) reads the scene (the wood blocks' sizes,
// the chart's scale, the hook weight's); the others are the same for every
// scene of one language (their labels follow the scene's language).
bool kit_picture_reads_scene(std::string_view table);

// A complete 24-bit BMP file of the bitmap.
std::vector<std::uint8_t> encode_bmp(const Bitmap& b);

// The pictures of the payload's hook-weight block (document/payload.h): a
// BMP file for each hook weight of slots 0..n-1 when their masses differ
// (an empty one for a weight whose mass is no whole number of grams: it
// shows GouMaPicture), none when they share one mass, which GouMaPicture
// then carries.
std::vector<std::vector<std::uint8_t>> kit_hook_pictures(const Scene& s);
