/*
 * Gives each picture as a 10 by 10 bitmap; encoding yields no bytes.
 */
#include "authoring/picture_kit.h"

#include "document/scene.h"

Bitmap kit_picture(std::string_view, int, const Scene&) { return Bitmap(10, 10); }

std::vector<std::uint8_t> encode_bmp(const Bitmap&) { return {}; }
