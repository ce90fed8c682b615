#include "platform/gbk.h"

#include <windows.h>

// Code page 936, the one the documents were written in, through the system's
// own converter.

namespace {

constexpr UINT kGbk = 936;

// Appends the UTF-8 of `n` GBK bytes when they are one valid sequence.
bool append_converted(const char* in, int n, std::string& out) {
    wchar_t wide[8];
    const int w = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, in, n, wide, 8);
    if (w <= 0) return false;
    char utf8[32];
    const int u = WideCharToMultiByte(CP_UTF8, 0, wide, w, utf8, sizeof utf8, nullptr, nullptr);
    if (u <= 0) return false;
    out.append(utf8, std::size_t(u));
    return true;
}

}  // namespace

void gbk_to_utf8(std::string_view gbk, std::string& out) {
    out.clear();
    if (gbk.empty()) return;
    // The whole text at once when it is all valid, as nearly every text is.
    const int w = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), int(gbk.size()), nullptr, 0);
    if (w > 0) {
        std::wstring wide(std::size_t(w), L'\0');
        MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), int(gbk.size()), wide.data(), w);
        const int u = WideCharToMultiByte(CP_UTF8, 0, wide.data(), w, nullptr, 0, nullptr, nullptr);
        out.resize(std::size_t(u > 0 ? u : 0));
        if (u > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), w, out.data(), u, nullptr, nullptr);
        return;
    }
    // Else a character at a time: a sequence that is not GBK becomes U+FFFD
    // and decoding goes on at the next byte.
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned char c = static_cast<unsigned char>(gbk[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        const bool lead = c >= 0x81 && c <= 0xFE && i + 1 < gbk.size();
        if (lead && append_converted(gbk.data() + i, 2, out)) {
            i += 2;
        } else {
            if (lead || !append_converted(gbk.data() + i, 1, out)) out += "\xEF\xBF\xBD";
            ++i;
        }
    }
}
