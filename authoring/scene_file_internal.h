#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "authoring/scene_file.h"
#include "scene_json/scene_file_internal.h"

// What the reader, the checks and the JSON text checks share besides the
// descriptors (scene_json/scene_file_internal.h).

namespace scene_file_internal {

// Names and texts from the file as messages echo them: cut to
// kShownNameChars characters, so that a runaway key cannot flood a terminal.
// Names longer than kSuggestNameChars get no "did you mean" (the edit
// distances of a long name cost seconds and find nothing).
inline constexpr std::size_t kShownNameChars = 80;
inline constexpr std::size_t kSuggestNameChars = 64;
std::string shown_name(std::string_view utf8);
std::size_t name_chars(std::string_view utf8);

// What QJsonDocument does not report about well-formed JSON text: a key
// given twice in one object, slot keys that name one slot ("0" and "00"),
// half a surrogate pair in a string; each as an error at its JSON path with
// the line and column of each key.
void check_json_text(std::string_view json, Diagnostics& d);

}  // namespace scene_file_internal
