#pragma once
#include <string>
#include <string_view>

// Document texts are GBK bytes; the canvas speaks UTF-8. Through iconv. A
// byte sequence that is not GBK becomes U+FFFD and decoding goes on after
// it, so one bad byte costs one character rather than the line. `out` is
// replaced (its storage reused).
void gbk_to_utf8(std::string_view gbk, std::string& out);
