#pragma once
// The yardstick of every benchmark figure: a copy of the whole 1920 x 1080
// canvas (memcpy of its 8 MB) measured at rest in the same process. Right
// before and right after a benchmark's timed loop, with nothing else
// running in the process, the copy is timed in 64 short batches of 4; the
// fastest batch of the two sets is the copy at rest. The fastest, not the
// median: other programs on a shared machine only ever slow a copy down,
// and the fastest batch is the one they disturbed least. The median of the
// batches is reported beside it, so that a run taken on a busy machine shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"

namespace yardstick {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;

inline double now_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct CanvasCopy {
    Bitmap from{kCanvasWidth, kCanvasHeight, color::White};
    Bitmap to{kCanvasWidth, kCanvasHeight, color::Black};
    const std::size_t bytes = std::size_t(kCanvasWidth) * kCanvasHeight * 4;
    void operator()() { std::memcpy(to.row(0), from.row(0), bytes); }
};

struct CopyTimes {
    double fastest = 0;
    double median = 0;
};

// 64 batches of 4 copies, each batch's time per copy.
inline CopyTimes time_copies() {
    static CanvasCopy copy;
    copy();
    std::vector<double> batches;
    for (int b = 0; b < 64; ++b) {
        const double t0 = now_seconds();
        for (int i = 0; i < 4; ++i) {
            copy();
            benchmark::ClobberMemory();
        }
        batches.push_back((now_seconds() - t0) / 4);
    }
    std::sort(batches.begin(), batches.end());
    return CopyTimes{batches.front(), batches[batches.size() / 2]};
}

// Made before a benchmark's loop, reported after it: `copies`, the mean
// time of one iteration over the copy at rest; `copy_us`, that copy;
// `copy_median_us`, the median batch of both sets (the machine's load).
struct CopyYardstick {
    CopyTimes before = time_copies();
    void report(benchmark::State& state, double seconds) const {
        if (state.iterations() == 0) return;
        const CopyTimes after = time_copies();
        const double rest = std::min(before.fastest, after.fastest);
        state.counters["copies"] = seconds / double(state.iterations()) / rest;
        state.counters["copy_us"] = rest * 1e6;
        state.counters["copy_median_us"] = (before.median + after.median) / 2 * 1e6;
    }
};

// The repetitions' fastest, beside their mean and median: on a shared
// machine the fastest repetition is the one least disturbed.
inline double fastest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

}  // namespace yardstick
