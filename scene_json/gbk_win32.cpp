#include "scene_json/gbk.h"

#include <windows.h>

#include <algorithm>

// Code page 936 through the system's converter, refusing what it would
// replace: an unencodable character fails instead of becoming '?'.

namespace {

constexpr UINT kGbk = 936;

std::optional<std::wstring> to_wide(UINT page, std::string_view in) {
    if (in.empty()) return std::wstring();
    const int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), out.data(), n);
    return out;
}

std::optional<std::string> from_wide(UINT page, std::wstring_view in) {
    if (in.empty()) return std::string();
    BOOL replaced = FALSE;
    // The UTF-8 page takes no replacement flag: everything is encodable there.
    BOOL* usedDefault = page == CP_UTF8 ? nullptr : &replaced;
    const DWORD flags = page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(page, flags, in.data(), int(in.size()), nullptr, 0, nullptr, usedDefault);
    if (n <= 0 || replaced) return std::nullopt;
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(page, flags, in.data(), int(in.size()), out.data(), n, nullptr, usedDefault);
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
    if (const auto wide = to_wide(CP_UTF8, utf8))
        if (auto out = from_wide(kGbk, *wide)) return out;
    // The first character that does not convert on its own.
    if (bad) {
        for (std::size_t at = 0; at < utf8.size();) {
            const std::size_t n = std::min(utf8_length(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
            const auto wide = to_wide(CP_UTF8, utf8.substr(at, n));
            if (!wide || !from_wide(kGbk, *wide)) {
                *bad = std::string(utf8.substr(at, n));
                break;
            }
            at += n;
        }
    }
    return std::nullopt;
}

std::optional<std::string> to_utf8(std::string_view gbkBytes) {
    const auto wide = to_wide(kGbk, gbkBytes);
    if (!wide) return std::nullopt;
    return from_wide(CP_UTF8, *wide);
}

}  // namespace gbk
