#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/texts.h"

// The only way out to the system. The Qt implementation shows modal boxes and
// plays sounds; the test fake records them.
class Platform {
public:
    virtual ~Platform() = default;
    // Plain modal message box (UTF-8 text).
    virtual void message(std::string_view text) = 0;
    // Message with caption and OK/Cancel; both answers do the same.
    virtual void message_ok_cancel(std::string_view text, std::string_view caption) = 0;
    // Asynchronous WAV by path; a new sound replaces one still playing.
    virtual void play_sound(const std::string& path) = 0;
    // Milliseconds since program start, from a steady clock.
    virtual std::int32_t clock_ms() = 0;
    // 0 .. n-1 (0 when n <= 0).
    virtual int random(int n) = 0;
    // The language of the system's locale, for a scene that does not choose
    // one: each host asks its system (the POSIX locale variables, the
    // Windows UI language, the browser's language). Chinese unless the
    // locale is English.
    virtual Language system_language() { return Language::Chinese; }

    // The language of the scene being shown, which the boxes' captions and
    // buttons follow: the window sets it at start-up, with the scene's.
    Language language = Language::Chinese;
};
