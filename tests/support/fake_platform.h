#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// Records what the player would show and play; the clock is set by the test
// and the generator is seeded, so runs repeat exactly.
class FakePlatform : public Platform {
public:
    explicit FakePlatform(unsigned seed = 1) : rng_(seed) {}

    void message(std::string_view text) override {
        messages.emplace_back(text);
        if (whileBoxOpen) whileBoxOpen(text);
    }
    void message_ok_cancel(std::string_view text, std::string_view) override {
        messages.emplace_back(text);
    }
    void play_sound(const std::string& path) override { sounds.push_back(path); }
    std::int32_t clock_ms() override { return now; }
    int random(int n) override;
    // Pinned: a test names the system's language it plays on.
    Language system_language() override { return systemLanguage; }

    // From now on random() plays back `values` (cyclically), each held within
    // 0..n-1, instead of the seeded generator, so that bubble, steam and
    // flame cases can be worked out by hand. An empty list gives 0 every time.
    FakePlatform& script(std::vector<int> values) {
        scripted_ = true;
        script_ = std::move(values);
        next_ = 0;
        return *this;
    }

    std::vector<std::string> messages;
    std::vector<std::string> sounds;
    std::int32_t now = 1000;
    Language systemLanguage = Language::Chinese;
    // How many times random() was asked, scripted or not.
    int calls = 0;
    // Runs while a message box is open, as the handlers a nested event loop
    // dispatches would.
    std::function<void(std::string_view)> whileBoxOpen;

private:
    std::mt19937 rng_;
    bool scripted_ = false;
    std::vector<int> script_;
    std::size_t next_ = 0;
};

// A fake platform scripted from the start.
class ScriptedPlatform : public FakePlatform {
public:
    explicit ScriptedPlatform(std::vector<int> values = {}) { script(std::move(values)); }
};
