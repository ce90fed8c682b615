#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

// Records what the player would show and play; the clock is set by the test
// and the generator is seeded, so runs repeat exactly.
class FakePlatform : public Platform {
public:
    explicit FakePlatform(unsigned seed = 1) : rng_(seed) {}

    void message(std::string_view text) override { messages.emplace_back(text); }
    void message_ok_cancel(std::string_view text, std::string_view) override {
        messages.emplace_back(text);
    }
    void play_sound(const std::string& path) override { sounds.push_back(path); }
    std::int32_t clock_ms() override { return now; }
    int random(int n) override;

    std::vector<std::string> messages;
    std::vector<std::string> sounds;
    std::int32_t now = 1000;

private:
    std::mt19937 rng_;
};
