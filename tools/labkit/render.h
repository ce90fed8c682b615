#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/labkit/outputs.h"

// Headless runs of a packed player's bytes through the main window's logic:
// no window, no display, a fake clock and a seeded generator, so the same
// input gives the same frames.

struct ScriptStep {
    enum class Op { Tick, Down, Move, Up, Menu, Frame, State, Slider, Close } op;
    int line = 0;
    int count = 0;      // Tick; Slider: the track bar position
    int button = 0;     // Down/Up: 0 left, 1 right, 2 middle
    int x = 0, y = 0;   // Down/Move/Up
    std::string arg;    // Menu: item name; Frame/State: file
};

// Parses a script: one command a line, '#' starts a comment. On a bad line
// returns false with `error` = "line N: ...".
bool parse_script(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

struct RenderRequest {
    std::vector<std::uint8_t> packed;  // player bytes with payload
    int width = 1024;
    int height = 700;
    int ticks = 0;
    std::uint32_t seed = 1;
    std::vector<ScriptStep> script;
    std::string framePath;  // final frame (PNG), empty for none
    std::string statePath;  // final tables (scene JSON), empty for none
    // What the frames and state files may replace (the script's too).
    OutputRules outputs;
};

// Runs the request; what the player would show or play goes to `log` in
// order ("message: ...", "sound: ...", "menu: 1 at X Y"). Returns false with
// `error` set when an output cannot be written or the run cannot start.
bool render(const RenderRequest& req, std::ostream& log, std::string& error);

// Writes bytes to a file of labkit's own (a temporary player) through a
// temporary name in the same folder, so that a failure leaves nothing behind.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, unsigned mode, std::string& error);

// A private directory (0700) for temporary files; empty on failure.
std::string make_private_dir();
void remove_private_dir(const std::string& dir);
