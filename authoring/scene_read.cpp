/*
 * Turns the JSON text of a scene into a SceneFile and gathers what is wrong with it as messages
 * that start with a JSON path. load_scene_file fetches the bytes under a size limit, parse_scene
 * has Qt parse them, and Reader::read_top hands each top-level key to the method for its part.
 * Those methods write straight into the SceneFile as they go. A bad value is reported and skipped,
 * so one run lists many mistakes, and the output is half filled when there are errors. That is why
 * complete_scene follows only a read without errors.
 */
#include "authoring/scene_file_internal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "scene_json/gbk.h"
#include "platform/color.h"
#include "authoring/packer.h"
#include "authoring/sound_file.h"

using namespace scene_file_internal;

// ---------------------------------------------------------------------------
// Reading.

namespace {
// Edit distance, for "did you mean" hints.
std::size_t distance(std::string_view a, std::string_view b) {
    // Levenshtein distance kept in one row: after round i, row[j] is the cost of turning the first
    // i bytes of `a` into the first j bytes of `b`. "Mas" against "mass" gives 1: case is ignored
    // and one letter is inserted.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // `prev` carries the diagonal cell, the previous round's row[j - 1], which the single row
        // has already overwritten by the time it is needed.
        std::size_t prev = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Folds ASCII letters only. Other UTF-8 bytes are compared one by one, so one wrong
            // Chinese character can cost up to three edits.
            auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
            std::size_t cur = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, prev + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            prev = cur;
        }
    }
    return row[b.size()];
}

// Ends an "unknown ..." message either with the nearest known name or with the list of all names.
// Starting bestD at 3 with a strict comparison admits distances 0 to 2, and the earlier name wins
// a tie. "sise" against "size" is 1 and is suggested; a key that differs just in case is 0.
std::string suggestion(std::string_view key, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestD = 3;
    // An overlong key skips the distance search and falls through to the list of known names.
    const bool searched = name_chars(key) <= kSuggestNameChars;
    for (const auto& n : names) {
        if (!searched) break;
        std::size_t d = distance(key, n);
        if (d < bestD) {
            bestD = d;
            best = n;
        }
    }
    if (!best.empty()) return " (did you mean \"" + best + "\"?)";
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    return " (known: " + list + ")";
}

// Names offered as hints for one record. Name slots are left out because read_object refuses them,
// so a hint must not propose one; "file" is offered just where the record takes a picture file.
std::vector<std::string> field_names(const RecordLayout& layout, bool withFile) {
    std::vector<std::string> v;
    for (const auto& f : layout.fields)
        if (f.type != FieldType::NameSlot) v.emplace_back(f.name);
    if (withFile) v.emplace_back("file");
    return v;
}

// Names a JSON value for "found ..." messages. Strings, arrays and objects are given by kind, not
// content, which keeps messages short. Numbers show up to 12 significant digits, so 4294967296
// appears in full while 1e15 appears as 1e+15.
std::string describe(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Null: return "null";
        case QJsonValue::Bool: return v.toBool() ? "true" : "false";
        case QJsonValue::Double: {
            QByteArray b = QByteArray::number(v.toDouble(), 'g', 12);
            return b.toStdString();
        }
        case QJsonValue::String: return "a string";
        case QJsonValue::Array: return "an array";
        case QJsonValue::Object: return "an object";
        // An undefined value, such as a lookup of an absent key returns.
        default: return "nothing";
    }
}

// The result may hold NUL characters, since the length is kept; read_text relies on this to find
// them.
std::string utf8(const QString& s) { return s.toStdString(); }

// Used for hints alone. The keys are recognised by the if chain in read_top, so a new key has to
// be added in both places.
constexpr std::string_view kTopKeys[] = {"comment", "header", "size", "derived", "gridOn", "dynamicMode", "constants",
                                         "annotations", "pictures", "sounds"};

// Reads one parsed document into one SceneFile. The methods report a problem where they find it
// and then go on with the next key or slot; the bool results merely tell the caller whether the
// output was set.
class Reader {
public:
    // Keeps references to `sf` and `d`, so both must outlive the Reader.
    Reader(SceneFile& sf, Diagnostics& d, std::string baseDir)
        : sf_(sf), d_(d), baseDir_(std::move(baseDir)) {}

    void read_top(const QJsonObject& top);

private:
    // Messages from the reader go to the plain text lists and get no entry in `findings`, unlike
    // those passed to Diagnostics::add.
    void error(const std::string& path, const std::string& text) { d_.errors.push_back(path + ": " + text); }
    void warn(const std::string& path, const std::string& text) { d_.warnings.push_back(path + ": " + text); }

    // When this returns false an error has been recorded and `out` is untouched; callers leave it
    // uninitialised and use it on true alone. read_float keeps to the same rule.
    bool read_int(const QJsonValue& v, const std::string& path, bool color, long long lo, long long hi,
                  std::int32_t& out);
    bool read_float(const QJsonValue& v, const std::string& path, float& out);
    // `at` is the address of the value inside the record: four writable bytes for an integer or a
    // float, one for a byte, the whole nested record for a record.
    void read_value(const FieldInfo& f, const QJsonValue& v, std::uint8_t* at, const std::string& path);
    void read_field(const FieldInfo& f, const QJsonValue& v, std::uint8_t* base, const std::string& path);
    void read_object(const QJsonObject& o, const RecordLayout& layout, std::uint8_t* base,
                     const std::string& path, bool allowFile);
    void read_table(const TableInfo& t, const QJsonValue& v);
    void read_record(const TableInfo& t, int slot, const QJsonValue& v, const std::string& path);
    void read_annotations(const QJsonValue& v);
    void read_annotation(int slot, const QJsonValue& v, const std::string& path);
    bool read_text(const QJsonValue& v, const std::string& path, std::string& out);
    void read_constants(const QJsonValue& v);
    void read_size(const QJsonValue& v);
    void read_pictures(const QJsonValue& v);
    bool load_picture(const QJsonValue& v, const std::string& path, std::vector<std::uint8_t>& bmp);
    void read_sounds(const QJsonValue& v);
    // The bytes of a file named relative to the scene file or given as a
    // data: URI; `shown` is how messages name it.
    struct FileKind {
        const char* what;     // "picture"
        const char* formats;  // "BMP or PNG"
        const char* mime;     // "image/bmp"
    };
    bool load_file(const QJsonValue& v, const std::string& path, const FileKind& kind, QByteArray& bytes,
                   std::string& shown);
    // Slots named by a table value: an array by slot or an object keyed by
    // slot number. Calls fn(slot, value, path) for each.
    template <class Fn>
    int for_each_slot(std::string_view key, int slotCount, const QJsonValue& v, Fn fn);

    SceneFile& sf_;
    Diagnostics& d_;
    // The folder that relative picture and sound names start from; used by load_file.
    std::string baseDir_;
};

// Reads a whole number within lo..hi, both included. With `color` set, a "#RRGGBB" string is taken
// as well as a number.
bool Reader::read_int(const QJsonValue& v, const std::string& path, bool color, long long lo, long long hi,
                      std::int32_t& out) {
    if (color && v.isString()) {
        const std::string s = utf8(v.toString());
        unsigned value = 0;
        // Exactly seven characters are needed, so the short form "#FFF" fails here and the digit
        // loop does not run.
        bool ok = s.size() == 7 && s[0] == '#';
        for (std::size_t i = 1; ok && i < 7; ++i) {
            const char c = s[i];
            int digit = (c >= '0' && c <= '9') ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) ok = false;
            // Gathers the hex digits from the left: "#FF8000" becomes 0xFF8000, which is split
            // below into red 255, green 128 and blue 0 and stored as 0x000080FF.
            value = value * 16 + unsigned(digit < 0 ? 0 : digit);
        }
        if (!ok) {
            error(path, "expected a colour \"#RRGGBB\", found \"" + shown_name(s) + "\"");
            return false;
        }
        // "#RRGGBB" is read as the eye reads it; the value is stored 0x00BBGGRR.
        out = std::int32_t(color::rgb(int(value >> 16), int((value >> 8) & 0xFF), int(value & 0xFF)));
        return true;
    }
    if (!v.isDouble()) {
        error(path, std::string(color ? "expected a colour (\"#RRGGBB\" or a number)" : "expected an integer") +
                        ", found " + describe(v));
        return false;
    }
    // A double holds each 32-bit integer exactly, signed or unsigned, so nothing is lost before
    // the checks. 2.0 passes as 2, while 2.5 is refused.
    const double x = v.toDouble();
    if (std::floor(x) != x) {
        error(path, "expected an integer, found " + describe(v));
        return false;
    }
    // Has to come before the casts below: converting a double that does not fit the integer type
    // is undefined.
    if (x < double(lo) || x > double(hi)) {
        error(path, describe(v) + " is out of range (" + num(lo) + ".." + num(hi) + ")");
        return false;
    }
    // The detour through 64 bits and unsigned keeps the bit pattern of large colours: 4294967295
    // becomes 0xFFFFFFFF and is stored as -1. Negative numbers come out unchanged.
    out = std::int32_t(std::uint32_t(std::int64_t(x)));
    return true;
}

// JSON has no number for infinity or not-a-number, so these are written as the strings "inf",
// "-inf" and "nan", in exactly this spelling.
bool Reader::read_float(const QJsonValue& v, const std::string& path, float& out) {
    if (v.isString()) {
        const std::string s = utf8(v.toString());
        if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf") out = std::numeric_limits<float>::infinity();
        else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
        else {
            error(path, "expected a number, found a string");
            return false;
        }
        return true;
    }
    if (!v.isDouble()) {
        error(path, "expected a number, found " + describe(v));
        return false;
    }
    const double x = v.toDouble();
    // The test is on the narrowed value: 1e39 is a fine double but lies above the largest float,
    // about 3.4e38, and would turn into infinity.
    if (!std::isfinite(float(x))) {
        error(path, describe(v) + " is out of range for a 32-bit float");
        return false;
    }
    // 1e-50 would silently become 0 in a float. A written 0 passes, because x itself is tested
    // first.
    if (x != 0 && float(x) == 0) {
        error(path, describe(v) + " is too small for a 32-bit float: it would be stored as 0");
        return false;
    }
    out = float(x);
    return true;
}

// Stores one element according to its field type. A refused value leaves the bytes at `at` as they
// were, so the slot keeps its earlier value.
void Reader::read_value(const FieldInfo& f, const QJsonValue& v, std::uint8_t* at, const std::string& path) {
    switch (f.type) {
        case FieldType::Int32: {
            std::int32_t x;
            // For a colour the lower bound stays the signed minimum while the upper one grows to
            // 0xFFFFFFFF, so the same stored bits can be written as -1 or as 4294967295.
            if (read_int(v, path, f.color, std::numeric_limits<std::int32_t>::min(),
                         f.color ? 0xFFFFFFFFLL : std::numeric_limits<std::int32_t>::max(), x))
                std::memcpy(at, &x, 4);
            break;
        }
        case FieldType::Float32: {
            float x;
            if (read_float(v, path, x)) std::memcpy(at, &x, 4);
            break;
        }
        case FieldType::Byte: {
            std::int32_t x;
            // Read through a 32-bit integer limited to 0..255, so the narrowing cast cannot change
            // the value: 256 is an error and does not wrap to 0.
            if (read_int(v, path, false, 0, 255, x)) *at = std::uint8_t(x);
            break;
        }
        case FieldType::Record:
            if (!v.isObject()) {
                error(path, "expected an object, found " + describe(v));
                break;
            }
            // Recursion: `at` becomes the base for the nested layout's own offsets. "file" is not
            // allowed here, so inside a nested record it is reported as an unknown field.
            read_object(v.toObject(), *f.nested, at, path, false);
            break;
        // Nothing is stored for a name slot; read_object gives the message for such a key.
        case FieldType::NameSlot: break;
    }
}

// Reads one field of a record; `base` is the start of the record and the field's offset leads to
// its first element.
void Reader::read_field(const FieldInfo& f, const QJsonValue& v, std::uint8_t* base, const std::string& path) {
    std::uint8_t* at = base + f.offset;
    // A field with one element is written as a plain value, so [5] for a single integer is
    // reported as an array where an integer was expected.
    if (f.count == 1) {
        read_value(f, v, at, path);
        return;
    }
    if (!v.isArray()) {
        error(path, "expected an array of " + num(f.count) + " values, found " + describe(v));
        return;
    }
    const QJsonArray a = v.toArray();
    // Too many values refuse the whole field before anything is stored, so no first part of the
    // array is left behind.
    if (a.size() > f.count) {
        error(path, "expected at most " + num(f.count) + " values, found " + num(a.size()));
        return;
    }
    // Missing trailing elements and null elements keep their reset values.
    for (int i = 0; i < int(a.size()); ++i) {
        // [1, null, 3] writes elements 0 and 2 and leaves element 1 alone. This holds inside
        // arrays; null for a plain number is an error.
        if (a[i].isNull()) continue;
        // The index steps over whole elements, which for an array of records means the size of the
        // nested record.
        read_value(f, a[i], at + std::size_t(i) * field_element_size(f), path + "[" + num(i) + "]");
    }
}

// Matches the keys of an object against a layout and writes the values found into the record at
// `base`. Fields that are absent from the object are not touched, so they keep what the record
// held before.
void Reader::read_object(const QJsonObject& o, const RecordLayout& layout, std::uint8_t* base,
                         const std::string& path, bool allowFile) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        // "file" is no field of the layout; read_record loads it once the other keys are done.
        if (key == "comment" || (allowFile && key == "file")) continue;
        const FieldInfo* f = find_field(layout, key);
        if (!f) {
            // Looked up separately so that a name that does exist in the layout gets its own
            // message and not "unknown field" with a misleading hint.
            const bool nameSlot = std::any_of(layout.fields.begin(), layout.fields.end(), [&](const FieldInfo& g) {
                return g.type == FieldType::NameSlot && g.name == key;
            });
            if (nameSlot)
                error(path + "." + key, "cannot be set: documents carry no text in the liquid-name slot");
            else
                error(path + "." + shown_name(key), "unknown field" + suggestion(key, field_names(layout, allowFile)));
            continue;
        }
        read_field(*f, it.value(), base, path + "." + key);
        // Notes which fields the file gave, nested ones first: "beakers[2].liquid.density" goes in
        // before "beakers[2].liquid". The path is recorded even when the value was refused, which
        // does no harm as a scene with errors is not completed.
        sf_.givenFields.insert(path + "." + key);
    }
}

// Walks a table in either of its two forms and returns the highest slot passed to `fn` plus one,
// or 0 when there was none. Null values are passed on and counted too, so `fn` has to deal with
// them. Slots given to `fn` are within 0..slotCount-1, and callers index by them without another
// test.
template <class Fn>
int Reader::for_each_slot(std::string_view key, int slotCount, const QJsonValue& v, Fn fn) {
    int count = 0;
    const std::string range = "slot out of range: the table has " + num(slotCount) + " slots (0.." + num(slotCount - 1) + ")";
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (int i = 0; i < int(a.size()); ++i) {
            // One message covers all surplus elements; the object form below reports each bad key
            // by itself.
            if (i >= slotCount) {
                error(slot_path(key, i), range);
                break;
            }
            fn(i, a[i], slot_path(key, i));
            count = i + 1;
        }
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string k = utf8(it.key());
            if (k == "comment") continue;
            // At most four digits, so std::stoi can neither throw nor overflow. Leading zeros are
            // accepted: "007" is slot 7.
            bool digits = !k.empty() && k.size() <= 4 &&
                          std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) {
                error(std::string(key) + "." + shown_name(k), "expected a slot number (0.." + num(slotCount - 1) + ")");
                continue;
            }
            const int slot = std::stoi(k);
            if (slot >= slotCount) {
                error(slot_path(key, slot), range);
                continue;
            }
            fn(slot, it.value(), slot_path(key, slot));
            // Keys come sorted as text, "10" before "2", so the last one seen need not be the
            // highest slot. Keys "0" and "5" give a count of 6.
            count = std::max(count, slot + 1);
        }
    } else {
        error(std::string(key), "expected an array of records by slot, or an object keyed by slot number; found " +
                                    describe(v));
    }
    return count;
}

// Fills one slot of a table, loads its picture file where the table has them, and warns when the
// slot was described but would stay empty.
void Reader::read_record(const TableInfo& t, int slot, const QJsonValue& v, const std::string& path) {
    // null leaves the slot at its reset (a picture list then reports the
    // missing record once, after the table).
    if (v.isNull()) return;
    if (!v.isObject()) {
        error(path, "expected an object (a " + std::string(t.what) + "), found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    // The record inside the scene itself, seen as bytes. Fields land there directly, so nothing is
    // undone if a later field is bad.
    auto* base = static_cast<std::uint8_t*>(t.record(sf_.scene, slot));
    read_object(o, *t.layout, base, path, t.hasFile);
    if (t.hasFile) {
        // Tables with files are told apart by this one key: whatever is not "stillPictures" goes
        // to movingFiles. read_table makes the same choice for the counts, so a further table of
        // this kind needs a change in both.
        auto& files = t.key == "stillPictures" ? sf_.files.stillFiles[std::size_t(slot)]
                                               : sf_.files.movingFiles[std::size_t(slot)];
        if (!o.contains("file"))
            error(path + ".file", "missing: every " + std::string(t.what) + " needs its picture file (BMP or PNG)");
        else
            load_picture(o.value("file"), path + ".file", files);
    }
    // A record written out but left empty is almost always a forgotten flag.
    const FieldInfo* p = find_field(*t.layout, t.presence);
    // Stays false for {} and for a record holding just a comment, so a slot left empty on purpose
    // brings no warning.
    bool others = false;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key() != QString::fromUtf8(t.presence.data(), qsizetype(t.presence.size())) && it.key() != "comment")
            others = true;
    // A presence field that was written out, even as 0, is taken as meant. The stored value is
    // tested as well, because a field that resets to something other than 0 leaves the slot in
    // use.
    if (others && !o.contains(QString::fromUtf8(t.presence.data(), qsizetype(t.presence.size()))) &&
        get_i32(base, p->offset) == 0) {
        // "type" picks a kind and not just on or off, so its hint lists the choices.
        std::string hint = t.presence == "type" ? "write \"type\": 1 (fixed), 2 (movable) or 3 (pulley block)"
                                                : "write \"" + std::string(t.presence) + "\": 1";
        warn(path, std::string(t.presence) + " is 0 (its reset value), so this slot is empty; " + hint +
                       " to use it");
    }
}

// A single record is read as slot 0 and its path carries no index; the other tables go through
// for_each_slot.
void Reader::read_table(const TableInfo& t, const QJsonValue& v) {
    if (t.single) {
        read_record(t, 0, v, std::string(t.key));
        return;
    }
    // Marks the slots that hold something other than null, so gaps in a picture list can be found
    // after the walk.
    std::vector<bool> given(std::size_t(t.slotCount), false);
    const int count = for_each_slot(t.key, t.slotCount, v, [&](int slot, const QJsonValue& rv, const std::string& path) {
        given[std::size_t(slot)] = !rv.isNull();
        read_record(t, slot, rv, path);
    });
    // Tables without files may have gaps; the slots in between just keep their reset values. For
    // picture lists, keys "0" and "2" give a count of 3 and an error for slot 1.
    if (!t.hasFile) return;
    // The picture lists are stored as slots 0..n-1, each with its file.
    for (int slot = 0; slot < count; ++slot)
        if (!given[std::size_t(slot)])
            error(slot_path(t.key, slot), "missing: the " + std::string(t.what) +
                                              "s are stored as a list, so every slot up to the last one needs a "
                                              "record with its picture file");
    if (t.key == "stillPictures") sf_.files.stillCount = count;
    else sf_.files.movingCount = count;
}

// Takes a JSON string and hands back its GBK bytes; `out` changes on success alone.
bool Reader::read_text(const QJsonValue& v, const std::string& path, std::string& out) {
    if (!v.isString()) {
        error(path, "expected a string, found " + describe(v));
        return false;
    }
    const std::string text = utf8(v.toString());
    // An escaped NUL in the JSON arrives here as a real character. It would cut the text short
    // without a word, hence the error.
    if (text.find('\0') != std::string::npos) {
        error(path, "contains a NUL character, which ends a stored text");
        return false;
    }
    std::string bad;
    auto g = gbk::from_utf8(text, &bad);
    if (!g) {
        error(path, "\"" + shown_name(text) + "\" cannot be written in GBK (the character \"" + bad + "\")");
        return false;
    }
    // Measured after the conversion because the limit is in GBK bytes: a Chinese character
    // commonly takes three bytes in UTF-8 but two in GBK, so the length in the file says little.
    if (g->size() > kMaxTextBytes) {
        error(path, "is " + num(static_cast<long long>(g->size())) + " bytes in GBK; a text holds at most " +
                        num(static_cast<long long>(kMaxTextBytes)));
        return false;
    }
    out = *g;
    return true;
}

// Annotations do not use a RecordLayout: their numbers are reached through the member pointers in
// kAnnotationFields, while the font name and the lines are texts and go through read_text.
void Reader::read_annotation(int slot, const QJsonValue& v, const std::string& path) {
    if (v.isNull()) return;
    if (!v.isObject()) {
        error(path, "expected an object (an annotation), found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    // The slot was already checked against kAnnotationSlots by for_each_slot.
    ZhuShiRecord& a = sf_.scene.zhu_shi[std::size_t(slot)];
    std::vector<std::string> names;
    for (const auto& f : kAnnotationFields) names.emplace_back(f.name);
    names.emplace_back("fontName");
    names.emplace_back("lines");
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        const std::string fp = path + "." + shown_name(key);
        if (key == "comment") continue;
        if (key == "fontName") {
            read_text(it.value(), fp, a.fontName);
            continue;
        }
        if (key == "lines") {
            // The given lines replace those in the record and are not appended to them.
            a.lines.clear();
            if (it.value().isString()) {
                // One string with line breaks is taken line by line.
                const QStringList parts = it.value().toString().split('\n');
                for (int i = 0; i < int(parts.size()); ++i) {
                    std::string line;
                    // A refused line is left out and the next ones move up, but the number in the
                    // message is still its position in the file.
                    if (read_text(QJsonValue(parts[i]), fp + "[" + num(i) + "]", line)) a.lines.push_back(line);
                }
            } else if (it.value().isArray()) {
                const QJsonArray lines = it.value().toArray();
                for (int i = 0; i < int(lines.size()); ++i) {
                    std::string line;
                    if (read_text(lines[i], fp + "[" + num(i) + "]", line)) a.lines.push_back(line);
                }
            } else {
                error(fp, "expected an array of strings, found " + describe(it.value()));
            }
            continue;
        }
        const AnnotationField* f = nullptr;
        for (const auto& af : kAnnotationFields)
            if (af.name == key) f = &af;
        if (!f) {
            error(fp, "unknown field" + suggestion(key, names));
            continue;
        }
        std::int32_t x;
        // The record member is a 32-bit integer even for byte fields, so the 0..255 limit has to
        // be enforced here and not by the type.
        const long long lo = f->byte ? 0 : std::numeric_limits<std::int32_t>::min();
        const long long hi = f->byte ? 255 : f->color ? 0xFFFFFFFFLL : std::numeric_limits<std::int32_t>::max();
        if (read_int(it.value(), fp, f->color, lo, hi, x)) a.*(f->member) = x;
    }
    // As with tables, an explicit "used": 0 is taken as meant and brings no warning.
    if (!o.contains("used") && a.used == 0 && !o.isEmpty())
        warn(path, "used is 0 (its reset value), so this annotation is not drawn; write \"used\": 1 to show it");
}

void Reader::read_annotations(const QJsonValue& v) {
    const int count = for_each_slot("annotations", kAnnotationSlots, v,
                                    [&](int slot, const QJsonValue& rv, const std::string& path) {
                                        read_annotation(slot, rv, path);
                                    });
    // Highest slot given plus one, so null slots before it are counted.
    sf_.files.annotationCount = count;
}

// Each constant is a float member of the scene, found by name in kConstants. Constants the file
// does not mention keep their values.
void Reader::read_constants(const QJsonValue& v) {
    if (!v.isObject()) {
        error("constants", "expected an object, found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    std::vector<std::string> names;
    for (const auto& c : kConstants) names.emplace_back(c.name);
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        if (key == "comment") continue;
        const ConstantInfo* c = nullptr;
        for (const auto& ci : kConstants)
            if (ci.name == key) c = &ci;
        if (!c) {
            error("constants." + shown_name(key), "unknown constant" + suggestion(key, names));
            continue;
        }
        float x;
        if (read_float(it.value(), "constants." + key, x)) sf_.scene.*(c->member) = x;
    }
}

// "ShaoBeiPictures[1]" -> ("ShaoBeiPictures", 1); "ShiKuaiPicture" -> (.., -1).
bool split_picture_key(const std::string& key, std::string& table, int& index) {
    // Splits at the first bracket. A key without one is the name of a single picture, marked by
    // index -1.
    const auto open = key.find('[');
    if (open == std::string::npos) {
        table = key;
        index = -1;
        return true;
    }
    // Needs a closing bracket at the end and at least one character inside. For "T[1]" open is 1
    // and the size 4, so 3 > 3 is false and it passes; "T[]" gives 3 > 2 and is refused.
    if (key.back() != ']' || open + 2 > key.size() - 1) return false;
    const std::string digits = key.substr(open + 1, key.size() - open - 2);
    // At most three digits, which std::stoi can convert without overflow.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    table = key.substr(0, open);
    index = std::stoi(digits);
    return true;
}

// Replaces pictures of the kit by name. The key must fit the shape of its entry in kKitPictures:
// no index where count is 0, and an index from 0 to count - 1 otherwise.
void Reader::read_pictures(const QJsonValue& v) {
    if (!v.isObject()) {
        error("pictures", "expected an object of picture names and files, found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    std::vector<std::string> names;
    // Picture arrays appear in hints with "[0]", so the suggested name is one that can be written
    // as it stands.
    for (const auto& k : kKitPictures) names.emplace_back(k.count ? std::string(k.table) + "[0]" : std::string(k.table));
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        const std::string path = "pictures." + shown_name(key);
        if (key == "comment") continue;
        std::string table;
        int index = -1;
        const KitPictureInfo* info = nullptr;
        // A key whose index cannot be read leaves `info` null and ends up as an unknown picture
        // too.
        if (split_picture_key(key, table, index))
            for (const auto& k : kKitPictures)
                if (k.table == table) info = &k;
        if (!info) {
            error(path, "unknown picture" + suggestion(key, names));
            continue;
        }
        if (info->count == 0 && index != -1) {
            error(path, std::string(info->table) + " is a single picture: write \"" + std::string(info->table) + "\"");
            continue;
        }
        if (info->count > 0 && index < 0) {
            error(path, "name one of the pictures: \"" + table + "[0]\" .. \"" + table + "[" +
                            num(info->count - 1) + "]\"");
            continue;
        }
        if (info->count > 0 && index >= info->count) {
            error(path, "slot out of range: " + table + " has " + num(info->count) + " pictures ([0]..[" +
                            num(info->count - 1) + "])");
            continue;
        }
        if (table == "FaMaPictures" && index == 2) {
            error(path, "FaMaPictures[2] is loaded from the same block as FaMaPictures[3]; replace "
                        "\"FaMaPictures[3]\" to change both");
            continue;
        }
        std::vector<std::uint8_t> bmp;
        // Stored after a successful load alone, so no empty entry is made for a picture that
        // failed.
        if (load_picture(it.value(), path, bmp)) sf_.pictures[key] = std::move(bmp);
    }
}

// Gets the raw bytes for pictures and sounds alike; whether they are a usable file is up to the
// caller's converter. `shown` is set before a successful return, so the caller can name the source
// in its own messages.
bool Reader::load_file(const QJsonValue& v, const std::string& path, const FileKind& kind, QByteArray& bytes,
                       std::string& shown) {
    if (!v.isString()) {
        error(path, std::string("expected a ") + kind.what + " file name (" + kind.formats +
                        ", relative to the scene file), found " + describe(v));
        return false;
    }
    const QString s = v.toString();
    if (s.startsWith("data:")) {
        // `comma` is where the marker starts, and the marker is 8 characters long. In
        // "data:image/bmp;base64,Qk0=" it is 14, so the payload starts at 22. The media type in
        // the URI is not compared with the expected one.
        const auto comma = s.indexOf(";base64,");
        if (comma < 0) {
            error(path, std::string("a data: URI must be base64 (data:") + kind.mime + ";base64,...)");
            return false;
        }
        // Without the abort option Qt skips characters that are not base64 and would return
        // damaged bytes as if all were well.
        auto decoded = QByteArray::fromBase64Encoding(s.mid(comma + 8).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            error(path, "the data: URI holds no valid base64");
            return false;
        }
        bytes = *decoded;
        shown = "the data: URI";
    } else {
        // QDir::filePath joins a relative name to the folder and returns an absolute name
        // unchanged.
        const QString file = QDir(QString::fromStdString(baseDir_)).filePath(s);
        shown = "\"" + shown_name(utf8(s)) + "\"";
        QFileInfo fi(file);
        // A folder of that name is reported as not found as well.
        if (!fi.exists() || !fi.isFile()) {
            error(path, std::string(kind.what) + " file " + shown + " not found (names are relative to the scene file)");
            return false;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            error(path, std::string("cannot read ") + kind.what + " file " + shown);
            return false;
        }
        bytes = f.readAll();
        // Lists the files read from disk; a data: URI adds nothing here.
        sf_.sourceFiles.push_back(file.toStdString());
    }
    return true;
}

// Loads a picture and converts it to BMP. `bmp` is replaced on success alone, so a failed load
// leaves what was there.
bool Reader::load_picture(const QJsonValue& v, const std::string& path, std::vector<std::uint8_t>& bmp) {
    QByteArray bytes;
    std::string shown;
    if (!load_file(v, path, {"picture", "BMP or PNG", "image/bmp"}, bytes, shown)) return false;
    PictureFile pic;
    std::string problem;
    // The span merely views `bytes`, which therefore has to stay alive and unchanged during the
    // call.
    if (!picture_to_bmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())),
                        pic, problem)) {
        error(path, shown + ": " + problem);
        return false;
    }
    bmp = std::move(pic.bmp);
    return true;
}

// Sounds are WAV files; what the player would not play is converted to
// what it plays, and a file that cannot be is an error.
void Reader::read_sounds(const QJsonValue& v) {
    if (!v.isObject()) {
        error("sounds", "expected an object of sound names and files, found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    std::vector<std::string> names;
    for (const auto& k : kKitSounds) names.emplace_back(k.name);
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        const std::string path = "sounds." + shown_name(key);
        if (key == "comment") continue;
        // `names` serves both as the test for a known sound and as the source of hints.
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            error(path, "unknown sound" + suggestion(key, names));
            continue;
        }
        QByteArray bytes;
        std::string shown;
        if (!load_file(it.value(), path, {"sound", "WAV", "audio/wav"}, bytes, shown)) continue;
        std::vector<std::uint8_t> wav;
        std::string problem;
        if (!sound_to_wav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())),
                          wav, problem)) {
            error(path, "sound " + key + " will not play: " + shown + ": " + problem);
            continue;
        }
        sf_.sounds[key] = std::move(wav);
    }
}

// The size is set as a pair: if either side is bad, sf_.size stays as it was.
void Reader::read_size(const QJsonValue& v) {
    if (!v.isArray() || v.toArray().size() != 2) {
        error("size", "expected [width, height], found " +
                          (v.isArray() ? "an array of " + num(v.toArray().size()) : describe(v)));
        return;
    }
    const QJsonArray a = v.toArray();
    std::int32_t w = 0, h = 0;
    // Both sides are read before the results are combined; joining the calls with && would hide
    // the second error behind the first.
    const bool okW = read_int(a[0], "size[0]", false, 1, kMaxSceneSide, w);
    const bool okH = read_int(a[1], "size[1]", false, 1, kMaxSceneSide, h);
    if (okW && okH) sf_.size = SceneSize{w, h};
}

// Sends each top-level key to its reader. `names` feeds the hint for unknown keys and combines the
// fixed keys with the table names.
void Reader::read_top(const QJsonObject& top) {
    std::vector<std::string> names;
    for (auto k : kTopKeys) names.emplace_back(k);
    for (const auto& t : kTables) names.emplace_back(t.key);
    // The counts start from zero, so a file without these keys has none of the three; the readers
    // raise them when the key is present.
    sf_.files.annotationCount = 0;
    sf_.files.stillCount = 0;
    sf_.files.movingCount = 0;
    for (auto it = top.begin(); it != top.end(); ++it) {
        const std::string key = utf8(it.key());
        const QJsonValue v = it.value();
        if (key == "comment") continue;
        if (key == "header") {
            // The header must be shorter than its array so that a closing NUL remains. The
            // character test also refuses bytes of 0x80 and above, whether char is signed or not.
            const std::string h = v.isString() ? utf8(v.toString()) : std::string();
            if (!v.isString())
                error(key, "expected a string, found " + describe(v));
            else if (h.size() >= sf_.files.header.size() ||
                     !std::all_of(h.begin(), h.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
                error(key, "expected a printable ASCII text of at most 99 characters");
            else {
                // parse_scene has already put the default header here; without the clearing, its
                // tail would show behind a shorter text.
                sf_.files.header.fill(0);
                std::memcpy(sf_.files.header.data(), h.data(), h.size());
            }
        } else if (key == "size") {
            read_size(v);
        } else if (key == "derived") {
            // Any other value is an error and leaves derivedStored unchanged.
            if (v.isString() && (v.toString() == "fill" || v.toString() == "stored"))
                sf_.derivedStored = v.toString() == "stored";
            else
                error(key, "expected \"fill\" or \"stored\", found " + describe(v));
        } else if (key == "gridOn" || key == "dynamicMode") {
            std::int32_t x;
            if (read_int(v, key, false, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max(), x))
                (key == "gridOn" ? sf_.scene.gridOn : sf_.scene.dynamicMode) = x;
        } else if (key == "constants") {
            read_constants(v);
        } else if (key == "annotations") {
            read_annotations(v);
        } else if (key == "pictures") {
            read_pictures(v);
        } else if (key == "sounds") {
            read_sounds(v);
        } else if (const TableInfo* t = find_table(key)) {
            // Tables are looked up after the fixed keys, so a table sharing a name with one of
            // those would not be reached.
            read_table(*t, v);
        } else {
            error(shown_name(key), "unknown key" + suggestion(key, names));
        }
    }
}

// The size of a scene file that is too large; `size` 0 where it is not
// known (a pipe read up to one byte past the limit).
std::string too_large(std::uint64_t size, std::uint64_t limit = kMaxSceneFileBytes) {
    // Whole megabytes are shown as such: 67108864 gives "64 MB", while a limit of 1500000 gives
    // "1500000 bytes".
    const std::string most = limit % (1u << 20) == 0 ? num(static_cast<long long>(limit >> 20)) + " MB"
                                                     : num(static_cast<long long>(limit)) + " bytes";
    return "the scene file is " + (size ? num(static_cast<long long>(size)) + " bytes, larger" : std::string("larger")) +
           " than the " + most + " a scene file may be";
}

}  // namespace

// Puts the default header in first, so a file without "header" still has one. An early return
// leaves `out` with nothing but that header written by this function.
Diagnostics parse_scene(std::string_view json, const std::string& baseDir, SceneFile& out) {
    Diagnostics d;
    std::memset(out.files.header.data(), 0, out.files.header.size());
    std::memcpy(out.files.header.data(), kHeaderText.data(), kHeaderText.size());
    // This limit is fixed: a larger maxBytes given to load_scene_file does not let a bigger scene
    // through here.
    if (json.size() > kMaxSceneFileBytes) {
        d.errors.push_back("(top): " + too_large(json.size()));
        return d;
    }
    QJsonParseError pe{};
    const QByteArray bytes(json.data(), qsizetype(json.size()));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError) {
        int line = 1, column = 1;
        // Turns Qt's byte offset into a line and a column, both counted from 1. Bytes of the form
        // 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte letter moves the
        // column by one.
        for (int i = 0; i < pe.offset && i < int(bytes.size()); ++i) {
            if (bytes[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        d.errors.push_back("line " + num(line) + ", column " + num(column) + ": " + utf8(pe.errorString()));
        return d;
    }
    if (!doc.isObject()) {
        d.errors.push_back("(top): a scene file is one JSON object { ... }");
        return d;
    }
    // Works on the text itself because a QJsonObject no longer shows that a key was given twice.
    // Its errors do not stop the reader, so both sets of messages come out together.
    check_json_text(json, d);
    Reader(out, d, baseDir).read_top(doc.object());
    return d;
}

// A scene refused here for its size or a read failure leaves `out` untouched, as nothing is
// written to it before parse_scene.
Diagnostics load_scene_file(const std::string& path, SceneFile& out, std::uint64_t maxBytes) {
    QFile f(QString::fromStdString(path));
    auto refuse = [&](const std::string& why) {
        Diagnostics d;
        d.errors.push_back(path + ": " + why);
        return d;
    };
    // Refused before it is read: a file's size is known beforehand; a pipe
    // or a device is read no further than one piece past the limit.
    const QFileInfo info(f);
    // Works for regular files alone; pipes and devices have no size to trust beforehand and are
    // caught by the test in the loop.
    if (info.isFile() && std::uint64_t(info.size()) > maxBytes)
        return refuse(too_large(std::uint64_t(info.size()), maxBytes));
    if (!f.open(QIODevice::ReadOnly)) return refuse("cannot read the scene file");
    QByteArray bytes;
    char piece[1 << 16];
    // read gives 0 at the end and -1 on failure, and both end the loop; f.error() below tells them
    // apart. With pieces of 65536 bytes, at most that much is held beyond maxBytes.
    for (qint64 n; (n = f.read(piece, sizeof piece)) > 0;) {
        bytes.append(piece, qsizetype(n));
        // Size 0 stands for unknown: reading stops here, so the full length was not learned.
        if (std::uint64_t(bytes.size()) > maxBytes) return refuse(too_large(0, maxBytes));
    }
    if (f.error() != QFileDevice::NoError) return refuse("cannot read the scene file");
    // Picture and sound names are resolved from the scene file's own folder, not from the current
    // directory.
    Diagnostics d = parse_scene(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                QFileInfo(f).absolutePath().toStdString(), out);
    // With errors present some fields hold reset values in place of what the file meant, and
    // filling in or checking those would add misleading messages.
    if (d.ok()) complete_scene(out, d);
    return d;
}
