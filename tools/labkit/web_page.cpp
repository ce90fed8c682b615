/*
 * Puts a payload into a player page as base64 text and gets it back out. Filling, reading and the
 * full page check share one locator, so they agree on what counts as a player page and where its
 * payload text lies. Filling splices encoded lines between the element's tags, and reading decodes
 * that same range. A separate step rebuilds a packed player's document and blocks as a bare
 * payload, the form that filling expects.
 */
#include "tools/labkit/web_page.h"

#include <algorithm>
#include <array>

#include "document/payload.h"
#include "scene_json/encodings.h"

namespace {

constexpr std::string_view kPayloadOpen = "<script id=\"lab-payload\" type=\"application/octet-stream\">";
constexpr std::string_view kPayloadClose = "</script>";

// A view, not a copy: offsets found in it are also byte offsets into the span, which must outlive
// it.
std::string_view text_of(std::span<const std::uint8_t> bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Where the payload element's text lies: [first, second).
std::optional<std::pair<std::size_t, std::size_t>> payload_text(std::string_view page) {
    if (page.find(kWebPageMarker) == std::string_view::npos) return std::nullopt;
    const std::size_t open = page.find(kPayloadOpen);
    // A second opening tag would leave it unclear which element holds the payload, so such a page
    // is refused.
    if (open == std::string_view::npos || page.find(kPayloadOpen, open + 1) != std::string_view::npos)
        return std::nullopt;
    const std::size_t begin = open + kPayloadOpen.size();
    // Base64 has no '<', so the first closing tag after the opening one ends this element, even in
    // a filled page.
    const std::size_t end = page.find(kPayloadClose, begin);
    if (end == std::string_view::npos) return std::nullopt;
    return std::pair{begin, end};
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 in lines of 76 characters: the page stays a text file that editors
// and mail open.
std::string base64_lines(std::span<const std::uint8_t> in) {
    const std::string flat = base64(in);
    std::string out = "\n";
    out.reserve(flat.size() + flat.size() / 76 + 2);
    for (std::size_t i = 0; i < flat.size(); i += 76) out.append(flat, i, 76).push_back('\n');
    return out;
}

std::optional<std::vector<std::uint8_t>> unbase64(std::string_view text) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[std::uint8_t(kAlphabet[i])] = i;
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0, pad = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++pad;
            continue;
        }
        const int v = value[std::uint8_t(c)];
        if (v < 0 || pad > 0) return std::nullopt;
        // Bits already written out may stay in acc; they shift off the top or are cut by the cast
        // to a byte. "QQ==" gives 16 twice: acc = 16 * 64 + 16 = 1040 with 12 bits, so 1040 >> 4 =
        // 65 is written and 4 bits remain.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t(acc >> bits));
        }
    }
    if (pad > 2) return std::nullopt;
    return out;
}

}  // namespace

bool is_web_page(std::span<const std::uint8_t> bytes) { return payload_text(text_of(bytes)).has_value(); }

std::optional<std::vector<std::uint8_t>> fill_web_page(std::span<const std::uint8_t> page,
                                                       std::span<const std::uint8_t> payload, std::string& problem) {
    const std::string_view text = text_of(page);
    const auto at = payload_text(text);
    if (!at) {
        problem = "not a labplayer page (it lacks the player's mark or its payload element)";
        return std::nullopt;
    }
    const std::string encoded = base64_lines(payload);
    std::vector<std::uint8_t> out;
    out.reserve(page.size() + encoded.size());
    out.insert(out.end(), page.begin(), page.begin() + std::ptrdiff_t(at->first));
    out.insert(out.end(), encoded.begin(), encoded.end());
    // Resumes at the closing tag, dropping whatever text the element held, so filling a page again
    // replaces its payload.
    out.insert(out.end(), page.begin() + std::ptrdiff_t(at->second), page.end());
    return out;
}

std::optional<std::vector<std::uint8_t>> web_page_payload(std::span<const std::uint8_t> page, std::string& problem) {
    const std::string_view text = text_of(page);
    const auto at = payload_text(text);
    if (!at) {
        problem = "not a labplayer page";
        return std::nullopt;
    }
    auto bytes = unbase64(text.substr(at->first, at->second - at->first));
    if (!bytes) {
        problem = "the page's payload is not base64";
        return std::nullopt;
    }
    // An element with nothing but whitespace decodes without error to no bytes, so it is told
    // apart here.
    if (bytes->empty()) {
        problem = "an empty player page: it holds no experiment";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> bare_payload_of(std::span<const std::uint8_t> packed) {
    const auto view = split_payload(packed);
    if (!view) return std::nullopt;
    std::vector<std::uint8_t> out;
    auto u32 = [&out](std::uint32_t v) {
        // Low byte first whatever the host's byte order: 300 becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    u32(std::uint32_t(view->document.size()));
    out.insert(out.end(), view->document.begin(), view->document.end());
    out.insert(out.end(), view->blocks.begin(), view->blocks.end());
    u32(0);
    return out;
}

bool looks_like_web_page(std::span<const std::uint8_t> bytes) {
    // The min keeps first() within the span when the input is shorter than 4096 bytes. The payload
    // element is not checked, so true does not promise that filling or reading will succeed.
    return text_of(bytes.first(std::min<std::size_t>(bytes.size(), 4096))).find(kWebPageMarker) != std::string_view::npos;
}
