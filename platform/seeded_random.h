#pragma once
#include <cstdint>
#include <random>

// A seeded generator whose draws are the same on every build and compiler:
// mt19937 is fully specified, and the scaling to 0..n-1 is ours (the
// standard distributions are not), so a seed gives the same frames natively,
// in the browser and in the tools.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : rng_(seed) {}
    // 0 .. n-1 (0 when n <= 0).
    int next(int n) {
        if (n <= 0) return 0;
        return int((std::uint64_t(rng_()) * std::uint64_t(n)) >> 32);
    }

private:
    std::mt19937 rng_;
};
