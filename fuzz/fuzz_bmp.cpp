// The picture block check and decoder: nothing is decoded that the header
// check refused, and what decodes fits the size limit.
#include <cstdint>
#include <cstdlib>

#include "document/picture_check.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::init_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const bool header = bmp_header_ok(file);
    const auto pic = decode_bmp(file);
    if (pic) {
        if (!header) std::abort();
        if (pic->width() <= 0 || pic->height() <= 0 || pic->width() > kMaxPictureSide ||
            pic->height() > kMaxPictureSide)
            std::abort();
        // Touch the corners: the pixels are really there.
        volatile Color c = pic->pixel(0, 0) ^ pic->pixel(pic->width() - 1, pic->height() - 1);
        (void)c;
    }
    return 0;
}
