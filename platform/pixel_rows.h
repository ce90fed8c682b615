#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// A row of a picture put onto a row of a bitmap as a draw puts it: copied
// whole, or, keyed, every pixel but those of the key colour (`key`, its
// colour bits). Every pixel is stored (the old one where the key shows) and
// the choice made with masks, so that every compiler makes vector code of it
// (clang's cost model for WebAssembly leaves a select there scalar). The
// rows do not overlap.
[[gnu::always_inline]] inline void put_row(std::uint32_t* __restrict to, const std::uint32_t* __restrict from,
                                           std::size_t n, bool keyed, std::uint32_t key) {
    if (!keyed) {
        std::memcpy(to, from, n * sizeof(std::uint32_t));
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = from[i];
        const std::uint32_t keep = -std::uint32_t(((v ^ key) & 0x00FFFFFFu) == 0);
        to[i] = (v & ~keep) | (to[i] & keep);
    }
}
