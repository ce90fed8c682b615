#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A JSON document as a tree, read without Qt so that the scene-file reader
// runs in every host. Objects keep their keys in byte order (one entry per
// key, the last one given winning), which is the order QJsonObject walks
// them in, so that the reader's messages come in the same order everywhere.
namespace json {

class Value {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value>;

    Value() = default;
    static Value boolean(bool b);
    static Value number(double x);
    static Value string(std::string s);
    static Value array(Array a);
    static Value object(Object o);

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_bool() const { return type_ == Type::Bool; }
    bool is_number() const { return type_ == Type::Number; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }

    bool as_bool() const { return bool_; }
    double as_number() const { return number_; }
    const std::string& as_string() const { return string_; }
    const Array& as_array() const;
    const Object& as_object() const;
    // A member of an object (null when absent or not an object).
    const Value& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::shared_ptr<const Array> array_;
    std::shared_ptr<const Object> object_;
};

// Where the text stops being JSON: the byte offset and what was expected.
struct ParseError {
    std::size_t offset = 0;
    std::string message;
};

// Reads one JSON value (RFC 8259: no comments, no trailing commas) that fills
// the whole text but for white space. Nesting deeper than kMaxDepth is refused.
inline constexpr int kMaxDepth = 512;
bool parse(std::string_view text, Value& out, ParseError& error);

}  // namespace json
