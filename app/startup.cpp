#include "app/payload.h"
#include "app/tform1.h"

void TForm1::FormShow() {}
void TForm1::load_all_bitmap() {}
void TForm1::open_file_by() {}

std::vector<BlockRef> select_blocks(const Scene&) { return {}; }
std::vector<std::uint8_t> build_payload(std::span<const std::uint8_t> player,
                                        std::span<const std::uint8_t>,
                                        const std::vector<std::vector<std::uint8_t>>&) {
    return {player.begin(), player.end()};
}
