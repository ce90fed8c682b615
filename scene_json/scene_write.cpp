/*
 * Writes a SceneFile as JSON text that leaves out most of what equals the default scene.
 * scene_to_json builds a tree of JNode values from the descriptor tables, with record_node and
 * element_node calling each other for nested records, and print lays the finished tree out.
 * Scalars enter the tree as complete JSON text, so whoever makes one must already have formatted
 * or quoted it. scene_state_json takes the same path for a bare Scene, without pictures and
 * sounds. format_float and format_color also serve the reference page.
 */
#include "scene_json/scene_file_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <version>

#include "platform/color.h"
#include "scene_json/encodings.h"
#include "scene_json/gbk.h"

using namespace scene_file_internal;

// ---------------------------------------------------------------------------
// Writing.

namespace {

struct JMember;

// A JSON value whose scalars are already formatted, so that objects keep the
// descriptor order and floats their shortest form.
struct JNode {
    // The kind tells which one of the three members below is in use; the other two stay empty.
    enum class Kind { Scalar, Object, Array } kind = Kind::Scalar;
    std::string scalar;
    std::vector<JMember> members;
    std::vector<JNode> items;

    // The functions are only declared here, since their bodies need JMember as a complete type and
    // it is defined after this struct.
    static JNode text(std::string s);
    static JNode object();
    static JNode array();
    void add(std::string key, JNode v);
    bool empty() const;
};

// A key and its value: std::pair<std::string, JNode> cannot be instantiated
// while JNode is incomplete (clang with libstdc++ refuses it).
struct JMember {
    std::string first;
    JNode second;
};

JNode JNode::text(std::string s) { return JNode{Kind::Scalar, std::move(s), {}, {}}; }
JNode JNode::object() { return JNode{Kind::Object, {}, {}, {}}; }
JNode JNode::array() { return JNode{Kind::Array, {}, {}, {}}; }
// Appends without looking for the key, so a key added twice would be printed twice.
void JNode::add(std::string key, JNode v) { members.push_back(JMember{std::move(key), std::move(v)}); }
// A scalar never counts as empty, not even the text "0"; callers use this to drop objects and
// arrays with nothing in them.
bool JNode::empty() const { return kind == Kind::Object ? members.empty() : kind == Kind::Array ? items.empty() : false; }

std::string quote(std::string_view s) { return json_quote(s); }

std::string inline_form(const JNode& n) {
    switch (n.kind) {
        case JNode::Kind::Scalar: return n.scalar;
        case JNode::Kind::Object: {
            std::string s = "{";
            for (std::size_t i = 0; i < n.members.size(); ++i)
                s += (i ? ", " : "") + quote(n.members[i].first) + ": " + inline_form(n.members[i].second);
            return s + "}";
        }
        case JNode::Kind::Array: {
            std::string s = "[";
            for (std::size_t i = 0; i < n.items.size(); ++i) s += (i ? ", " : "") + inline_form(n.items[i]);
            return s + "]";
        }
    }
    return {};
}

// Short values stay on one line; longer ones open up, one member a line.
void print(const JNode& n, int indent, std::string& out) {
    // The flat form is made first and measured. At indent 2 a value of 98 characters stays on one
    // line and one of 99 opens up; the key in front is not counted. Indent 0 always opens, so the
    // top object has one key a line, and a scalar never breaks, however long.
    const std::string flat = inline_form(n);
    if (n.kind == JNode::Kind::Scalar || (indent > 0 && flat.size() + std::size_t(indent) <= 100)) {
        out += flat;
        return;
    }
    const std::string pad(std::size_t(indent + 2), ' ');
    if (n.kind == JNode::Kind::Object) {
        out += "{\n";
        for (std::size_t i = 0; i < n.members.size(); ++i) {
            out += pad + quote(n.members[i].first) + ": ";
            print(n.members[i].second, indent + 2, out);
            out += i + 1 < n.members.size() ? ",\n" : "\n";
        }
        out += std::string(std::size_t(indent), ' ') + "}";
    } else {
        out += "[\n";
        for (std::size_t i = 0; i < n.items.size(); ++i) {
            out += pad;
            print(n.items[i], indent + 2, out);
            out += i + 1 < n.items.size() ? ",\n" : "\n";
        }
        out += std::string(std::size_t(indent), ' ') + "]";
    }
}

}  // namespace

namespace scene_file_internal {

std::string format_float(float v) {
    // JSON has no number for these values, so they are written as strings.
    if (std::isnan(v)) return "\"nan\"";
    if (std::isinf(v)) return v > 0 ? "\"inf\"" : "\"-inf\"";
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // Without a precision, to_chars gives the shortest text that reads back as the same float:
    // 0.1f becomes 0.1. That text is far shorter than the buffer, so the result needs no test for
    // lack of room.
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    return shortest_float_text(v);
#endif
}

std::string format_color(std::int32_t v) {
    const auto u = std::uint32_t(v);
    // Six hex digits cannot hold more than 0xFFFFFF, so such a value is written as a plain number
    // and keeps its upper bits. The unsigned comparison sends negative values the same way: -1
    // becomes 0xFFFFFFFF here.
    if (u > 0xFFFFFF) return num(v);
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"#%02X%02X%02X\"", color::red(u), color::green(u), color::blue(u));
    return buf;
}

}  // namespace scene_file_internal

namespace {

JNode element_node(const FieldInfo& f, const std::uint8_t* at, const std::uint8_t* def);

// `base` and `def` must both point at records of this layout. The result holds the fields that
// differ and is an empty object when none does.
JNode record_node(const RecordLayout& layout, const std::uint8_t* base, const std::uint8_t* def) {
    JNode o = JNode::object();
    for (const auto& f : layout.fields) {
        if (f.type == FieldType::NameSlot) continue;
        const std::size_t bytes = field_element_size(f) * std::size_t(f.count);
        // Compares bytes, not values: -0.0 against a default of 0.0 counts as a change and is
        // written, and a NaN with the default's bits does not.
        if (std::memcmp(base + f.offset, def + f.offset, bytes) == 0) continue;
        if (f.count == 1) {
            o.add(std::string(f.name), element_node(f, base + f.offset, def + f.offset));
            continue;
        }
        // Trailing elements at their reset values are left out; the reader
        // keeps missing elements at their reset values.
        const std::size_t es = field_element_size(f);
        // The field is known to differ somewhere, so stopping at element 0 loses nothing. Stored
        // 5, 0, 7, 0 over defaults of 0 gives last = 2 and writes [5, 0, 7]; the inner 0 stays
        // because elements are read by position.
        int last = f.count - 1;
        while (last > 0 && std::memcmp(base + f.offset + std::size_t(last) * es, def + f.offset + std::size_t(last) * es,
                                       es) == 0)
            --last;
        JNode a = JNode::array();
        for (int i = 0; i <= last; ++i)
            a.items.push_back(element_node(f, base + f.offset + std::size_t(i) * es, def + f.offset + std::size_t(i) * es));
        o.add(std::string(f.name), std::move(a));
    }
    return o;
}

JNode element_node(const FieldInfo& f, const std::uint8_t* at, const std::uint8_t* def) {
    switch (f.type) {
        case FieldType::Int32: return JNode::text(f.color ? format_color(get_i32(at, 0)) : num(get_i32(at, 0)));
        case FieldType::Float32: return JNode::text(format_float(get_f32(at, 0)));
        case FieldType::Byte: return JNode::text(num(*at));
        // An unchanged record inside an array comes out as {} and holds the place of its index.
        case FieldType::Record: return record_node(*f.nested, at, def);
        case FieldType::NameSlot: break;
    }
    return JNode::text("0");
}

std::string data_uri(const std::vector<std::uint8_t>& bytes, const char* mime = "image/bmp") {
    return std::string("data:") + mime + ";base64," + base64(bytes);
}

// GBK bytes as UTF-8; bytes that are not GBK become U+FFFD.
std::string gbk_text(const std::string& bytes, bool& lossy) {
    // The text is converted as a whole when it can be. `lossy` is only ever set, never cleared, so
    // one flag can gather the outcome of many texts.
    if (auto u = gbk::to_utf8(bytes)) return *u;
    lossy = true;
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // A pair that does not convert costs one byte, not two, so that a good character right
        // after a bad byte survives: 41 FF 42 gives A, U+FFFD, B.
        if (i + 1 < bytes.size())
            if (auto u = gbk::to_utf8(bytes.substr(i, 2))) {
                out += *u;
                i += 2;
                continue;
            }
        out += "\xEF\xBF\xBD";
        ++i;
    }
    return out;
}

JNode table_node(const TableInfo& t, const SceneFile& sf, const JsonOptions& opt) {
    const Scene& def = default_scene();
    auto recordAt = [&](int slot) {
        return record_node(*t.layout, static_cast<const std::uint8_t*>(record_of(t, sf.scene, slot)),
                           static_cast<const std::uint8_t*>(record_of(t, def, slot)));
    };
    if (t.single) return recordAt(0);
    if (t.hasFile && opt.pictures) {
        const bool still = t.key == "stillPictures";
        // A negative count means that none was stored. It is then taken as the last slot in use
        // plus one: slots 0 and 3 in use give 4, and slots 1 and 2 are written as well, so that
        // each record and its file keep their index.
        int count = still ? sf.files.stillCount : sf.files.movingCount;
        if (count < 0) {
            count = 0;
            for (int i = 0; i < t.slotCount; ++i)
                if (presence_of(t, sf.scene, i) != 0) count = i + 1;
        }
        JNode a = JNode::array();
        for (int i = 0; i < std::min(count, t.slotCount); ++i) {
            JNode r = recordAt(i);
            const auto& file = still ? sf.files.stillFiles[std::size_t(i)] : sf.files.movingFiles[std::size_t(i)];
            r.add("file", JNode::text(quote(data_uri(file))));
            a.items.push_back(std::move(r));
        }
        return a;
    }
    std::vector<int> changed;
    // Compares whole records, name slots included, so a slot can be listed here although recordAt
    // finds no field to write for it.
    for (int i = 0; i < t.slotCount; ++i)
        if (std::memcmp(record_of(t, sf.scene, i), record_of(t, def, i), t.layout->size) != 0) changed.push_back(i);
    // The indices rise, so they run 0, 1, 2 without a gap exactly when the last equals the count
    // less one. Slots 0, 1, 2 become an array; slots 0 and 2 become an object with the keys "0"
    // and "2". No change gives an empty array, which scene_to_json leaves out.
    const bool contiguous = !changed.empty() && changed.back() == int(changed.size()) - 1;
    if (contiguous || changed.empty()) {
        JNode a = JNode::array();
        for (int i : changed) a.items.push_back(recordAt(i));
        return a;
    }
    JNode o = JNode::object();
    for (int i : changed) o.add(num(i), recordAt(i));
    return o;
}

JNode annotations_node(const SceneFile& sf, const JsonOptions& opt) {
    int count = sf.files.annotationCount;
    // Without pictures the stored count is ignored and the slots in use decide, as they do when no
    // count was stored.
    if (count < 0 || !opt.pictures) {
        count = 0;
        for (int i = 0; i < kAnnotationSlots; ++i)
            if (sf.scene.zhu_shi[std::size_t(i)].used != 0) count = i + 1;
    }
    JNode a = JNode::array();
    bool lossy = false;
    for (int i = 0; i < std::min(count, kAnnotationSlots); ++i) {
        const ZhuShiRecord& r = sf.scene.zhu_shi[std::size_t(i)];
        JNode o = JNode::object();
        for (const auto& f : kAnnotationFields) {
            const std::int32_t v = r.*(f.member);
            if (v != 0) o.add(std::string(f.name), JNode::text(f.color ? format_color(v) : num(v)));
        }
        if (!r.fontName.empty()) o.add("fontName", JNode::text(quote(gbk_text(r.fontName, lossy))));
        if (!r.lines.empty()) {
            JNode lines = JNode::array();
            for (const auto& l : r.lines) lines.items.push_back(JNode::text(quote(gbk_text(l, lossy))));
            o.add("lines", std::move(lines));
        }
        // Added even when the object is empty, because the position in the array is the slot
        // number.
        a.items.push_back(std::move(o));
    }
    if (lossy && opt.warnings)
        opt.warnings->push_back("annotations: some stored bytes are not GBK text and were written as U+FFFD");
    return a;
}

}  // namespace

std::string scene_to_json(const SceneFile& sf, const JsonOptions& opt) {
    const Scene& s = sf.scene;
    const Scene& def = default_scene();
    JNode top = JNode::object();

    const auto& h = sf.files.header;
    // The header text ends at the first zero byte, or at the end of the array when there is none.
    const auto nul = std::find(h.begin(), h.end(), std::uint8_t(0));
    const std::string headerText(h.begin(), nul);
    if (headerText != kHeaderText) {
        std::string printable;
        // Bytes from 0x80 up fail one of the two tests whether char is signed or not, so they
        // become '?' like the control characters.
        for (char c : headerText) printable += (c >= 0x20 && c < 0x7F) ? c : '?';
        top.add("header", JNode::text(quote(printable)));
        if ((printable != headerText || std::any_of(nul, h.end(), [](std::uint8_t b) { return b != 0; })) &&
            opt.warnings)
            opt.warnings->push_back("header: only its printable text is kept");
    }
    if (sf.size) {
        JNode size = JNode::array();
        size.items.push_back(JNode::text(num(sf.size->width)));
        size.items.push_back(JNode::text(num(sf.size->height)));
        top.add("size", std::move(size));
    }
    // The tables as they are: a pack of this file fills nothing in.
    top.add("derived", JNode::text("\"stored\""));
    top.add("gridOn", JNode::text(num(s.gridOn)));
    top.add("dynamicMode", JNode::text(num(s.dynamicMode)));
    JNode constants = JNode::object();
    for (const auto& c : kConstants)
        if (std::memcmp(&(s.*(c.member)), &(def.*(c.member)), sizeof(float)) != 0)
            constants.add(std::string(c.name), JNode::text(format_float(s.*(c.member))));
    if (!constants.empty()) top.add("constants", std::move(constants));

    for (const auto& t : kTables) {
        // Puts the annotations just before the still pictures, and so fixes their place among the
        // keys.
        if (t.key == "stillPictures") {
            JNode a = annotations_node(sf, opt);
            if (!a.empty()) top.add("annotations", std::move(a));
        }
        JNode n = table_node(t, sf, opt);
        if (!n.empty()) top.add(std::string(t.key), std::move(n));
    }
    if (opt.pictures && !sf.pictures.empty()) {
        JNode p = JNode::object();
        for (const auto& [key, bmp] : sf.pictures) p.add(key, JNode::text(quote(data_uri(bmp))));
        top.add("pictures", std::move(p));
    }
    if (opt.pictures && !sf.sounds.empty()) {
        JNode p = JNode::object();
        for (const auto& [key, wav] : sf.sounds) p.add(key, JNode::text(quote(data_uri(wav, "audio/wav"))));
        top.add("sounds", std::move(p));
    }
    std::string out;
    print(top, 0, out);
    return out + "\n";
}

std::string scene_state_json(const Scene& scene) {
    // On the heap: the browser build's stack is small.
    const auto sf = std::make_unique<SceneFile>();
    sf->scene = scene;
    // With the standard text in place scene_to_json finds no difference and writes no header key.
    std::memcpy(sf->files.header.data(), kHeaderText.data(), kHeaderText.size());
    JsonOptions opt;
    opt.pictures = false;
    return scene_to_json(*sf, opt);
}
