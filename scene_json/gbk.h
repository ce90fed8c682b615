#pragma once
#include <optional>
#include <string>
#include <string_view>

// Annotation texts are stored in documents as GBK; scene files and the
// terminal speak UTF-8. Both directions go through iconv.
namespace gbk {

// The GBK bytes of a UTF-8 text, or nothing when the text is not valid UTF-8
// or holds a character that GBK cannot encode. `bad` (if given) then receives
// the first character that could not be converted, as UTF-8.
std::optional<std::string> from_utf8(std::string_view utf8, std::string* bad = nullptr);

// The UTF-8 text of GBK bytes, or nothing when they are not valid GBK.
std::optional<std::string> to_utf8(std::string_view gbkBytes);

}  // namespace gbk
