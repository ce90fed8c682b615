#include "app/window_title.h"

#include <string_view>

#include "document/payload.h"
#include "document/scene.h"
#include "platform/gbk.h"

namespace {

std::string_view trimmed(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

std::string window_title(const Scene& s, const SceneSettings& settings) {
    if (const std::string_view t = trimmed(settings.title); !t.empty()) return std::string(t);
    // Else the first annotation line with something on it, in the order the
    // annotations are drawn (slots in use from 0).
    for (int i = 0; i < kAnnotationScan && s.zhu_shi[i].used != 0; ++i) {
        for (const std::string& gbk : s.zhu_shi[i].lines) {
            std::string line;
            gbk_to_utf8(gbk, line);
            const std::string_view t = trimmed(line);
            if (!t.empty()) return std::string(t);
        }
    }
    return std::string(text_in(Text::WindowTitle, s.language));
}
