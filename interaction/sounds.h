#pragma once
#include <array>
#include <string_view>

// The rules decide which sounds a gesture makes; the window plays them, in
// order, from the folder the sounds were extracted to.
namespace sound {
inline constexpr std::string_view Switch = "switch.wav";      // something put on a pan
inline constexpr std::string_view Click = "click.wav";        // a stopwatch button
inline constexpr std::string_view Enter = "Enter.wav";        // the pulley rope end moved
inline constexpr std::string_view Termdown = "Termdown.wav";  // a hook weight hung on a hook
}  // namespace sound

struct Sounds {
    // A gesture asks for a handful at most, except a hook weight's drop,
    // which sounds at every hook that takes it in turn: up to 40 (three
    // tables of ten scanned slots and the lever's ten points). More are
    // dropped.
    static constexpr int kMax = 40;
    std::array<std::string_view, kMax> names{};
    int count = 0;

    void add(std::string_view name) {
        if (count < kMax) names[count++] = name;
    }
    void append(const Sounds& other) {
        for (int i = 0; i < other.count; ++i) add(other.names[i]);
    }
    const std::string_view* begin() const { return names.data(); }
    const std::string_view* end() const { return names.data() + count; }
};
