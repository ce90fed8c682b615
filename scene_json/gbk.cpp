#include "scene_json/gbk.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <map>
#include <vector>

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t utf8_length(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// One conversion with a fresh descriptor: the texts are short and few, and a
// descriptor per call keeps the converter free of shared state.
std::optional<std::string> convert(const char* to, const char* from, std::string_view in,
                                   std::size_t* failedAt) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::nullopt;
    std::string out;
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buf.data();
        std::size_t dstLeft = buf.size();
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), std::size_t(dst - buf.data()));
        if (r == std::size_t(-1)) {
            if (errno == E2BIG) continue;
            ok = false;  // EILSEQ (unencodable or invalid) or EINVAL (cut short)
            break;
        }
        // A reversible conversion reports the number of irreversible
        // replacements in r; any replacement means the text changed.
        if (r != 0) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) {
        if (failedAt) *failedAt = in.size() - srcLeft;
        return std::nullopt;
    }
    return out;
}

#ifdef __EMSCRIPTEN__
// The browser's C library decodes GBK but does not encode it: the encoder
// is the decoder read backwards, every two-byte code decoded once.
const std::map<std::uint32_t, std::uint16_t>& gbk_codes() {
    static const std::map<std::uint32_t, std::uint16_t> codes = [] {
        std::map<std::uint32_t, std::uint16_t> m;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const char pair[2] = {char(lead), char(trail)};
                const auto u = convert("UTF-8", "GBK", std::string_view(pair, 2), nullptr);
                if (!u || u->empty()) continue;
                // One code point, as UTF-8.
                const auto* b = reinterpret_cast<const unsigned char*>(u->data());
                std::uint32_t cp = 0;
                if (u->size() == 2) cp = (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
                else if (u->size() == 3) cp = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
                else continue;
                m.emplace(cp, std::uint16_t(lead << 8 | trail));
            }
        return m;
    }();
    return codes;
}

std::optional<std::string> encode_gbk(std::string_view in, std::size_t* failedAt) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        const std::size_t n = utf8_length(c);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        std::uint32_t cp = n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
        bool ok = n > 1 && i + n <= in.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto d = static_cast<unsigned char>(in[i + k]);
            ok = (d & 0xC0) == 0x80;
            cp = cp << 6 | (d & 0x3Fu);
        }
        const auto& codes = gbk_codes();
        const auto it = ok ? codes.find(cp) : codes.end();
        if (it == codes.end()) {
            if (failedAt) *failedAt = i;
            return std::nullopt;
        }
        out += char(it->second >> 8);
        out += char(it->second & 0xFF);
        i += n;
    }
    return out;
}
#endif

}  // namespace

namespace gbk {

std::optional<std::string> from_utf8(std::string_view utf8, std::string* bad) {
    std::size_t at = 0;
#ifdef __EMSCRIPTEN__
    auto r = encode_gbk(utf8, &at);
#else
    auto r = convert("GBK", "UTF-8", utf8, &at);
#endif
    if (!r && bad && at < utf8.size()) {
        std::size_t n = utf8_length(static_cast<unsigned char>(utf8[at]));
        *bad = std::string(utf8.substr(at, n));
    }
    return r;
}

std::optional<std::string> to_utf8(std::string_view gbkBytes) {
    return convert("UTF-8", "GBK", gbkBytes, nullptr);
}

}  // namespace gbk
