// The picture block check and decoder: nothing is decoded that the header
// check refused, and what decodes fits the size limit. The kit's reading of
// the same bytes (run-length rows too, alpha kept) gives the player's verdict
// and colours wherever the player reads the file, says why when it refuses,
// and what the kit packs is a picture the player takes, the same bytes every
// time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "authoring/packer.h"
#include "document/picture_check.h"
#include "fuzz/harness.h"
#include "platform/bmp_decode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::init_process();
    return 0;
}

namespace {

void check_kit(std::span<const std::uint8_t> file, const std::optional<Bitmap>& player) {
    const bmp::Options kitOptions{.runLength = true, .alpha = true};
    std::string why;
    const auto kit = bmp::decode(file, kMaxPictureSide, kitOptions, &why);
    if (!kit) {
        if (player || why.empty()) std::abort();
    } else {
        const auto h = bmp::read_header(file, kMaxPictureSide, kitOptions);
        if (!h) std::abort();
        if (!player && !h->runLength) std::abort();
        if (player && h->runLength) std::abort();
        if (player) {
            if (player->width() != kit->width || player->height() != kit->height) std::abort();
            for (int y = 0; y < kit->height; ++y) {
                const std::uint32_t* row = player->row(y);
                const std::uint32_t* mine = kit->pixels.data() + std::size_t(y) * std::size_t(kit->width);
                for (int x = 0; x < kit->width; ++x)
                    if ((row[x] ^ mine[x]) & 0x00FFFFFFu) std::abort();
            }
        }
    }

    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return;
    PictureFile first, second;
    std::string problem;
    const bool ok = picture_to_bmp(file, first, problem);
    if (ok != kit.has_value()) std::abort();
    if (!ok) return;
    if (!picture_to_bmp(file, second, problem) || first.bmp != second.bmp) std::abort();
    const auto packed = decode_bmp(first.bmp);
    if (!packed || packed->width() != kit->width || packed->height() != kit->height) std::abort();
    if (kit->alpha) return;  // flattened onto white
    for (int y = 0; y < kit->height; ++y) {
        const std::uint32_t* row = packed->row(y);
        const std::uint32_t* mine = kit->pixels.data() + std::size_t(y) * std::size_t(kit->width);
        for (int x = 0; x < kit->width; ++x)
            if ((row[x] ^ mine[x]) & 0x00FFFFFFu) std::abort();
    }
}

}  // namespace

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
    check_kit(file, pic);
    return 0;
}
