#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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
};
