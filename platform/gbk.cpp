/*
 * Converts GBK text to UTF-8 through one iconv descriptor, opened at the first call and shared by
 * all later ones. Each conversion resets the descriptor's state and then works through a small
 * stack buffer, so calls must not overlap.
 */
#include "platform/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace {

class GbkDecoder {
public:
    GbkDecoder() : cd_(iconv_open("UTF-8", "GBK")) {}
    ~GbkDecoder() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    GbkDecoder(const GbkDecoder&) = delete;
    GbkDecoder& operator=(const GbkDecoder&) = delete;

    void decode(std::string_view in, std::string& out) {
        out.clear();
        if (cd_ == iconv_t(-1)) {
            // With no converter a two-byte character gives one '?' for each byte that is not
            // ASCII.
            for (char ch : in) out += (static_cast<unsigned char>(ch) < 0x80) ? ch : '?';
            return;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buf[256];
        while (left > 0) {
            char* dst = buf;
            std::size_t room = sizeof buf;
            const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, std::size_t(dst - buf));
            if (r != std::size_t(-1)) break;
            // The buffer was full: iconv has already moved src and left past what it converted, so
            // the next turn resumes there.
            if (errno == E2BIG) continue;
            // EILSEQ, or EINVAL for a lead byte at the end.
            out += "\xEF\xBF\xBD";
            ++src;
            --left;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t cd_;
};

}  // namespace

void gbk_to_utf8(std::string_view gbk, std::string& out) {
    // Opened once; never closed, so that no exit order matters.
    static GbkDecoder& decoder = *new GbkDecoder;
    decoder.decode(gbk, out);
}
