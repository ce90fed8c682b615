// The sound block check and the kit's conversion on any bytes: both must
// only look inside the file, and whatever the kit converts, the player must
// take.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/sound_file.h"
#include "document/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    volatile bool ok = wav_ok(file);
    (void)ok;
    std::vector<std::uint8_t> out;
    std::string problem;
    if (sound_to_wav(file, out, problem) && !wav_ok(out)) std::abort();
    return 0;
}
