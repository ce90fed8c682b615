#pragma once
#include <cstdint>
#include <vector>

#include "platform/read_file.h"

enum class PayloadRegion { Read, Missing, TooLarge };

// The bytes of a player file from its payload's start up to the trailer:
// Missing when the file has no trailer pointing inside it or cannot be read,
// TooLarge when the payload passes the player's limit.
PayloadRegion read_payload_region(const ReadOnlyFile& file, std::vector<std::uint8_t>& region);
