/*
 * Reads JSON text into a tree by recursive descent and gives forgiving access to the result. parse
 * makes a Parser for one call; its cursor at_ moves over the text while value picks a reader by
 * the next byte, and array and object call value again for what they contain. A reader that fails
 * stores its reason in problem_ and returns false, callers pass the false up, and document joins
 * cursor and reason into the ParseError.
 */
#include "scene_json/json_value.h"

#include <cstdlib>
#include <utility>

namespace json {

Value Value::boolean(bool b) {
    Value v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

Value Value::number(double x) {
    Value v;
    v.type_ = Type::Number;
    v.number_ = x;
    return v;
}

Value Value::string(std::string s) {
    Value v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}

// The elements move behind a shared pointer to const, so copies of this Value share one vector and
// cannot change it.
Value Value::array(Array a) {
    Value v;
    v.type_ = Type::Array;
    v.array_ = std::make_shared<const Array>(std::move(a));
    return v;
}

Value Value::object(Object o) {
    Value v;
    v.type_ = Type::Object;
    v.object_ = std::make_shared<const Object>(std::move(o));
    return v;
}

// A Value of another type has no array behind it and reads as an empty one, so callers can loop
// without a type check. The static keeps the returned reference valid.
const Value::Array& Value::as_array() const {
    static const Array empty;
    return array_ ? *array_ : empty;
}

const Value::Object& Value::as_object() const {
    static const Object empty;
    return object_ ? *object_ : empty;
}

// Lookup never inserts: a missing key, or a Value that is not an object, gives one shared null
// Value, so lookups can be chained. A member that is null in the text looks the same as an absent
// one here; contains tells them apart.
const Value& Value::operator[](std::string_view key) const {
    static const Value none;
    if (!object_) return none;
    const auto it = object_->find(std::string(key));
    return it == object_->end() ? none : it->second;
}

bool Value::contains(std::string_view key) const { return object_ && object_->count(std::string(key)) != 0; }

namespace {

class Parser {
public:
    explicit Parser(std::string_view t) : t_(t) {}

    // The offset reported is where the cursor stopped: "[1 2]" fails at 3, on the 2 that stands
    // where a comma or bracket must be. When the value itself fails, out is left as it was; when
    // only trailing text is refused, out already holds the value.
    bool document(Value& out, ParseError& e) {
        space();
        if (!value(out, 0)) {
            e = {at_, problem_};
            return false;
        }
        space();
        if (at_ != t_.size()) {
            e = {at_, "garbage at the end of the document"};
            return false;
        }
        return true;
    }

private:
    // Returns false so that a reader can report and leave in one statement. Only the pointer is
    // kept, so pass string literals.
    bool fail(const char* why) {
        problem_ = why;
        return false;
    }

    void space() {
        while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\t' || t_[at_] == '\n' || t_[at_] == '\r')) ++at_;
    }

    // substr stops at the end of the text, so a word cut short simply compares unequal. On a
    // mismatch the cursor stays at the start of the word.
    bool literal(std::string_view word) {
        if (t_.substr(at_, word.size()) != word) return fail("illegal value");
        at_ += word.size();
        return true;
    }

    // Callers skip white space first. depth is the number of containers around this value: the
    // outermost array gets 1, so 512 levels pass and the 513th is refused, which bounds the
    // recursion.
    bool value(Value& out, int depth) {
        if (at_ >= t_.size()) return fail("illegal value");
        switch (t_[at_]) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = Value::string(std::move(s));
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                out = Value::boolean(true);
                return true;
            case 'f':
                if (!literal("false")) return false;
                out = Value::boolean(false);
                return true;
            case 'n':
                if (!literal("null")) return false;
                out = Value();
                return true;
            // Every other byte ends up here; number refuses what starts with neither a digit nor a
            // minus sign.
            default: return number(out);
        }
    }

    bool digits() {
        const std::size_t from = at_;
        while (at_ < t_.size() && t_[at_] >= '0' && t_[at_] <= '9') ++at_;
        return at_ > from;
    }

    bool number(Value& out) {
        const std::size_t from = at_;
        if (at_ < t_.size() && t_[at_] == '-') ++at_;
        // A leading zero stands alone: in "01" the number ends after the 0, and the caller then
        // refuses the 1 that is left.
        if (at_ < t_.size() && t_[at_] == '0')
            ++at_;
        else if (!digits())
            return fail("illegal value");
        // "1." is taken, as Qt's reader takes it.
        if (at_ < t_.size() && t_[at_] == '.') {
            ++at_;
            digits();
        }
        if (at_ < t_.size() && (t_[at_] == 'e' || t_[at_] == 'E')) {
            ++at_;
            if (at_ < t_.size() && (t_[at_] == '+' || t_[at_] == '-')) ++at_;
            if (!digits()) return fail("illegal number");
        }
        // strtod needs a terminated string, which a view into the text is not.
        const std::string text(t_.substr(from, at_ - from));
        out = Value::number(std::strtod(text.c_str(), nullptr));
        return true;
    }

    // Needs a code point up to 0x10FFFF that is no surrogate; the caller sees to both. 0x20AC
    // takes the three-byte branch and becomes E2 82 AC.
    static void put_utf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(unsigned& out) {
        // Checked once for all four digits, so the loop can read without looking for the end.
        if (t_.size() - at_ < 4) return fail("invalid escape sequence");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = t_[at_++];
            const int d = (c >= '0' && c <= '9') ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
            if (d < 0) return fail("invalid escape sequence");
            out = out * 16 + unsigned(d);
        }
        return true;
    }

    // One UTF-8 sequence copied as it is; false on a malformed one.
    bool utf8_char(std::string& s) {
        const auto b = static_cast<unsigned char>(t_[at_]);
        // The leading bits give the number of bytes that follow: 110 one, 1110 two, 11110 three. A
        // continuation byte in first place gives -1.
        int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (more < 0 || t_.size() - at_ < std::size_t(more) + 1) return fail("invalid UTF8 string");
        unsigned cp = more == 0 ? b : more == 1 ? (b & 0x1F) : more == 2 ? (b & 0x0F) : (b & 0x07);
        for (int i = 1; i <= more; ++i) {
            const auto c = static_cast<unsigned char>(t_[at_ + std::size_t(i)]);
            if ((c & 0xC0) != 0x80) return fail("invalid UTF8 string");
            cp = (cp << 6) | (c & 0x3F);
        }
        // The least code point that needs each length. It refuses overlong forms: C0 80 decodes to
        // 0, below the 0x80 that two bytes must reach.
        static constexpr unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("invalid UTF8 string");
        s.append(t_.substr(at_, std::size_t(more) + 1));
        at_ += std::size_t(more) + 1;
        return true;
    }

    bool string(std::string& s) {
        ++at_;  // the opening quote
        for (;;) {
            if (at_ >= t_.size()) return fail("unterminated string");
            const char c = t_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return fail("illegal value");
            if (c != '\\') {
                if (!utf8_char(s)) return false;
                continue;
            }
            if (++at_ >= t_.size()) return fail("unterminated string");
            const char e = t_[at_++];
            switch (e) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    // A high half joins with a low half right after it: D83D and DE00 give 0x10000
                    // + 0xF400 + 0x200 = 0x1F600. If the second escape is no low half, the cursor
                    // goes back so that it is read again on its own.
                    if (cp >= 0xD800 && cp < 0xDC00 && t_.substr(at_, 2) == "\\u") {
                        const std::size_t back = at_;
                        at_ += 2;
                        unsigned low = 0;
                        if (!hex4(low)) return false;
                        if (low >= 0xDC00 && low < 0xE000)
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        else
                            at_ = back;
                    }
                    // Half a pair stands as "?", as Qt's reader has it (the
                    // scene-file text checks name it).
                    if (cp >= 0xD800 && cp < 0xE000) cp = '?';
                    put_utf8(s, cp);
                    break;
                }
                default: return fail("invalid escape sequence");
            }
        }
    }

    bool array(Value& out, int depth) {
        if (depth > kMaxDepth) return fail("too deeply nested");
        ++at_;
        Value::Array a;
        space();
        if (at_ < t_.size() && t_[at_] == ']') {
            ++at_;
            out = Value::array(std::move(a));
            return true;
        }
        // The empty array is dealt with above, so each pass here must find a value; that is what
        // refuses the trailing comma in "[1,]".
        for (;;) {
            space();
            Value v;
            if (!value(v, depth)) return false;
            a.push_back(std::move(v));
            space();
            if (at_ >= t_.size()) return fail("unterminated array");
            if (t_[at_] == ',') {
                ++at_;
                continue;
            }
            if (t_[at_] != ']') return fail("missing value separator");
            ++at_;
            out = Value::array(std::move(a));
            return true;
        }
    }

    bool object(Value& out, int depth) {
        if (depth > kMaxDepth) return fail("too deeply nested");
        ++at_;
        Value::Object o;
        space();
        if (at_ < t_.size() && t_[at_] == '}') {
            ++at_;
            out = Value::object(std::move(o));
            return true;
        }
        for (;;) {
            space();
            if (at_ >= t_.size()) return fail("unterminated object");
            if (t_[at_] != '"') return fail("illegal value");
            std::string key;
            if (!string(key)) return false;
            space();
            if (at_ >= t_.size() || t_[at_] != ':') return fail("missing name separator");
            ++at_;
            space();
            Value v;
            if (!value(v, depth)) return false;
            // Assignment through the index lets a repeated key replace the earlier value; insert
            // or emplace would keep the first.
            o[std::move(key)] = std::move(v);
            space();
            if (at_ >= t_.size()) return fail("unterminated object");
            if (t_[at_] == ',') {
                ++at_;
                continue;
            }
            if (t_[at_] != '}') return fail("missing value separator");
            ++at_;
            out = Value::object(std::move(o));
            return true;
        }
    }

    std::string_view t_;
    // Index of the next unread byte. It never passes t_.size(), which the unsigned subtractions in
    // hex4 and utf8_char rely on.
    std::size_t at_ = 0;
    const char* problem_ = "";
};

}  // namespace

bool parse(std::string_view text, Value& out, ParseError& error) { return Parser(text).document(out, error); }

}  // namespace json
