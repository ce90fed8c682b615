/*
 * Walks JSON text byte by byte and appends an error for each repeated key, each second spelling of
 * a slot number and each lone surrogate half. An explicit stack holds the open containers: value()
 * pushes one, step() reads its next member or pops it, and member() does the key checks against
 * tables kept in that container's frame. Byte index and line/column position move together, so
 * messages can point at the text. Malformed text ends the walk without an error of its own; those
 * already found stay.
 */
#include "scene_json/scene_file_internal.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

// What QJsonDocument does not say about a scene file: it keeps the last of
// two equal keys and drops the first without a word, and it turns half a
// surrogate pair into "?". One pass over the text (which QJsonDocument has
// already found well formed) finds both, with the positions an author needs.

using namespace scene_file_internal;

namespace scene_file_internal {

// Counts lead bytes, so the cut falls between UTF-8 characters and not inside one. A name of
// exactly kShownNameChars characters comes back whole, because the test fires at the start of the
// character after it.
std::string shown_name(std::string_view s) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars++ == kShownNameChars) return std::string(s.substr(0, i)) + "...";
    }
    return std::string(s);
}

// Every byte except a continuation byte (10xxxxxx) starts a character: "é" is C3 A9 and counts as
// 1.
std::size_t name_chars(std::string_view s) {
    std::size_t chars = 0;
    for (char c : s) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars;
}

}  // namespace scene_file_internal

namespace {

// Both counts start at 1; a column is a character, not a byte.
struct Position {
    long long line = 1;
    long long column = 1;
};

std::string at(const Position& p) { return "line " + num(p.line) + ", column " + num(p.column); }

// The limit of four digits keeps std::stoi in range for the callers. Leading zeros pass, so "1"
// and "0001" are both accepted; signs and spaces are not.
bool slot_digits(const std::string& k) {
    return !k.empty() && k.size() <= 4 && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tables whose object form is keyed by slot number.
bool slot_table(const std::string& key) {
    // Annotations are not among the fixed tables, so find_table() cannot answer for them.
    if (key == "annotations") return true;
    const TableInfo* t = find_table(key);
    return t && !t->single;
}

class Scan {
public:
    Scan(std::string_view text, Diagnostics& d) : s_(text), d_(d) {}

    void run() {
        // The byte order mark is skipped without advance(), so the first visible character is
        // still column 1.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        skip_space();
        // A top-level scalar leaves the stack empty, and the loop then does not run.
        value("", false);
        while (!stack_.empty() && !failed_) step();
    }

private:
    struct Frame {
        bool object = false;
        std::string path;
        bool slots = false;  // an object keyed by slot number
        bool top = false;    // the document's own object
        bool fresh = true;   // nothing read inside yet
        long long index = 0;
        std::unordered_map<std::string, Position> keys;
        // Keeps the spelling next to the number, so that a clash between "1" and "01" can quote
        // both.
        std::map<int, std::pair<std::string, Position>> slotKeys;
    };

    void error(const std::string& path, const std::string& text) {
        d_.errors.push_back((path.empty() ? "(top)" : path) + ": " + text);
    }

    bool end() const { return i_ >= s_.size(); }
    // The '\0' at the end matches no JSON delimiter, so callers can compare without a bounds check
    // first.
    char peek() const { return end() ? '\0' : s_[i_]; }
    void advance() {
        if (end()) return;
        const char c = s_[i_++];
        if (c == '\n') {
            ++pos_.line;
            pos_.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++pos_.column;
        }
    }
    void skip_space() {
        while (!end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) advance();
    }

    // Reads a string at the quote, decoding escapes when `keep` (keys);
    // half a surrogate pair is reported at `path` (`what` says whether it is
    // a key or a value).
    std::string string(const std::string& path, const char* what, bool keep) {
        std::string out;
        advance();  // "
        while (!end() && peek() != '"') {
            if (peek() != '\\') {
                if (keep) out += peek();
                advance();
                continue;
            }
            // Taken before the backslash is consumed, so the message points at the start of the
            // escape.
            const Position escape = pos_;
            advance();
            const char e = peek();
            advance();
            switch (e) {
            case 'b': if (keep) out += '\b'; break;
            case 'f': if (keep) out += '\f'; break;
            case 'n': if (keep) out += '\n'; break;
            case 'r': if (keep) out += '\r'; break;
            case 't': if (keep) out += '\t'; break;
            case 'u': {
                unsigned u = hex4();
                if (u >= 0xD800 && u <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
                    const std::size_t back = i_;
                    const Position backPos = pos_;
                    advance();
                    advance();
                    const unsigned low = hex4();
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        // The second escape is no low half, so the cursor goes back and the loop
                        // reads it again on its own: it may be a plain character or the high half
                        // of another pair.
                        i_ = back;
                        pos_ = backPos;
                    }
                }
                if (u >= 0xD800 && u <= 0xDFFF) {
                    error(path, std::string(what) + " holds half of a surrogate pair (\\u" + hex(u) + " at " + at(escape) +
                                    ") without its other half; write the character itself or both halves");
                    // Surrogates have no UTF-8 form, so U+FFFD takes the place of the half in a
                    // decoded key.
                    u = 0xFFFD;
                }
                if (keep) append_utf8(out, u);
                break;
            }
            default: if (keep) out += e;  // " \ /
            }
        }
        if (!end()) advance();  // "
        return out;
    }

    // Leaves the cursor after the digits. A non-hex character counts as 0, since the text has
    // already been parsed.
    unsigned hex4() {
        unsigned v = 0;
        for (int k = 0; k < 4 && !end(); ++k) {
            const char c = peek();
            const int digit = (c >= '0' && c <= '9')   ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : 0;
            v = v * 16 + unsigned(digit);
            advance();
        }
        return v;
    }
    static std::string hex(unsigned u) {
        static const char digits[] = "0123456789abcdef";
        std::string h(4, '0');
        for (int k = 3; k >= 0; --k, u >>= 4) h[std::size_t(k)] = digits[u & 0xF];
        return h;
    }
    // Example: 0x20AC becomes E2 82 AC. Callers must replace surrogates first.
    static void append_utf8(std::string& out, unsigned u) {
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }

    // A value at the cursor: a container is pushed (its members are read by
    // step(), so that nesting costs no stack), the rest is read through.
    void value(const std::string& path, bool slotsInside) {
        const char c = peek();
        if (c == '{' || c == '[') {
            Frame f;
            f.object = c == '{';
            f.path = path;
            f.slots = slotsInside;
            // The stack is empty only when the outermost container opens.
            f.top = stack_.empty();
            advance();
            // May move the frames in memory, so a Frame reference taken before a call to value()
            // must not be used after it.
            stack_.push_back(std::move(f));
            return;
        }
        if (c == '"') {
            string(path, "the string", false);
            return;
        }
        while (!end() && peek() != ',' && peek() != '}' && peek() != ']' && peek() != ' ' && peek() != '\t' &&
               peek() != '\n' && peek() != '\r')
            advance();
    }

    // Inside the innermost container: its first member, a comma and the
    // next, or its end.
    void step() {
        skip_space();
        Frame& f = stack_.back();
        const char close = f.object ? '}' : ']';
        if (f.fresh) {
            // The first member has no comma before it; later ones need one.
            f.fresh = false;
        } else if (peek() == ',') {
            advance();
            skip_space();
        } else if (peek() != close) {
            failed_ = true;  // not well formed after all: stop quietly
            return;
        }
        // An empty container also ends here, on its first step.
        if (peek() == close) {
            advance();
            stack_.pop_back();
        } else if (f.object) {
            member();
        } else {
            element();
        }
    }

    void element() {
        Frame& f = stack_.back();
        const std::string path = f.path + "[" + num(f.index++) + "]";
        value(path, false);
    }

    void member() {
        if (peek() != '"') {
            failed_ = true;
            return;
        }
        const Position keyAt = pos_;
        // A bad escape in a key is reported at the enclosing object, because the key's own path is
        // not known until it is read.
        const std::string owner = stack_.back().path;
        const std::string key = string(owner, "a key", true);
        Frame& f = stack_.back();
        // Shortened for messages only; duplicates are compared by the full decoded key.
        const std::string shown = shown_name(key);
        std::string path;
        // std::stoi drops leading zeros, so key "01" under "beakers" gives the path beakers[1].
        if (f.slots && slot_digits(key)) path = slot_path(f.path, std::stoi(key));
        else path = f.path.empty() ? shown : f.path + "." + shown;

        if (auto [it, fresh] = f.keys.try_emplace(key, keyAt); !fresh)
            error(path, "duplicate key: first at " + at(it->second) + ", again at " + at(keyAt) +
                            " (JSON keeps only the last, so the first would be lost)");
        else if (f.slots && slot_digits(key)) {
            // Reached only for a spelling not seen before, so an exact repeat is not reported
            // twice.
            const int slot = std::stoi(key);
            if (auto [s, freshSlot] = f.slotKeys.try_emplace(slot, key, keyAt); !freshSlot)
                error(path, "\"" + s->second.first + "\" at " + at(s->second.second) + " and \"" + key + "\" at " +
                                at(keyAt) + " name the same slot");
        }
        // Slot keys count only directly under the root object; a key of the same name deeper down
        // is an ordinary one.
        const bool slotsInside = f.top && slot_table(key);
        skip_space();
        if (peek() != ':') {
            failed_ = true;
            return;
        }
        advance();
        skip_space();
        value(path, slotsInside);
    }

    std::string_view s_;
    Diagnostics& d_;
    std::size_t i_ = 0;
    Position pos_;
    std::vector<Frame> stack_;
    bool failed_ = false;
};

}  // namespace

namespace scene_file_internal {

// Appends to the errors already in d.
void check_json_text(std::string_view json, Diagnostics& d) { Scan(json, d).run(); }

}  // namespace scene_file_internal
