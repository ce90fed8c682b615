/*
 * Turns the outcome of a scene check into text for people and for programs. all_findings joins the
 * plain message lists of a Diagnostics with its structured findings, and where a message has no
 * structured twin, split_message recovers table, slot and field from the text. findings_json
 * prints that joined list, while check_summary takes its counts straight from the message lists;
 * the two agree because all_findings gives back exactly one finding per message. The object count
 * comes in as a parameter, and scene_object_count can supply it.
 */
#include "authoring/scene_checks_internal.h"

#include <map>

#include "scene_json/encodings.h"

using namespace scene_file_internal;
using namespace scene_checks;

// ---------------------------------------------------------------------------
// The findings as `labkit check` reports them: one summary line, or JSON for
// the studio.

namespace {

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A message of the reader, "beakers[2].liquid.density: expected ...", split
// at its JSON path; one whose first part is no path keeps it whole.
Finding split_message(const std::string& text, Severity severity) {
    Finding f;
    f.severity = severity;
    f.code = "scene-file";
    f.message = text;
    const auto colon = text.find(": ");
    if (colon == std::string::npos) return f;
    const std::string path = text.substr(0, colon);
    std::size_t i = 0;
    while (i < path.size() && is_name_char(path[i])) ++i;
    if (i == 0 || (path[0] >= '0' && path[0] <= '9')) return f;
    std::string table = path.substr(0, i);
    int slot = -1;
    if (i < path.size() && path[i] == '[') {
        const auto close = path.find(']', i);
        // The brackets must hold one to four characters, and the loop below lets only digits
        // through, so the stoi cannot overflow or throw.
        if (close == std::string::npos || close == i + 1 || close - i > 5) return f;
        for (std::size_t k = i + 1; k < close; ++k)
            if (path[k] < '0' || path[k] > '9') return f;
        slot = std::stoi(path.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    std::string field;
    if (i < path.size()) {
        if (path[i] != '.') return f;
        field = path.substr(i + 1);
        for (char c : field)
            if (c == ' ') return f;
    }
    f.table = std::move(table);
    f.slot = slot;
    f.field = std::move(field);
    f.message = text.substr(colon + 2);
    return f;
}

std::string json_string(std::string_view s) { return json_quote(s); }

const char* severity_name(Severity s) {
    switch (s) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: return "note";
    }
    return "note";
}

std::string counted(std::size_t n, const char* one, const char* many) {
    return num(static_cast<long long>(n)) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<Finding> all_findings(const Diagnostics& d) {
    std::multimap<std::string, const Finding*> structured;
    // Each structured finding is filed under the text it would have as a plain message, path
    // first, so the lists can be matched by string equality. The map holds pointers into
    // d.findings, which stay valid because d is not changed here.
    for (const Finding& f : d.findings) {
        const std::string path = finding_path(f);
        structured.emplace(path.empty() ? f.message : path + ": " + f.message, &f);
    }
    std::vector<Finding> out;
    auto take = [&](const std::vector<std::string>& texts, Severity severity) {
        for (const std::string& t : texts) {
            auto it = structured.find(t);
            while (it != structured.end() && it->first == t && it->second->severity != severity) ++it;
            if (it != structured.end() && it->first == t) {
                out.push_back(*it->second);
                // A matched entry is used up, so two equal messages take two different structured
                // findings instead of the same one twice.
                structured.erase(it);
            } else {
                out.push_back(split_message(t, severity));
            }
        }
    };
    take(d.errors, Severity::Error);
    take(d.warnings, Severity::Warning);
    take(d.notes, Severity::Note);
    return out;
}

int scene_object_count(const Scene& s) {
    int n = 0;
    for (const auto& t : kTables) {
        if (t.key == "weights") continue;
        for (int i = 0; i < t.slotCount; ++i) n += presence_of(t, s, i) != 0;
    }
    // The weights are always "in use": they count with what shows them.
    if (s.TianPing.used != 0 || s.FaMaHe.used != 0)
        for (const auto& w : s.FaMa) n += w.used != 0;
    for (const auto& z : s.zhu_shi) n += z.used != 0;
    return n;
}

// With 3 objects, no error, 1 warning and 2 notes this gives "a.json: 3 objects, 0 errors, 1
// warning, 2 fields filled in"; without notes the last part is left out.
std::string check_summary(const std::string& file, int objects, const Diagnostics& d) {
    std::string line = file + ": " + counted(std::size_t(objects), "object", "objects") + ", " +
                       counted(d.errors.size(), "error", "errors") + ", " +
                       counted(d.warnings.size(), "warning", "warnings");
    if (!d.notes.empty()) line += ", " + counted(d.notes.size(), "field filled in", "fields filled in");
    return line;
}

std::string findings_json(const std::string& file, int objects, const Diagnostics& d) {
    std::string out = "{\n  \"file\": " + json_string(file) + ",\n  \"objects\": " + num(objects) +
                      ",\n  \"errors\": " + num(static_cast<long long>(d.errors.size())) +
                      ",\n  \"warnings\": " + num(static_cast<long long>(d.warnings.size())) +
                      ",\n  \"filled\": " + num(static_cast<long long>(d.notes.size())) + ",\n  \"findings\": [";
    const std::vector<Finding> all = all_findings(d);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Finding& f = all[i];
        // An empty table or field and a negative slot are written as null, so a reader can tell
        // "no place" from slot 0.
        out += std::string(i ? "," : "") + "\n    {\"file\": " + json_string(file) +
               ", \"table\": " + (f.table.empty() ? "null" : json_string(f.table)) +
               ", \"slot\": " + (f.slot < 0 ? "null" : num(f.slot)) +
               ", \"field\": " + (f.field.empty() ? "null" : json_string(f.field)) +
               ", \"severity\": \"" + severity_name(f.severity) + "\", \"code\": " + json_string(f.code) +
               ", \"message\": " + json_string(f.message) + "}";
    }
    out += all.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
