#include "scene_json/encodings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; bytes.size() - i >= 3; i += 3) {
        const std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        const std::uint32_t v = std::uint32_t(bytes[i]) << 16 | (left == 2 ? std::uint32_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

// A decimal with `digits` significant digits (no sign) and the exponent of
// its first digit: 1.25e-3 is {"125", -3}.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The nearest decimal of p significant digits to a (a > 0). printf rounds
// exactly in the C libraries we build with (glibc, musl), ties to even.
Decimal nearest(double a, int p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
    Decimal d;
    const char* e = std::strchr(buf, 'e');
    for (const char* c = buf; c < e; ++c)
        if (*c != '.') d.digits += *c;
    d.exponent = std::atoi(e + 1);
    return d;
}

// The same number of digits one unit of the last digit up or down; an empty
// result when that changes the number of digits (such a number has fewer
// digits and was tried before).
Decimal step(Decimal d, int by) {
    std::string& s = d.digits;
    int i = int(s.size()) - 1;
    if (by > 0) {
        while (i >= 0 && s[std::size_t(i)] == '9') s[std::size_t(i--)] = '0';
        if (i < 0) {
            s = "1" + s.substr(0, s.size() - 1);
            ++d.exponent;
            return d;
        }
        ++s[std::size_t(i)];
    } else {
        while (i >= 0 && s[std::size_t(i)] == '0') s[std::size_t(i--)] = '9';
        if (i < 0 || (i == 0 && s[0] == '1')) return {};
        --s[std::size_t(i)];
    }
    return d;
}

std::string scientific(const Decimal& d) {
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + e;
}

// A whole number in fixed notation is written with its exact digits, as
// printf's %f writes it (std::to_chars does the same): 67108872, not the
// 67108870 that the shortest digits would give.
std::string fixed(const Decimal& d, float a) {
    const int n = int(d.digits.size());
    const int x = d.exponent;
    if (x >= n - 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", double(a));
        return buf;
    }
    if (x >= 0) return d.digits.substr(0, std::size_t(x + 1)) + "." + d.digits.substr(std::size_t(x + 1));
    return "0." + std::string(std::size_t(-x - 1), '0') + d.digits;
}

bool reads_back(const Decimal& d, float v) {
    if (d.digits.empty()) return false;
    const std::string text = scientific(d);
    return std::strtof(text.c_str(), nullptr) == v;
}

}  // namespace

std::string shortest_float_text(float v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    const std::string sign = v < 0 ? "-" : "";
    const float a = std::fabs(v);
    // Every number of p digits that reads back lies in one interval around
    // a; if any does, so does the nearest one or, when that falls outside,
    // its neighbour on the other side of a.
    Decimal best;
    for (int p = 1; p <= 9 && best.digits.empty(); ++p) {
        const Decimal n = nearest(a, p);
        if (reads_back(n, a)) {
            best = n;
            break;
        }
        const bool below = std::strtod(scientific(n).c_str(), nullptr) < double(a);
        const Decimal other = step(n, below ? 1 : -1);
        if (reads_back(other, a)) best = other;
    }
    while (best.digits.size() > 1 && best.digits.back() == '0') best.digits.pop_back();
    const std::string f = fixed(best, a);
    const std::string s = scientific(best);
    return sign + (f.size() <= s.size() ? f : s);
}

std::string json_quote(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}
