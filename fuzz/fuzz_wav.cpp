// The sound block check on any bytes: it must only look inside the block.
#include <cstdint>

#include "document/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    volatile bool ok = wav_ok(std::span<const std::uint8_t>(data, size));
    (void)ok;
    return 0;
}
