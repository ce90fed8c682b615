#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The two text forms of scene files that not every C++ library writes the
// same way: both are written here by hand.

// Base64 with the standard alphabet and '=' padding, as data: URIs carry
// files.
std::string base64(std::span<const std::uint8_t> bytes);

// A JSON string literal of UTF-8 text: quotes, backslashes and control
// characters escaped (\\n, \\t, \\r, else \\u00XX), everything else as it is.
std::string json_quote(std::string_view s);

// The shortest text that reads back as the same float, written as
// std::to_chars(first, last, v) writes it: the fewest significant digits,
// the nearest such number to v (an even last digit on a tie), in fixed or
// scientific notation, whichever is shorter ("0.1", "1e+10", "1.5e-07",
// "-0"). The scene writer uses std::to_chars where the C++ library has it
// for floats and this elsewhere (the browser build's library has none).
// Finite values only.
std::string shortest_float_text(float v);
