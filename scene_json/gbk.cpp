#include "scene_json/gbk.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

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

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t utf8_length(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

namespace gbk {

std::optional<std::string> from_utf8(std::string_view utf8, std::string* bad) {
    std::size_t at = 0;
    auto r = convert("GBK", "UTF-8", utf8, &at);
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
