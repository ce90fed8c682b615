#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An experiment as one HTML page: the browser player's page (built by the
// browser build) with the payload, the same bytes a bare payload holds,
// inline as base64 in its payload element.

// The mark of the player's page, in its <meta name="labplayer"> element.
inline constexpr std::string_view kWebPageMarker = "<meta name=\"labplayer\" content=\"page, payload format 1\">";

// True when the bytes are a player page (filled or empty).
bool is_web_page(std::span<const std::uint8_t> bytes);

// The page with `payload` (a bare payload: the trailer 0) in it; the page
// may be an empty player page or a filled one, whose payload is replaced.
// nullopt with `problem` set when `page` is not a player page.
std::optional<std::vector<std::uint8_t>> fill_web_page(std::span<const std::uint8_t> page,
                                                       std::span<const std::uint8_t> payload, std::string& problem);

// The bare payload inside a page; nullopt with `problem` set when the page
// holds none or its text is not base64.
std::optional<std::vector<std::uint8_t>> web_page_payload(std::span<const std::uint8_t> page, std::string& problem);

// The bare payload of a packed player's or a bare payload's bytes: the same
// document and blocks after a trailer of 0. nullopt when it holds none.
std::optional<std::vector<std::uint8_t>> bare_payload_of(std::span<const std::uint8_t> packed);

// Judged by its head alone: the page's mark within its first few kilobytes.
bool looks_like_web_page(std::span<const std::uint8_t> bytes);
