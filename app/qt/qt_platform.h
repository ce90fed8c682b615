#pragma once
#include <memory>
#include <random>

#include "platform/platform.h"

class QWidget;
class QSoundEffect;

// The player's way out to the desktop: modal message boxes over the main
// window, one sound effect, a steady clock from program start.
class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    // The window the boxes are modal to (none until it exists).
    void set_parent(QWidget* parent) { parent_ = parent; }

    void message(std::string_view text) override;
    void message_ok_cancel(std::string_view text, std::string_view caption) override;
    void play_sound(const std::string& path) override;
    std::int32_t clock_ms() override;
    int random(int n) override;
    // LC_ALL, LC_MESSAGES, LANG.
    Language system_language() override;

private:
    QWidget* parent_ = nullptr;
    // Made on the first sound; stays null when there is no audio output,
    // so the player is silent rather than failing.
    std::unique_ptr<QSoundEffect> sound_;
    bool soundTried_ = false;
    std::mt19937 rng_;
};
