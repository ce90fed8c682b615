#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A sound file ready for a payload: a WAVE file that the player takes and
// every host plays. A file the player takes as it is, in 8- or 16-bit PCM
// with one or two channels, is kept byte for byte, so that a dumped and
// re-packed experiment does not change. Any other WAVE file the kit reads
// (read_wav, open: extensible headers, 24- and 32-bit PCM, float, streamed
// files) becomes 16-bit PCM at its own rate; more than two channels are
// mixed into one. False, with the reason in `problem`, for a file that is
// neither.
bool sound_to_wav(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& out, std::string& problem);
