#pragma once
#include <windows.h>

#include <random>
#include <string>

#include "platform/platform.h"

// The player's way out to Windows: modal message boxes over the main
// window, PlaySoundW, a steady clock from program start.
class Win32Platform : public Platform {
public:
    Win32Platform();

    // The window the boxes are modal to (none until it exists).
    void set_owner(HWND owner) { owner_ = owner; }

    void message(std::string_view text) override;
    void message_ok_cancel(std::string_view text, std::string_view caption) override;
    void play_sound(const std::string& path) override;
    std::int32_t clock_ms() override;
    int random(int n) override;

    // Ends the sound playing, so that its file is closed before the player
    // leaves its folder.
    void stop_sound();

    // For the tests' report: each box's text is added to this file (UTF-8,
    // a line each) before the box is shown.
    std::wstring messageLog;

private:
    UINT modality() const;
    void log(std::string_view text) const;
    HWND owner_ = nullptr;
    std::mt19937 rng_;
};

// The caption of the player's plain boxes.
inline constexpr const char* kAppTitle = "Voskel——初中模块";
