/*
 * Builds the Markdown reference page for scene files as one string, mostly from the descriptor
 * tables and the default scene, so that names, types and defaults follow the code.
 * scene_reference_markdown writes the sections in page order and hands each record layout to
 * field_rows. That function sorts the fields with set_by and formats their defaults with
 * value_text, which reads raw record bytes through the offsets in the layout. Everything is
 * appended to the same string, so the order of the calls is the order of the page.
 */
#include "scene_json/scene_file_internal.h"

#include <algorithm>
#include <vector>

using namespace scene_file_internal;

// ---------------------------------------------------------------------------
// The reference page.

namespace {

// A field with more than one element gets its count as a suffix, so three floats read
// "float32[3]". A Record field must have its nested layout set, because its type name is taken
// from there.
std::string type_name(const FieldInfo& f) {
    std::string t;
    switch (f.type) {
        case FieldType::Int32: t = f.color ? "colour" : "int32"; break;
        case FieldType::Float32: t = "float32"; break;
        case FieldType::Byte: t = "byte"; break;
        case FieldType::Record: t = std::string(f.nested->typeName); break;
        case FieldType::NameSlot: t = "—"; break;
    }
    if (f.count > 1) t += "[" + num(f.count) + "]";
    return t;
}

std::string scalar_text(const FieldInfo& f, const std::uint8_t* at) {
    switch (f.type) {
        case FieldType::Int32: {
            std::string s = f.color ? format_color(get_i32(at, 0)) : num(get_i32(at, 0));
            // format_color returns JSON text with its quotes when the value fits six hex digits.
            // The table cell wants it bare, so the nine characters of a quoted "#RRGGBB" are cut
            // to the seven inside; a plain number passes unchanged.
            if (!s.empty() && s.front() == '"') s = s.substr(1, s.size() - 2);
            return s;
        }
        case FieldType::Float32: return format_float(get_f32(at, 0));
        case FieldType::Byte: return num(*at);
        default: return "";
    }
}

// `base` is the start of a whole record and f.offset leads to the field. Records and name slots
// are answered before any bytes are read, so scalar_text gets only the scalar types. The count
// must be at least 1, since items[0] is read without a test.
std::string value_text(const FieldInfo& f, const std::uint8_t* base) {
    if (f.type == FieldType::Record) return "see " + std::string(f.nested->typeName);
    if (f.type == FieldType::NameSlot) return "0";
    const std::size_t es = field_element_size(f);
    std::vector<std::string> items;
    for (int i = 0; i < f.count; ++i) items.push_back(scalar_text(f, base + f.offset + std::size_t(i) * es));
    if (f.count == 1) return items[0];
    // Compares the formatted texts: 0, 0, 0 becomes "all 0", while 0, 0, 5 is listed in full.
    if (std::all_of(items.begin(), items.end(), [&](const std::string& s) { return s == items[0]; }))
        return "all " + items[0];
    std::string s;
    for (const auto& it : items) s += (s.empty() ? "" : ", ") + it;
    return s;
}

// Who gives a field its value: the teacher, the model on every tick (and
// pack, for the fields it fills in when a scene leaves them out), or nobody.
enum class SetBy { You, Recomputed, Filled, Reserved };

// One row marks one field as computed by the model. `table` is compared with the table's key in
// the scene file, not with its tableName, and `field` with the name in the descriptor.
struct Recomputed {
    std::string_view table;
    std::string_view field;
    bool filled;  // pack fills it in when the scene leaves it out
};
// This list is matched by text alone. A field that is renamed in its descriptor but not here falls
// through to the other tests in set_by and would be shown as set by the teacher.
constexpr Recomputed kRecomputed[] = {
    {"beakers", "liquidVolume", true},  {"beakers", "level", true},         {"beakers", "bubbleStage", false},
    {"beakers", "bubblesOn", false},    {"beakers", "smallBubbles", false}, {"beakers", "heatInput", false},
    {"cylinders", "liquidVolume", true}, {"cylinders", "level", true},      {"cups", "liquidVolume", true},
    {"cups", "level", true},            {"thermometers", "reading", false}, {"balloons", "rise", false},
    {"springScales", "reading", true},  {"springScales", "startReading", true}, {"springScales", "oscTime", true},
    {"gauges", "levelDiff", true},
    {"pulleyBlocks", "loadForce", true}, {"pulleyBlocks", "pullForce", true}, {"balance", "leftPanDy", true},
    {"balance", "rightPanDy", true},    {"balance", "beamAngle", true},     {"balance", "swingGoal", true},
    {"balance", "targetAngle", true},   {"balance", "swingStep", false},    {"lever", "beamAngle", true},
    {"lever", "swingGoal", true},       {"lever", "targetAngle", true},     {"lever", "swingStep", false},
    {"barometer", "columnCm", true},    {"stopwatch", "elapsedMs", false},  {"stopwatch", "startClock", false},
    {"chart", "startClock", false},     {"chart", "nowClock", false},
};

// The list is asked first, so a listed field keeps its mark whatever its name or meaning says. The
// nested records come with an empty table name, which matches no row, so their fields are either
// the teacher's or reserved.
SetBy set_by(std::string_view table, const FieldInfo& f) {
    for (const auto& r : kRecomputed)
        if (r.table == table && r.field == f.name) return r.filled ? SetBy::Filled : SetBy::Recomputed;
    // The wording of the meaning counts here: a field is put among the reserved ones because its
    // description contains "stored, not used", so rewording a description can move its row on the
    // page.
    const std::string_view m = f.meaning;
    if (f.name.rfind("reserved", 0) == 0 || f.name == "spare" || m.find("stored, not used") != std::string_view::npos ||
        f.type == FieldType::NameSlot)
        return SetBy::Reserved;
    return SetBy::You;
}

const char* set_by_text(SetBy b) {
    switch (b) {
        case SetBy::You: return "you";
        case SetBy::Recomputed: return "recomputed";
        case SetBy::Filled: return "recomputed, filled in";
        case SetBy::Reserved: return "reserved";
    }
    return "";
}

// The fields a teacher sets come first, then the recomputed ones, then the
// reserved ones, each group in stored order.
void field_rows(const RecordLayout& layout, const std::vector<const std::uint8_t*>& defaults, std::string_view presence,
                std::string& out, std::string_view table = {}) {
    out += "| field | set by | type | default | meaning |\n|---|---|---|---|---|\n";
    // One pass over the layout for each group keeps the stored order inside the group. Each of the
    // four SetBy values has to be in the list below, or the fields of the missing group would drop
    // off the page.
    std::vector<const FieldInfo*> order;
    for (SetBy group : {SetBy::You, SetBy::Filled, SetBy::Recomputed, SetBy::Reserved})
        for (const auto& f : layout.fields) {
            const SetBy b = set_by(table, f);
            if (b == group) order.push_back(&f);
        }
    for (const FieldInfo* fp : order) {
        const FieldInfo& f = *fp;
        const std::string who = set_by_text(set_by(table, f));
        // One text for each default record passed in: a table gives one per slot, a nested record
        // just one.
        std::vector<std::string> perSlot;
        for (const auto* d : defaults) perSlot.push_back(value_text(f, d));
        std::string def = perSlot.empty() ? "0" : perSlot[0];
        // Slots that agree share a single value; otherwise each is listed, so 10, 10, 20 gives "by
        // slot: 10, 10, 20". With no records the test is false before perSlot[0] is touched, and
        // the default stays "0".
        if (std::any_of(perSlot.begin(), perSlot.end(), [&](const std::string& s) { return s != perSlot[0]; })) {
            def = "by slot: ";
            for (std::size_t i = 0; i < perSlot.size(); ++i) def += (i ? ", " : "") + perSlot[i];
        }
        std::string meaning(f.meaning);
        // Ties the presence field to the slot. The nested records pass an empty name, as they have
        // no such field to point out.
        if (f.name == presence) meaning += "; the slot is in use when this is not 0";
        // A name slot takes up room in the record but is skipped by the writer, so its row has the
        // name in brackets and no type or default.
        if (f.type == FieldType::NameSlot)
            out += "| (`" + std::string(f.name) + "`) | " + who + " | — | — | " + meaning +
                   "; not written in scene files |\n";
        else
            out += "| `" + std::string(f.name) + "` | " + who + " | " + type_name(f) + " | " + def + " | " + meaning +
                   " |\n";
    }
}

}  // namespace

std::string scene_reference_markdown() {
    const Scene& def = default_scene();
    std::string out;
    out += "### Top-level keys\n\n| key | type | default | meaning |\n|---|---|---|---|\n";
    out += "| `header` | string | \"" + std::string(kHeaderText) +
           "\" | identification text in the document's 100-byte header (printable ASCII, at most 99 characters) |\n";
    // The upper limit comes from kMaxSceneSide, so the page follows the limit when it changes.
    out += "| `size` | [width, height] | | the canvas size in pixels the experiment was made for, each side " +
           num(1) + ".." + num(kMaxSceneSide) +
           "; `labkit render` and the hosts that size their canvas take it, the player shows full screen. Without "
           "it a host fits its canvas to the objects |\n";
    out += "| `derived` | string | \"fill\" | \"fill\": a pack fills in the recomputed fields the file leaves out "
           "(those marked \"filled in\" below); \"stored\": every field is packed as written (what `labkit dump` "
           "writes) |\n";
    out += "| `gridOn` | int32 | " + num(def.gridOn) + " | 1 = draw the grid |\n";
    out += "| `dynamicMode` | int32 | " + num(def.dynamicMode) +
           " | 1 dynamic (the simulation runs), 0 static |\n";
    out += "| `constants` | object | | the four physical constants below |\n";
    for (const auto& t : kTables) {
        // The last slot is one less than the count: 102 slots would read "slots 0..101".
        std::string shape = t.single ? "object" : "slots 0.." + num(t.slotCount - 1);
        out += "| `" + std::string(t.key) + "` | " + shape + " | | " +
               (t.single ? "the " + std::string(t.what) : std::string(t.what) + " records") + ", below |\n";
    }
    out += "| `annotations` | slots 0..101 | | texts on the scene, below |\n";
    out += "| `pictures` | object | | replacements for the picture kit's pictures, below |\n";
    out += "| `sounds` | object | | replacements for the sound kit's sounds, below |\n";
    out += "| `comment` | any | | ignored (also allowed inside any record) |\n\n";

    out += "### constants\n\n| key | type | default | meaning |\n|---|---|---|---|\n";
    // c.member is a pointer to a member of Scene, so the default is read from the default scene
    // itself and not repeated in the descriptor.
    for (const auto& c : kConstants)
        out += "| `" + std::string(c.name) + "` | float32 | " + format_float(def.*(c.member)) + " | " +
               std::string(c.meaning) + " |\n";
    out += "\n";

    for (const auto& t : kTables) {
        out += "### " + std::string(t.key) + "\n\n";
        out += std::string(t.meaning) + " Table `" + std::string(t.tableName) + "`, " +
               (t.single ? std::string("one record") : num(t.slotCount) + " slots") + " of `" +
               std::string(t.layout->typeName) + "` (" + num(static_cast<long long>(t.layout->size)) + " bytes).\n\n";
        // These point into the default scene and copy nothing; field_rows reads them at once. Each
        // slot is passed, because the defaults may differ from slot to slot.
        std::vector<const std::uint8_t*> defaults;
        for (int i = 0; i < t.slotCount; ++i) defaults.push_back(static_cast<const std::uint8_t*>(record_of(t, def, i)));
        field_rows(*t.layout, defaults, t.presence, out, t.key);
        // This row has no table head of its own. It must follow field_rows directly, before the
        // blank line, to belong to the same Markdown table.
        if (t.hasFile)
            out += "| `file` | you | string | (required) | the picture: a BMP or PNG file relative to the scene file, or a "
                   "data: URI |\n";
        out += "\n";
    }

    out += "### annotations\n\nTexts drawn over the scene, 102 slots (0..99 are drawn). Texts are UTF-8 in the scene "
           "file and stored as GBK (at most 1024 bytes each).\n\n";
    out += "| field | set by | type | default | meaning |\n|---|---|---|---|---|\n";
    // Annotations have their own descriptors with member pointers and no byte layout, so
    // field_rows cannot serve them. Their defaults are fixed texts here, in step with the writer,
    // which leaves out a member that is 0.
    for (const auto& f : kAnnotationFields)
        out += "| `" + std::string(f.name) + "` | you | " + (f.color ? "colour" : f.byte ? "byte" : "int32") + " | " +
               (f.color ? "#000000" : "0") + " | " + std::string(f.meaning) + " |\n";
    out += "| `fontName` | you | string | \"\" | font face name (\"宋体\", \"Arial\", ...) |\n";
    out += "| `lines` | you | array of strings | [] | the lines, top to bottom (one string with line breaks also works) "
           "|\n\n";

    // The defaults shown for a liquid are those of the first beaker slot in the default scene.
    const std::vector<const std::uint8_t*> liquid{reinterpret_cast<const std::uint8_t*>(&def.ShaoBei[0].liquid)};
    out += "### LiquidProps\n\nThe liquid of a beaker, cup or cylinder (`liquid`); the default is water.\n\n";
    field_rows(kLiquidLayout, liquid, "", out);
    out += "\n";
    // Value-initialised records supply the defaults for these three types, so the page shows what
    // a newly made entry holds.
    const PanEntry pan{};
    const HookSlot hook{};
    const RopePoint rope{};
    out += "### PanEntry\n\nAn entry of a balance pan's list (`leftPan`, `rightPan`).\n\n";
    field_rows(kPanEntryLayout, {reinterpret_cast<const std::uint8_t*>(&pan)}, "", out);
    out += "\n### HookSlot\n\nA hook position of the lever (`hooks`).\n\n";
    field_rows(kHookSlotLayout, {reinterpret_cast<const std::uint8_t*>(&hook)}, "", out);
    out += "\n### RopePoint\n\nA point of a pulley block's rope path (`ropePath`).\n\n";
    field_rows(kRopePointLayout, {reinterpret_cast<const std::uint8_t*>(&rope)}, "", out);

    out += "\n### pictures\n\nEach key names a picture of the picture kit; the value is a BMP or PNG file (relative "
           "to the scene file) or a data: URI. White is see-through unless noted.\n\n";
    out += "| name | pictures |\n|---|---|\n";
    // A count of 0 means a single picture and prints the bare name; a count of 4 adds "[0..3]".
    for (const auto& k : kKitPictures)
        out += "| `" + std::string(k.table) + (k.count ? "[0.." + num(k.count - 1) + "]" : std::string()) + "` | " +
               std::string(k.meaning) + " |\n";

    out += "\n### sounds\n\nEach key names a sound of the sound kit; the value is a WAV file (relative to the scene "
           "file) or a data: URI. A sound is packed only when the scene loads the apparatus in brackets, as its pictures "
           "are.\n\n";
    out += "| name | plays when |\n|---|---|\n";
    for (const auto& k : kKitSounds) out += "| `" + std::string(k.name) + "` | " + std::string(k.meaning) + " |\n";
    return out;
}
