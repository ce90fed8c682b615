#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The five sounds a payload can carry, synthesised by our own code as small
// mono PCM WAV files. The same name always gives the same bytes.
namespace sound_kit {

// The file names as the payload's sound blocks name them.
inline constexpr std::array<std::string_view, 5> kNames = {"boil1.wav", "click.wav", "switch.wav",
                                                            "enter.wav", "Termdown.wav"};

// The complete WAV file of a sound (name compared without regard to case);
// empty for a name that is not one of the five.
std::vector<std::uint8_t> sound(std::string_view name);

// A RIFF/WAVE file of mono PCM samples: 8-bit (unsigned) or 16-bit (signed).
std::vector<std::uint8_t> wav_file(int sampleRate, int bits, const std::vector<int>& samples);

}  // namespace sound_kit
