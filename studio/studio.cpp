/*
 * Holds one scene file and lets it be edited, checked, exported and tried out. The scene in file_
 * is the master copy; the view is a real player form started from a payload built out of it, and
 * form() makes it again when viewStale_ is set. Edits run between edit_begin() and edit_end(),
 * which compare the scene's JSON and keep the earlier text as one undo step. A mouse edit spans
 * press(), drag_to() and release(). Play works on the form's own scene through play(), tick(),
 * pupil_mouse() and stop(), so file_ is not changed by it.
 */
#include "studio/studio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <unistd.h>

#include "app/tform1.h"
#include "document/kinds.h"
#include "document/payload.h"
#include "document/scene_size.h"
#include "document/vessels.h"
#include "heat/heating.h"
#include "heat/iron_stand.h"
#include "heat/thermometer.h"
#include "interaction/drag.h"
#include "interaction/drop.h"
#include "interaction/hit_test.h"
#include "interaction/hook_rules.h"
#include "interaction/selection.h"
#include "interaction/windows.h"
#include "platform/seeded_random.h"
#include "scene_json/encodings.h"
#include "scene_json/scene_checks.h"
#include "scene_json/gbk.h"
#include "scene_json/json_value.h"
#include "scene_json/scene_file_internal.h"
#include "scene_json/scene_payload.h"
#include "scene_json/web_page.h"

using namespace scene_file_internal;

namespace {

// The order here is the order in which objects() lists the scene and in which links are searched.
// Apart from annotations, which are kept outside the field tables, each key must name a table:
// objects() uses the result of find_table() without a null test.
constexpr PaletteEntry kPalette[] = {
    {"beakers", "beaker", kind::Beaker},
    {"cylinders", "measuring cylinder", kind::Cylinder},
    {"cups", "overflow cup", kind::Cup},
    {"lamps", "alcohol lamp", kind::Lamp},
    {"ironStands", "iron stand", kind::IronStand},
    {"flasks", "flask", kind::Flask},
    {"thermometers", "thermometer", kind::Thermometer},
    {"balloons", "hot-air balloon", kind::Balloon},
    {"stones", "stone block", kind::StoneBlock},
    {"woodBlocks", "wood block", kind::WoodBlock},
    {"springScales", "spring scale", kind::SpringScale},
    {"hookWeights", "hook weight", kind::HookWeight},
    {"gauges", "liquid-pressure gauge", kind::Gauge},
    {"pulleyBlocks", "pulley", kind::PulleyBlock},
    {"rulers", "ruler", kind::Ruler},
    {"balance", "balance", kind::Balance},
    {"weightBox", "weight box", kind::WeightBox},
    {"weights", "weight", kind::Weight},
    {"lever", "lever", kind::Lever},
    {"submarine", "submarine", kind::SubmarineTank},
    {"barometer", "barometer", kind::Barometer},
    {"stopwatch", "stopwatch", kind::Stopwatch},
    {"chart", "temperature chart", kind::Chart},
    {"stillPictures", "still picture", kind::StillPicture},
    {"movingPictures", "moving picture", kind::MovingPicture},
    {"annotations", "text", kind::Annotation},
};

// A handle of an apparatus is edited as the apparatus.
int owner_code(int code) {
    // release() also relies on this mapping: a code that maps to itself is an apparatus and gets
    // dropped, while one that maps elsewhere is a handle and stays where it was let go.
    switch (code) {
        case kind::StandRing:
        case kind::StandClamp: return kind::IronStand;
        case kind::GaugeProbe: return kind::Gauge;
        case kind::RopeEnd: return kind::PulleyBlock;
        case kind::Rider:
        case kind::Nut: return kind::Balance;
        case kind::Submarine: return kind::SubmarineTank;
        default: return code;
    }
}

const PaletteEntry* palette_of(int code) {
    // The code goes through owner_code() first, so a stand's ring finds the iron stand's entry. A
    // code without an entry gives null.
    for (const auto& p : kPalette)
        if (p.code == owner_code(code)) return &p;
    return nullptr;
}

const PaletteEntry* palette_of(std::string_view key) {
    for (const auto& p : kPalette)
        if (p.key == key) return &p;
    return nullptr;
}

void* record_ptr(const TableInfo& t, Scene& s, int slot) { return t.record(s, slot); }

bool in_use(const TableInfo& t, const Scene& s, int slot) { return presence_of(t, s, slot) != 0; }

// The player's tables are scanned from slot 0 to the first slot not in use,
// so a table is kept without holes.
int used_count(const TableInfo& t, const Scene& s) {
    // Counts the leading run of used slots, which is also the index of the first free one. With
    // presence 1, 1, 0, 1 the answer is 2, and the record in slot 3 is not seen.
    int n = 0;
    while (n < t.slotCount && in_use(t, s, n)) ++n;
    return n;
}

int used_annotations(const Scene& s) {
    int n = 0;
    while (n < kAnnotationSlots && s.zhu_shi[std::size_t(n)].used != 0) ++n;
    return n;
}

// Every (kind, index) link of the scene, found from the field tables: a
// field "fooKind" followed by "fooIndex", or a nested record of "kind" and
// "index" (pan entries, lever hooks).
template <class Fn>
void for_each_link_in(const RecordLayout& layout, std::uint8_t* base, Fn& fn) {
    // Walks the fields of one record whose bytes start at base. fn gets references into that
    // record, so it can rewrite a link as well as read it.
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldInfo& f = layout.fields[i];
        // Nested records are searched element by element, each one nested->size bytes after the
        // last, so that links inside arrays are found too.
        if (f.type == FieldType::Record && f.nested) {
            for (int e = 0; e < f.count; ++e)
                for_each_link_in(*f.nested, base + f.offset + std::size_t(e) * f.nested->size, fn);
            continue;
        }
        if (f.type != FieldType::Int32 || f.count != 1 || i + 1 >= layout.fields.size()) continue;
        const FieldInfo& g = layout.fields[i + 1];
        const std::string_view n = f.name, m = g.name;
        // "Index" is one letter longer than "Kind", hence the size test. For example "hungKind" (8
        // letters) pairs with "hungIndex" (9) because both start with "hung". A field name that
        // breaks this pattern, or an index not placed right after its kind, is not treated as a
        // link.
        const bool pair = (n == "kind" && m == "index") ||
                          (n.size() > 4 && n.substr(n.size() - 4) == "Kind" && m.size() == n.size() + 1 &&
                           m.substr(0, n.size() - 4) == n.substr(0, n.size() - 4) &&
                           m.substr(m.size() - 5) == "Index");
        if (!pair || g.type != FieldType::Int32 || g.count != 1) continue;
        // Both fields are checked to be single 32-bit integers before the bytes are read as such.
        auto* k = reinterpret_cast<std::int32_t*>(base + f.offset);
        auto* x = reinterpret_cast<std::int32_t*>(base + g.offset);
        fn(*k, *x);
    }
}

template <class Fn>
void for_each_link(Scene& s, Fn fn) {
    // Goes through every slot, used or not, unlike for_each_scene_link(), which stays within the
    // slots in use.
    for (const TableInfo& t : scene_tables())
        for (int slot = 0; slot < t.slotCount; ++slot)
            for_each_link_in(*t.layout, static_cast<std::uint8_t*>(record_ptr(t, s, slot)), fn);
}

// The kind codes by which links name a table's records.
bool links_name(int linkKind, int code) {
    if (linkKind == code) return true;
    return false;
}

// "#RRGGBB" as the teacher types it (the writer's text without its quotes).
std::string colour_text(std::int32_t v) {
    // Quotes are removed only when the writer put them there, so a colour written as a bare number
    // passes unchanged.
    std::string t = format_color(v);
    if (t.size() > 1 && t.front() == '"') t = t.substr(1, t.size() - 2);
    return t;
}

// Text of a field value as the scene file writes it.
std::string value_text(const FieldInfo& f, const std::uint8_t* at) {
    // Records and name slots have no text of their own and give an empty string; add_fields()
    // deals with them before or instead of calling this.
    switch (f.type) {
        case FieldType::Int32: return f.color ? colour_text(get_i32(at, 0)) : num(get_i32(at, 0));
        case FieldType::Float32: {
            // Not-a-number and the infinities are the reader's strings.
            std::string t = format_float(get_f32(at, 0));
            if (t.size() > 1 && t.front() == '"') t = t.substr(1, t.size() - 2);
            return t;
        }
        case FieldType::Byte: return num(*at);
        default: return "";
    }
}

std::string type_name(const FieldInfo& f) {
    if (f.color) return "colour";
    switch (f.type) {
        case FieldType::Int32: return "int";
        case FieldType::Float32: return "float";
        case FieldType::Byte: return "byte";
        default: return "record";
    }
}

void add_fields(const RecordLayout& layout, const std::uint8_t* at, const std::uint8_t* def, const std::string& prefix,
                std::vector<InspectorField>& out) {
    // Walks the record and its default side by side, so at and def must both point to data of this
    // layout. The names it makes are the ones set_field() accepts.
    for (const FieldInfo& f : layout.fields) {
        if (f.type == FieldType::NameSlot) continue;
        const std::string name = prefix + std::string(f.name);
        // A single nested record is flattened into dotted names: field "b" inside "a" is listed as
        // "a.b". set_field() splits the name at the dots again.
        if (f.type == FieldType::Record && f.nested && f.count == 1) {
            add_fields(*f.nested, at + f.offset, def + f.offset, name + ".", out);
            continue;
        }
        InspectorField field;
        field.name = name;
        field.meaning = std::string(f.meaning);
        // What the model sets again on its first tick is no starting value.
        field.recomputed = f.meaning.find("recomputed") != std::string_view::npos ||
                           f.meaning.find("set by") != std::string_view::npos;
        // These flags are read out of the wording of the field's description, so rewording a
        // description can change how the field is shown. "not used" counts only when the text does
        // not also say "used for".
        field.unused = f.meaning.find("not used") != std::string_view::npos &&
                       f.meaning.find("used for") == std::string_view::npos;
        if (f.count == 1) {
            field.type = type_name(f);
            field.value = value_text(f, at + f.offset);
            field.defaultValue = value_text(f, def + f.offset);
        } else {
            // An array is shown as one line with its elements joined by commas, such as "0, 0, 1".
            // An array of records gets the type "records" and no value.
            field.type = "array";
            const std::size_t step = field_element_size(f);
            for (int e = 0; e < f.count; ++e) {
                if (f.type == FieldType::Record) break;
                field.value += (e ? ", " : "") + value_text(f, at + f.offset + std::size_t(e) * step);
                field.defaultValue += (e ? ", " : "") + value_text(f, def + f.offset + std::size_t(e) * step);
            }
            if (f.type == FieldType::Record) field.type = "records";
        }
        out.push_back(std::move(field));
    }
}

// The teacher's text as a JSON value: a number, true, false or null as it
// is, anything else as a string (which the reader then refuses where a
// number belongs, with its own message).
std::string typed_value(std::string_view text, bool asText) {
    // Typing 12 gives the number 12, while 12a gives the string "12a". Text that is itself a
    // quoted string is quoted once more, so its quotes are kept as characters. With asText set,
    // even 12 becomes a string, as a font name or a line of text needs.
    if (!asText) {
        json::Value v;
        json::ParseError e;
        if (json::parse(text, v, e) && (v.is_number() || v.is_bool() || v.is_null())) return std::string(text);
    }
    return json_quote(text);
}

}  // namespace

// The span points at a constant table that lasts as long as the program, so callers may keep it.
std::span<const PaletteEntry> studio_palette() { return kPalette; }

// Accepts the code of a handle too and returns its owner's table. The result is null for
// annotations and for codes without a palette entry, so callers must test it.
const TableInfo* studio_table(int code) {
    const PaletteEntry* p = palette_of(code);
    return p && p->code != kind::Annotation ? find_table(p->key) : nullptr;
}

// ---------------------------------------------------------------------------
// The view: the player's window logic started from the scene's payload.

namespace {

// Stands in for the machine under the player form. Messages are collected instead of shown, sounds
// are dropped, and time stands still until tick() moves it on, so a run depends on the number of
// ticks and not on the real clock.
class StudioPlatform : public Platform {
public:
    explicit StudioPlatform(std::vector<std::string>& messages) : messages_(messages) {}
    void message(std::string_view text) override { messages_.emplace_back(text); }
    void message_ok_cancel(std::string_view text, std::string_view) override { messages_.emplace_back(text); }
    void play_sound(const std::string&) override {}
    std::int32_t clock_ms() override { return now; }
    int random(int n) override { return rng_.next(n); }
    // Start-up takes a moment in the player; each tick one timer period.
    std::int32_t now = 100;

private:
    // Refers to the Studio's viewMessages_, which outlives each view and is emptied at every
    // restart.
    std::vector<std::string>& messages_;
    // Each new view starts from the same seed, so two runs with the same input draw the same
    // numbers.
    SeededRandom rng_{1};
};

// Requests that would open a menu or dialog, or end the program, do nothing, so a scene being
// played cannot close the studio.
class StudioHost : public WindowHost {
public:
    void popup_menu(int, int, int) override {}
    void show_submarine_dialog() override {}
    void exit_process(int) override {}
    void close_window() override {}
};

std::string private_dir() {
    // An unset or empty TMPDIR falls back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/labstudio-XXXXXX";
    // mkdtemp() writes the chosen name over the six X characters, so it needs a writable buffer
    // with its own terminating zero. An empty string is returned when the directory cannot be
    // made.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

}  // namespace

// Everything one run of the player needs, with its directory and file on disk. The form is
// declared after the platform and host it refers to, so it is destroyed before them.
struct Studio::View {
    explicit View(std::vector<std::string>& messages) : platform(messages) {}
    // The file goes first, because rmdir() removes only an empty directory. An empty dir means the
    // directory has been handed on to a newer view and must stay.
    ~View() {
        if (!exe.empty()) std::remove(exe.c_str());
        if (!dir.empty()) ::rmdir(dir.c_str());
    }
    StudioPlatform platform;
    StudioHost host;
    std::unique_ptr<TForm1> form;
    std::string dir;
    std::string exe;
};

// Starting with an empty scene means file_ holds a usable scene from the outset. The view is not
// built yet; the first call that needs form() does that.
Studio::Studio(SceneFileAccess& access) : access_(access) { new_scene(1024, 700); }

Studio::~Studio() = default;

void Studio::restart_view() {
    viewMessages_.clear();
    auto view = std::make_unique<View>(viewMessages_);
    // The directory passes from the old view to the new one. Clearing the old view's dir keeps its
    // destructor from removing it.
    view->dir = view_ ? view_->dir : private_dir();
    if (view_) view_->dir.clear();
    // The old view must go before the new file is written: both use the same path, and the old
    // destructor deletes whatever is there.
    view_.reset();
    view->exe = view->dir + "/player";
    const std::vector<std::uint8_t> bytes = bare_payload();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the form starts.
    std::ofstream(view->exe, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    view->form = std::make_unique<TForm1>(view->platform, view->host);
    TForm1& f = *view->form;
    // The form gets its path before the start-up calls, which follow in the order create, resize,
    // show.
    f.exePath = view->exe;
    f.FormCreate();
    f.FormResize(width_, height_);
    f.FormShow();
    // The view is stored only once it has started. Should an exception leave early, view_ is empty
    // and the next form() tries again.
    view_ = std::move(view);
    viewStale_ = false;
}

// The reference holds only until the next rebuild. An edit marks the view stale, so a reference
// taken before the edit must not be used after another call to form().
TForm1& Studio::form() {
    if (viewStale_ || !view_) restart_view();
    return *view_->form;
}

// Asking for the picture after an edit restarts the player form, so this call can be costly and is
// not const.
const Bitmap& Studio::canvas() { return form().canvas; }

// ---------------------------------------------------------------------------
// Files.

// A scene just made or read: nothing selected, no history, stopped, the
// view to be made again, and this the scene as saved.
void Studio::opened() {
    selection_.clear();
    undo_.clear();
    redo_.clear();
    playing_ = false;
    viewStale_ = true;
    savedJson_ = save_json();
}

bool Studio::new_scene(int width, int height) {
    // A refused size leaves the open scene and its history as they were.
    if (width < 1 || height < 1 || width > kMaxSceneSide || height > kMaxSceneSide) return false;
    file_ = SceneFile{};
    file_.scene = default_scene();
    // The header is cleared before the text is copied in, so the bytes after the text are zero.
    file_.files.header.fill(0);
    std::memcpy(file_.files.header.data(), kHeaderText.data(), kHeaderText.size());
    file_.size = SceneSize{width, height};
    width_ = width;
    height_ = height;
    opened();
    return true;
}

bool Studio::open_json(std::string_view text, std::vector<std::string>& messages) {
    // The text is read into a separate scene, which replaces file_ only when there are no errors.
    // The messages list errors first, then warnings, and warnings are passed on after a successful
    // read too.
    SceneFile sf;
    const Diagnostics d = read_scene_text(text, access_, sf);
    messages = d.errors;
    messages.insert(messages.end(), d.warnings.begin(), d.warnings.end());
    if (!d.ok()) return false;
    file_ = std::move(sf);
    // A scene file need not declare its size; without one the view takes the same 1024 by 700 as
    // the scene made at start-up.
    width_ = file_.size ? file_.size->width : 1024;
    height_ = file_.size ? file_.size->height : 700;
    opened();
    return true;
}

bool Studio::open_experiment(std::span<const std::uint8_t> bytes, std::vector<std::string>& messages) {
    messages.clear();
    // Declared outside the branch because bytes is pointed at it below and is still read after the
    // branch ends.
    std::vector<std::uint8_t> fromPage;
    // A web page is first reduced to the payload inside it. From there on, a page and a packed
    // player take the same way through read_experiment(), JSON and open_json().
    if (looks_like_web_page(bytes)) {
        std::string problem;
        auto payload = web_page_payload(bytes, problem);
        if (!payload) {
            messages = {problem};
            return false;
        }
        fromPage = std::move(*payload);
        bytes = fromPage;
    }
    SceneFile sf;
    const ReadExperiment r = read_experiment(bytes, sf);
    // An experiment that is not recognised or is cut short is refused before the open scene is
    // touched, with the verdict put ahead of the reader's own messages.
    if (!r.packed || !r.complete) {
        messages = r.messages;
        messages.insert(messages.begin(), r.packed ? "the experiment's document is cut short"
                                                   : "neither an experiment page nor a packed player");
        return false;
    }
    // As `labkit dump` gives it: the scene file of the experiment.
    const bool opened = open_json(scene_to_json(sf), messages);
    // open_json() overwrites messages, so what read_experiment() reported is put in front only
    // afterwards.
    messages.insert(messages.begin(), r.messages.begin(), r.messages.end());
    return opened;
}

std::string Studio::save_json() const { return scene_to_json(file_); }

// Both the view and an exported page are fed from this, so what is tried in the studio is the same
// payload that goes into the page.
std::vector<std::uint8_t> Studio::bare_payload() const {
    const ScenePayload payload = scene_payload(file_, &kitPictures_);
    return build_payload({}, payload.document, payload.blocks);
}

std::optional<std::vector<std::uint8_t>> Studio::export_page(std::span<const std::uint8_t> playerPage,
                                                             std::string& problem) const {
    return fill_web_page(playerPage, bare_payload(), problem);
}

// ---------------------------------------------------------------------------
// Edits: each is a snapshot of the scene JSON before it.

void Studio::edit_begin() { before_ = save_json(); }

void Studio::edit_end() {
    // The held object and the pressed button are marks of the mouse at work. They are cleared
    // before the comparison, so they cannot by themselves make an edit look like a change.
    file_.scene.selKind = kind::None;
    file_.scene.mouseDown = 0;
    viewStale_ = true;
    // An edit that leaves the JSON as it was, such as a click without movement, adds no undo step
    // and keeps the redo list. Only a real change discards the redo steps.
    if (save_json() == before_) return;
    undo_.push_back(std::move(before_));
    redo_.clear();
}

void Studio::restore(const std::string& json) {
    // A snapshot goes through the same reader as an opened file and replaces the scene only if it
    // reads without errors. The selection is dropped because its slots may not exist in the
    // restored scene.
    SceneFile sf;
    const Diagnostics d = read_scene_text(json, access_, sf);
    if (!d.ok()) return;
    file_ = std::move(sf);
    selection_.clear();
    viewStale_ = true;
}

bool Studio::undo() {
    if (undo_.empty() || playing_) return false;
    // The present state goes to the redo list before the older one comes back. After the states A,
    // B, C the undo list is A, B; one undo shows B, leaves A to undo and C to redo.
    redo_.push_back(save_json());
    const std::string json = std::move(undo_.back());
    undo_.pop_back();
    restore(json);
    return true;
}

bool Studio::redo() {
    if (redo_.empty() || playing_) return false;
    undo_.push_back(save_json());
    const std::string json = std::move(redo_.back());
    redo_.pop_back();
    restore(json);
    return true;
}

// ---------------------------------------------------------------------------
// Objects.

namespace {

// The record's own (x, y), where it has them: whole pixels, or floats for
// the kinds that move by fractions.
struct Anchor {
    // The pointers lead straight into a record of the scene, so an Anchor lasts no longer than
    // that record and must be fetched again after slots are shifted.
    std::uint8_t* x = nullptr;
    std::uint8_t* y = nullptr;
    bool real = false;
    int get_x() const { return real ? to_px(get_f32(x, 0)) : get_i32(x, 0); }
    int get_y() const { return real ? to_px(get_f32(y, 0)) : get_i32(y, 0); }
    void set(int px, int py) const {
        if (real) {
            const float fx = float(px), fy = float(py);
            std::memcpy(x, &fx, 4);
            std::memcpy(y, &fy, 4);
        } else {
            std::memcpy(x, &px, 4);
            std::memcpy(y, &py, 4);
        }
    }
    // Unlike set(), this keeps the fraction of a float position: 10.5 moved by 20 is 30.5. For
    // whole-pixel records the step itself is cut to an integer.
    void move(float dx, float dy) const {
        if (real) {
            const float fx = get_f32(x, 0) + dx, fy = get_f32(y, 0) + dy;
            std::memcpy(x, &fx, 4);
            std::memcpy(y, &fy, 4);
        } else {
            set(get_i32(x, 0) + int(dx), get_i32(y, 0) + int(dy));
        }
    }
};

bool anchor_of(const TableInfo& t, Scene& s, int slot, Anchor& a) {
    // Succeeds only when the layout has single fields x and y of the same type, integer or float.
    // On false, a is left untouched, so callers must test the result.
    const FieldInfo* fx = find_field(*t.layout, "x");
    const FieldInfo* fy = find_field(*t.layout, "y");
    if (!fx || !fy || fx->type != fy->type || fx->count != 1 || fy->count != 1) return false;
    if (fx->type != FieldType::Int32 && fx->type != FieldType::Float32) return false;
    auto* base = static_cast<std::uint8_t*>(record_ptr(t, s, slot));
    a = Anchor{base + fx->offset, base + fy->offset, fx->type == FieldType::Float32};
    return true;
}

}  // namespace

StudioObject Studio::hit(int x, int y) {
    // Tells which object lies under a point, never a handle. A chart button counts as the chart,
    // any other button as the stopwatch, and a handle as its apparatus. The empty object means
    // that nothing was hit. The picture sizes come from form(), so the call may rebuild the view.
    const Hit h = hit_test_left(file_.scene, form().assets, x, y);
    if (h.button == SceneButton::ChartStart || h.button == SceneButton::ChartStop ||
        h.button == SceneButton::ChartClear)
        return {kind::Chart, 0};
    if (h.button != SceneButton::None) return {kind::Stopwatch, 0};
    if (h.code == kind::None) return {};
    return {owner_code(h.code), std::max(h.slot, 0)};
}

std::vector<StudioObject> Studio::objects() const {
    std::vector<StudioObject> out;
    for (const auto& p : kPalette) {
        // Annotations have no field table, so they are counted by their own function.
        if (p.code == kind::Annotation) {
            for (int i = 0; i < used_annotations(file_.scene); ++i) out.push_back({p.code, i});
            continue;
        }
        const TableInfo* t = find_table(p.key);
        // The six weights are the balance's, in use or not with it.
        if (p.code == kind::Weight && file_.scene.TianPing.used != 1) continue;
        for (int i = 0; i < used_count(*t, file_.scene); ++i) out.push_back({p.code, i});
    }
    return out;
}

Rect Studio::bounds(const StudioObject& o) {
    const Scene& s = file_.scene;
    const auto i = std::size_t(o.slot);
    // Fractional edges are rounded outwards so that the box covers the whole object: 10.2 to 20.1
    // becomes 10 to 21.
    auto win = [](const OpenWindow& w) {
        return Rect{int(std::floor(w.x1)), int(std::floor(w.y1)), int(std::ceil(w.x2)), int(std::ceil(w.y2))};
    };
    auto rf = [](const RectF& r) {
        return Rect{int(std::floor(r.left)), int(std::floor(r.top)), int(std::ceil(r.right)), int(std::ceil(r.bottom))};
    };
    switch (o.code) {
        case kind::Beaker: return win(beaker_window(s.ShaoBei[i]));
        case kind::Cylinder: return win(cylinder_window(s.LiangTong[i]));
        case kind::Cup: return win(vessel_window(s.JiaoBei[i].x, s.JiaoBei[i].y, vessel::cup.picture));
        case kind::Lamp: return ::bounds(s.JiuJingDeng[i]);
        case kind::IronStand: return ::bounds(s.TieJiaTai[i]);
        case kind::Flask: return ::bounds(s.ShaoPing[i]);
        case kind::Thermometer: return ::bounds(s.WenDuJi[i]);
        case kind::Balloon: return rf(::bounds(s.ReQiQiu[i]));
        case kind::StoneBlock: return rf(::bounds(s.ShiKuai[i]));
        case kind::SpringScale: return ::bounds(s.TanHuangCheng[i]);
        case kind::HookWeight: return ::bounds(s.GouMa[i]);
        case kind::Gauge: return ::bounds(s.LianTongQi[i]);
        case kind::PulleyBlock: {
            const OpenWindow w = pulley_window(s.HuaLunZu[i]);
            // A pulley window of no more than one pixel in height is no use as a box; such a
            // pulley is measured by the search further down.
            if (w.y2 > w.y1 + 1) return win(w);
            break;
        }
        case kind::Ruler: return ::bounds(s.ZhiChi[i]);
        case kind::SubmarineTank: return ::bounds(s.QianShuiTing);
        case kind::Barometer: return ::bounds(s.QiYaJi);
        case kind::Stopwatch: return ::bounds(s.Ting_Biao);
        case kind::Chart: return ::bounds(s.wen_du_card);
        case kind::WeightBox: return win(weight_box_window(s.FaMaHe.x, s.FaMaHe.y, true));
        case kind::Annotation: return ::bounds(s.zhu_shi[i]);
        // The pictures' boxes as the hit test centres them.
        case kind::WoodBlock: {
            const PicSize z = wood_picture_size(form().assets, o.slot);
            return win(centred_box(s.MuKuai[i].x, s.MuKuai[i].y, z.w, z.h));
        }
        case kind::StillPicture: {
            const PicSize z = still_picture_size(form().assets, o.slot);
            return win(centred_box(s.pic_obj[i].x, s.pic_obj[i].y, z.w, z.h));
        }
        case kind::MovingPicture: {
            const PicSize z = moving_picture_size(form().assets, o.slot);
            return win(centred_box(s.moving_obj[i].x, s.moving_obj[i].y, z.w, z.h));
        }
        default: break;
    }
    // The rest (the balance, its weights, the lever) by their grasp
    // windows, found as the player's hit test finds them: the box around
    // the points near the object's anchor that grasp it.
    int ax = width_ / 2, ay = height_ / 2;
    if (const TableInfo* t = studio_table(o.code)) {
        Anchor a;
        // The cast only serves anchor_of(), which takes a scene that can be changed. The anchor is
        // read here and not written.
        if (anchor_of(*t, const_cast<Scene&>(s), o.slot, a)) {
            ax = a.get_x();
            ay = a.get_y();
        }
    }
    Rect box{0, 0, 0, 0};
    bool any = false;
    // 321 points on each axis make about 103,000 hit tests for one object, so this path is slow.
    // The step of 2 means an edge may be found a pixel short.
    constexpr int kReach = 320, kStep = 2;
    for (int y = ay - kReach; y <= ay + kReach; y += kStep)
        for (int x = ax - kReach; x <= ax + kReach; x += kStep)
            if (hit(x, y) == o) {
                // The first point found starts the box; otherwise the zero rectangle would stretch
                // it to the scene's corner. Right and bottom lie one past the last point.
                if (!any) box = Rect{x, y, x + 1, y + 1};
                box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                any = true;
            }
    // What no point grasps is framed around its anchor, so that a rubber
    // band still finds it.
    if (!any) box = Rect{ax - 10, ay - 10, ax + 10, ay + 10};
    return box;
}

std::vector<StudioObject> Studio::objects_in(Rect r) {
    std::vector<StudioObject> out;
    for (const StudioObject& o : objects()) {
        const Rect b = bounds(o);
        // An object counts as soon as it overlaps the rectangle. Boxes that merely share an edge
        // do not: one starting at x = 100 is outside a rectangle whose right side is 100.
        if (b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom) out.push_back(o);
    }
    return out;
}

namespace {

// The object a link names: its kind code (a block on a pan names the balance).
StudioObject linked(int code, int index) {
    if (code == kind::OnPan) return {kind::Balance, 0};
    // A code that no palette entry covers yields the empty object, which for_each_scene_link()
    // skips.
    if (!palette_of(code)) return {};
    // In a table with a single record the stored index is ignored and slot 0 is used.
    return {owner_code(code), studio_table(code) && studio_table(code)->single ? 0 : index};
}

template <class Fn>
void for_each_scene_link(const Scene& scene, Fn fn) {
    // The walker below hands out changeable references, hence the cast. The callback receives only
    // copies of the two objects, so the scene is not altered through it.
    Scene& s = const_cast<Scene&>(scene);
    for (const auto& p : kPalette) {
        const TableInfo* t = p.code == kind::Annotation ? nullptr : find_table(p.key);
        if (!t) continue;
        for (int slot = 0; slot < (t->single ? 1 : used_count(*t, s)); ++slot) {
            // A single record is visited once, and only if it is in use.
            if (t->single && !in_use(*t, s, 0)) continue;
            auto each = [&](std::int32_t& k, std::int32_t& index) {
                const StudioObject to = linked(k, index);
                if (to.code != 0) fn(StudioObject{p.code, slot}, to);
            };
            for_each_link_in(*t->layout, static_cast<std::uint8_t*>(record_ptr(*t, s, slot)), each);
        }
    }
}

}  // namespace

std::vector<std::pair<StudioObject, StudioObject>> Studio::links_of_selection() const {
    std::vector<std::pair<StudioObject, StudioObject>> out;
    auto mine = [&](const StudioObject& o) { return std::find(selection_.begin(), selection_.end(), o) != selection_.end(); };
    for_each_scene_link(file_.scene, [&](const StudioObject& from, const StudioObject& to) {
        if (!(mine(from) || mine(to))) return;
        // Two objects may each name the other. Such a pair is reported once, in the direction met
        // first.
        const bool known = std::any_of(out.begin(), out.end(), [&](const auto& l) {
            return (l.first == from && l.second == to) || (l.first == to && l.second == from);
        });
        if (!known) out.emplace_back(from, to);
    });
    return out;
}

StudioObject Studio::snap_target() {
    if (!grasped_) return {};
    const Scene& s = file_.scene;
    // Taken from the scene's own selection and not from selection_, since a handle may be held
    // while its apparatus is the one selected.
    const StudioObject held{owner_code(s.selKind), std::max(selected_slot(s), 0)};
    // A held handle has no target, because release() does not drop handles.
    if (held.code != s.selKind) return {};
    // The release tried on a copy: what it links the object to, or the
    // beaker or stand it snaps to.
    const SceneFile keep = file_;
    const std::vector<StudioObject> keepSelection = selection_;
    // drop() sets this only when it snaps to a beaker or stand, so what an earlier drop left must
    // be cleared first.
    snapped_ = {};
    file_.scene.mouseDown = 0;
    drop(held);
    StudioObject target = snapped_;
    for_each_scene_link(file_.scene, [&](const StudioObject& from, const StudioObject& to) {
        // The snap found by drop() takes precedence. Without one, the first link to or from the
        // held object decides, in palette order.
        if (target.code == 0 && from == held) target = to;
        if (target.code == 0 && to == held) target = from;
    });
    // Putting the copy back also restores the held object and the pressed button, which drop() had
    // cleared, so the drag can go on.
    file_ = keep;
    selection_ = keepSelection;
    return target;
}

StudioObject Studio::place_target(std::string_view key, int x, int y) {
    // Refused during a drag because place() calls edit_begin() and would overwrite the snapshot
    // that press() took.
    if (playing_ || grasped_) return {};
    // The place tried and taken back: the scene, the selection and the
    // history stay as they were.
    const SceneFile keepFile = file_;
    const std::vector<StudioObject> keepSelection = selection_;
    // place() adds an undo step and empties the redo list, so both lists are kept as well as the
    // scene.
    const std::vector<std::string> keepUndo = undo_, keepRedo = redo_;
    snapped_ = {};
    std::string message;
    StudioObject target;
    if (place(key, x, y, message) && !selection_.empty()) {
        const StudioObject placed = selection_.front();
        target = snapped_;
        for_each_scene_link(file_.scene, [&](const StudioObject& from, const StudioObject& to) {
            if (target.code == 0 && from == placed) target = to;
            if (target.code == 0 && to == placed) target = from;
        });
    }
    file_ = keepFile;
    selection_ = keepSelection;
    undo_ = keepUndo;
    redo_ = keepRedo;
    // The trial may have had a view built from the scene with the extra object in it, so it must
    // be made again.
    viewStale_ = true;
    return target;
}

void Studio::select(const std::vector<StudioObject>& objects) {
    // Empty objects and repeats are left out and the order is kept. A repeat would matter: nudge()
    // would move the object twice.
    selection_.clear();
    for (const StudioObject& o : objects)
        if (o.code != 0 && std::find(selection_.begin(), selection_.end(), o) == selection_.end())
            selection_.push_back(o);
}

// ---------------------------------------------------------------------------
// Placing and moving, by the player's rules.

namespace {

// The nearest point within `reach` pixels of (x, y) (straight-line
// distance, the first such in reading order on a tie) where `holds` is true.
template <class Holds>
bool nearest(int& x, int& y, int reach, Holds holds) {
    // A negative best means nothing has been found yet. The search covers a square of 2 * reach +
    // 1 points a side, 121 by 121 for a reach of 60, and x and y change only on success.
    long best = -1;
    int bx = x, by = y;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const long d = long(dx) * dx + long(dy) * dy;
            // The distance is compared before holds is called, which saves the costlier test for
            // points that would not win. The strict comparison keeps the first point on a tie.
            if ((best < 0 || d < best) && holds(x + dx, y + dy)) {
                best = d;
                bx = x + dx;
                by = y + dy;
            }
        }
    if (best < 0) return false;
    x = bx;
    y = by;
    return true;
}

constexpr int kSnapReach = 60;

// Moves r to the nearest place within reach where the test `window(beaker)`
// makes holds, for the first of the scene's beakers that has one; that
// beaker's slot, or -1 when none does and r stays.
template <class R, class Window>
int snap_to_a_beaker(const Scene& s, R& r, Window window) {
    // Beakers are tried in slot order and the first with a fitting place wins, even if a later one
    // is nearer. An object already in a fitting place has distance 0 and does not move.
    for (int b = 0; b < kScanSlots && s.ShaoBei[std::size_t(b)].state != 0; ++b) {
        int x = r.x, y = r.y;
        if (nearest(x, y, kSnapReach, window(s.ShaoBei[std::size_t(b)]))) {
            r.x = x;
            r.y = y;
            return b;
        }
    }
    return -1;
}

}  // namespace

void Studio::drop(const StudioObject& o) {
    // Settles an object where it was let go. The snaps come first, since the player's own rules
    // then see the corrected position. Callers wrap this in an edit; it takes no snapshot itself.
    Scene& s = file_.scene;
    const auto i = std::size_t(o.slot);
    // Where the model's own windows say it works: a lamp under a beaker
    // heats it, a thermometer's bulb in a beaker's liquid reads it.
    if (o.code == kind::Beaker) {
        // In a stand's ring: the bottom on the ring's plane, the part of the
        // bottom a flame reaches over the part of the ring that presses it.
        auto& b = s.ShaoBei[i];
        for (int k = 0; k < kScanSlots && s.TieJiaTai[std::size_t(k)].state != 0; ++k) {
            const TieJiaTaiRecord& st = s.TieJiaTai[std::size_t(k)];
            if (st.ringShown != 1) continue;
            const int x = st.x + (kRingFlameRight - kRingFlameLeft) / 2 -
                          (vessel::beaker.lampLeft + vessel::beaker.lampRight) / 2;
            const int y = ring_plane(st) - vessel::beaker.bottom;
            // The reach is measured on each axis separately: 60 pixels off in both x and y still
            // snaps. Stands are tried in slot order and the first that fits ends the search.
            if (std::abs(b.x - x) <= kSnapReach && std::abs(b.y - y) <= kSnapReach) {
                b.x = x;
                b.y = y;
                snapped_ = {kind::IronStand, k};
                break;
            }
        }
    }
    if (o.code == kind::Lamp) {
        auto& lamp = s.JiuJingDeng[i];
        // The test tries each position on a copy of the lamp, so the lamp in the scene stays put
        // until nearest() has settled on a point.
        const int b = snap_to_a_beaker(s, lamp, [&](const ShaoBeiRecord& beaker) {
            return [&lamp, &beaker](int px, int py) {
                JiuJingDengRecord l = lamp;
                l.x = px;
                l.y = py;
                return beaker_over_lamp(beaker, l);
            };
        });
        if (b >= 0) snapped_ = {kind::Beaker, b};
    }
    if (o.code == kind::Thermometer) {
        const int b = snap_to_a_beaker(s, s.WenDuJi[i], [](const ShaoBeiRecord& beaker) {
            // An empty beaker is taken as holding a little liquid, so that
            // the bulb stands just above the bottom where poured liquid
            // reaches it first.
            ShaoBeiRecord wet = beaker;
            wet.liquidMass = std::max(wet.liquidMass, 2.0f);
            // The bulb lies kBulbBelow under the record's y, so that point is tested. The beaker
            // is captured by value because the local copy is gone by the time the test runs.
            return [wet](int px, int py) { return bulb_in(wet, px, py + kBulbBelow); };
        });
        if (b >= 0) snapped_ = {kind::Beaker, b};
    }
    // Then the player's own drop and hook rules, as at a button-up.
    s.selKind = o.code;
    s.selIndex = o.slot;
    if (o.code == kind::HookWeight)
        hang_hook_weight(s, o.slot);
    else
        drop_selection(s, form().assets);
    // Nothing is held after a drop. Whoever still needs the held code, as release() does, must
    // read it before calling drop().
    s.selKind = kind::None;
}

bool Studio::place(std::string_view key, int x, int y, std::string& message) {
    if (playing_) return false;
    // All refusals come before edit_begin(), so a refused placement sets message, changes nothing
    // and leaves no history.
    const PaletteEntry* p = palette_of(key);
    if (!p) {
        message = std::string(key) + ": no such table";
        return false;
    }
    Scene& s = file_.scene;
    if (p->code == kind::Annotation) {
        const int slot = used_annotations(s);
        if (slot >= kAnnotationScan) {
            message = "annotations: the scene holds " + num(kAnnotationScan) + " texts at most";
            return false;
        }
        edit_begin();
        ZhuShiRecord& a = s.zhu_shi[std::size_t(slot)];
        // Starting from the default record clears whatever an earlier text may have left in this
        // slot.
        a = default_scene().zhu_shi[std::size_t(slot)];
        a.used = 1;
        a.x = x;
        a.y = y;
        a.width = 120;
        a.height = 24;
        a.fontSize = 12;
        a.fontHeight = -16;
        a.charset = 134;
        a.fontName = "\xcb\xce\xcc\xe5";  // 宋体 in GBK
        a.lines = {"Text"};
        // The count is only ever raised here; delete_selection() lowers it.
        file_.files.annotationCount = std::max(file_.files.annotationCount, slot + 1);
        selection_ = {{p->code, slot}};
        edit_end();
        return true;
    }
    if (p->code == kind::Weight) {
        message = "weights: the six weights come with the weight box";
        return false;
    }
    const TableInfo* t = find_table(p->key);
    const int slot = t->single ? 0 : used_count(*t, s);
    // A table may have more slots than the player scans, and an object beyond the scanned ones
    // would not be shown, so the smaller number is the limit.
    const int limit = t->single ? 1 : std::min(t->slotCount, p->code == kind::Weight ? kWeights : kScanSlots);
    if ((t->single && in_use(*t, s, 0)) || slot >= limit) {
        message = std::string(t->key) + ": " +
                  (t->single ? "the scene has its one " + std::string(t->what) + " already"
                             : "the player shows " + num(limit) + " at most");
        return false;
    }
    if (t->hasFile) {
        message = std::string(t->key) + ": a picture is placed from its file (BMP)";
        return false;
    }
    edit_begin();
    auto* base = static_cast<std::uint8_t*>(record_ptr(*t, s, slot));
    // The whole record is taken from the default scene. Only then are presence and position set,
    // so the fields not set here have their default values.
    std::memcpy(base, record_of(*t, default_scene(), slot), t->layout->size);
    const FieldInfo* presence = find_field(*t->layout, t->presence);
    const std::int32_t one = 1;
    std::memcpy(base + presence->offset, &one, 4);
    if (Anchor a; anchor_of(*t, s, slot, a)) a.set(x, y);
    selection_ = {{p->code, slot}};
    // The drop belongs to the same edit, so one undo takes back both the object and whatever it
    // snapped or hooked to.
    drop({p->code, slot});
    edit_end();
    return true;
}

bool Studio::place_picture(std::string_view key, int x, int y, std::span<const std::uint8_t> file,
                           std::string& message) {
    if (playing_) return false;
    const TableInfo* t = find_table(key);
    if (!t || !t->hasFile) {
        message = std::string(key) + ": not a picture table";
        return false;
    }
    // The still and moving tables share this code and differ in limit, file list and counter, all
    // chosen by this flag.
    const bool still = t->key == "stillPictures";
    Scene& s = file_.scene;
    const int slot = used_count(*t, s);
    const int limit = still ? kStillScan : kMovingScan;
    if (slot >= limit) {
        message = std::string(t->key) + ": the player shows " + num(limit) + " at most";
        return false;
    }
    std::vector<std::uint8_t> bmp;
    std::string problem;
    // The file is converted before the edit begins, so a picture that cannot be used leaves the
    // scene as it was.
    if (!access_.picture_bmp(file, bmp, problem)) {
        message = std::string(t->key) + "[" + num(slot) + "].file: " + problem;
        return false;
    }
    edit_begin();
    auto* base = static_cast<std::uint8_t*>(record_ptr(*t, s, slot));
    std::memcpy(base, record_of(*t, default_scene(), slot), t->layout->size);
    const std::int32_t one = 1;
    std::memcpy(base + find_field(*t->layout, t->presence)->offset, &one, 4);
    if (Anchor a; anchor_of(*t, s, slot, a)) a.set(x, y);
    if (still)
        file_.files.stillFiles[std::size_t(slot)] = std::move(bmp);
    else
        file_.files.movingFiles[std::size_t(slot)] = std::move(bmp);
    // The picture bytes sit in a list beside the records under the same slot number, and this
    // count must reach past the last one in use.
    int& count = still ? file_.files.stillCount : file_.files.movingCount;
    count = std::max(count, slot + 1);
    selection_ = {{still ? kind::StillPicture : kind::MovingPicture, slot}};
    edit_end();
    return true;
}

bool Studio::press(int x, int y) {
    if (playing_) return false;
    Scene& s = file_.scene;
    // Calls the player's hit test directly and not hit(), because select_hit() needs the handle
    // itself and not its apparatus.
    const Hit h = hit_test_left(s, form().assets, x, y);
    if (h.code == kind::None) return false;
    // The edit opened here stays open during the drag and is closed by release(), so the whole
    // drag is one undo step.
    edit_begin();
    s.mouseDown = 1;
    // Cleared first, so that a code found after select_hit() proves that something was grasped.
    s.selKind = kind::None;
    select_hit(s, h, x, y);
    s.prevDragX = x;
    s.prevDragY = y;
    grasped_ = s.selKind != kind::None;
    if (grasped_) selection_ = {{owner_code(h.code), std::max(h.slot, 0)}};
    return grasped_;
}

void Studio::drag_to(int x, int y) {
    if (!grasped_) return;
    // No snapshot is taken for the single moves; only the view is marked stale, so the next
    // canvas() shows the new position.
    drag_selection(file_.scene, x, y);
    viewStale_ = true;
}

void Studio::release() {
    if (!grasped_) return;
    grasped_ = false;
    Scene& s = file_.scene;
    s.mouseDown = 0;
    // Code and slot are read now because drop() clears the held object.
    const int code = s.selKind;
    const int slot = selected_slot(s);
    // Handles keep where they were let go; the apparatus drops.
    if (code == owner_code(code)) drop({code, std::max(slot, 0)});
    edit_end();
}

void Studio::nudge(int dx, int dy) {
    if (playing_ || selection_.empty()) return;
    // One edit covers the whole selection, so a single undo brings all its objects back.
    edit_begin();
    Scene& s = file_.scene;
    for (const StudioObject& o : selection_) {
        // The player's drag by (dx, dy) from the object's own anchor, so that
        // what it carries moves with it.
        s.selKind = o.code;
        s.selIndex = o.slot;
        s.mouseDown = 1;
        // With no offset and the last pointer position on the anchor, the drag acts as if the
        // object were held exactly at its (x, y). For an anchor at (100, 50), a nudge by (5, 0)
        // drags to (105, 50).
        s.dragOffsetX = 0;
        s.dragOffsetY = 0;
        int ax = 0, ay = 0;
        if (o.code == kind::Annotation) {
            ax = s.zhu_shi[std::size_t(o.slot)].x;
            ay = s.zhu_shi[std::size_t(o.slot)].y;
        } else if (const TableInfo* t = studio_table(o.code)) {
            Anchor a;
            // An object without a position of its own cannot be nudged and is passed over;
            // edit_end() clears the mouse marks set above.
            if (!anchor_of(*t, s, o.slot, a)) continue;
            ax = a.get_x();
            ay = a.get_y();
        }
        s.prevDragX = ax;
        s.prevDragY = ay;
        drag_selection(s, ax + dx, ay + dy);
        s.mouseDown = 0;
        // Each nudged object is dropped as after a mouse drag, so it may snap or be hooked at the
        // new place.
        drop(o);
    }
    edit_end();
}

void Studio::delete_selection() {
    if (playing_ || selection_.empty()) return;
    edit_begin();
    Scene& s = file_.scene;
    // From the last slot down, so that the slots still to delete keep theirs.
    std::vector<StudioObject> order = selection_;
    // Objects are grouped by kind, with the highest slot first. Deleting slots 1 and 3 takes 3
    // first; taking 1 first would move the other down to 2, and the wrong record would go.
    std::sort(order.begin(), order.end(), [](const StudioObject& a, const StudioObject& b) {
        return a.code != b.code ? a.code < b.code : a.slot > b.slot;
    });
    for (const StudioObject& o : order) {
        // Done while the record and its links are still in place.
        if (o.code == kind::HookWeight) take_off_hook(s, o.slot);
        if (o.code == kind::Annotation) {
            const int n = used_annotations(s);
            // Later texts move down one slot and the last is set back to its default, so the run
            // of used slots has no hole.
            for (int k = o.slot; k + 1 < n; ++k) s.zhu_shi[std::size_t(k)] = s.zhu_shi[std::size_t(k + 1)];
            if (n > 0) s.zhu_shi[std::size_t(n - 1)] = default_scene().zhu_shi[std::size_t(n - 1)];
            file_.files.annotationCount = std::max(0, n - 1);
            continue;
        }
        const TableInfo* t = studio_table(o.code);
        if (!t) continue;
        // What names it lets go; what names a later slot follows it down.
        for_each_link(s, [&](std::int32_t& k, std::int32_t& index) {
            if (!links_name(k, o.code)) return;
            // When slot 1 is deleted, a link to 1 is cleared and a link to 3 becomes 2, because
            // that record moves down by one below.
            if (index == o.slot) {
                k = 0;
                index = 0;
            } else if (!t->single && index > o.slot) {
                --index;
            }
        });
        if (o.code == kind::Balance || o.code == kind::WeightBox || o.code == kind::Weight) {
            remove_pan_entries(s.TianPing.leftPan, o.code, o.slot);
            remove_pan_entries(s.TianPing.rightPan, o.code, o.slot);
        }
        const int n = t->single ? 1 : used_count(*t, s);
        const std::size_t size = t->layout->size;
        // Closes the gap by moving each later record down one slot; the freed last slot then gets
        // its default contents.
        for (int k = o.slot; k + 1 < n; ++k)
            std::memcpy(record_ptr(*t, s, k), record_ptr(*t, s, k + 1), size);
        std::memcpy(record_ptr(*t, s, n - 1), record_of(*t, default_scene(), n - 1), size);
        if (t->hasFile) {
            // The picture files are a list beside the records, in their order.
            const bool still = o.code == kind::StillPicture;
            auto shift = [&](auto& files) {
                for (int k = o.slot; k + 1 < n; ++k) files[std::size_t(k)] = std::move(files[std::size_t(k + 1)]);
                // The last list entry is emptied explicitly, as a vector that has been moved from
                // is not promised to be empty.
                files[std::size_t(n - 1)].clear();
            };
            if (still)
                shift(file_.files.stillFiles);
            else
                shift(file_.files.movingFiles);
            (still ? file_.files.stillCount : file_.files.movingCount) = n - 1;
        }
    }
    // The old slot numbers may now name other objects.
    selection_.clear();
    edit_end();
}

void Studio::duplicate_selection() {
    if (playing_ || selection_.empty()) return;
    edit_begin();
    Scene& s = file_.scene;
    std::vector<StudioObject> copies;
    for (const StudioObject& o : selection_) {
        if (o.code == kind::Annotation) {
            const int n = used_annotations(s);
            if (n >= kAnnotationScan) continue;
            s.zhu_shi[std::size_t(n)] = s.zhu_shi[std::size_t(o.slot)];
            s.zhu_shi[std::size_t(n)].x += 20;
            s.zhu_shi[std::size_t(n)].y += 20;
            file_.files.annotationCount = std::max(file_.files.annotationCount, n + 1);
            copies.push_back({o.code, n});
            continue;
        }
        const TableInfo* t = studio_table(o.code);
        // Single tables have no room for a second record, and pictures are not copied here. Such
        // objects are skipped, and the rest of the selection is still duplicated.
        if (!t || t->single || t->hasFile) continue;
        const int n = used_count(*t, s);
        const int limit = std::min(t->slotCount, o.code == kind::Weight ? kWeights : kScanSlots);
        if (n >= limit) continue;
        auto* base = static_cast<std::uint8_t*>(record_ptr(*t, s, n));
        // The copy takes the first free slot with all the bytes of the original, its links
        // included, so these have to be cleared before the copy is dropped.
        std::memcpy(base, record_ptr(*t, s, o.slot), t->layout->size);
        // A copy is linked to nothing until it is dropped.
        auto unlink = [](std::int32_t& k, std::int32_t& index) {
            k = 0;
            index = 0;
        };
        for_each_link_in(*t->layout, base, unlink);
        // move() and not set(), so a float position keeps its fraction.
        if (Anchor a; anchor_of(*t, s, n, a)) a.move(20, 20);
        copies.push_back({o.code, n});
        drop({o.code, n});
    }
    // The copies become the selection only after the loop, which is still reading the old one. If
    // nothing could be copied, the selection stays and edit_end() records no step.
    if (!copies.empty()) selection_ = copies;
    edit_end();
}

// ---------------------------------------------------------------------------
// The inspector.

std::vector<InspectorField> Studio::fields(const StudioObject& o) const {
    std::vector<InspectorField> out;
    const Scene& s = file_.scene;
    if (o.code == kind::Annotation) {
        const ZhuShiRecord& a = s.zhu_shi[std::size_t(o.slot)];
        const ZhuShiRecord& d = default_scene().zhu_shi[std::size_t(o.slot)];
        // Annotations are listed from a table of member pointers, because they have no record
        // layout for add_fields() to walk.
        for (const auto& f : kAnnotationFields) {
            InspectorField field;
            field.name = std::string(f.name);
            field.type = f.color ? "colour" : f.byte ? "byte" : "int";
            field.value = f.color ? colour_text(a.*(f.member)) : num(a.*(f.member));
            field.defaultValue = f.color ? colour_text(d.*(f.member)) : num(d.*(f.member));
            field.meaning = std::string(f.meaning);
            out.push_back(std::move(field));
        }
        // The texts are held in GBK. One that cannot be converted is shown as an empty string.
        auto utf8 = [](const std::string& g) { return gbk::to_utf8(g).value_or(std::string()); };
        std::string lines;
        // The lines are joined by newlines without one at the end, so two lines A and B give A,
        // newline, B.
        for (std::size_t k = 0; k < a.lines.size(); ++k) lines += (k ? "\n" : "") + utf8(a.lines[k]);
        out.push_back({"lines", "lines", lines, "", "the lines of the text", false});
        out.push_back({"fontName", "text", utf8(a.fontName), "", "the font, by name", false});
        return out;
    }
    const TableInfo* t = studio_table(o.code);
    if (!t) return out;
    // The empty prefix marks the top level; nested records add their own name and a dot.
    add_fields(*t->layout, static_cast<const std::uint8_t*>(record_of(*t, s, o.slot)),
               static_cast<const std::uint8_t*>(record_of(*t, default_scene(), o.slot)), "", out);
    return out;
}

bool Studio::set_field(const StudioObject& o, std::string_view name, std::string_view text, std::string& message) {
    if (playing_) return false;
    std::string key, slotPath;
    bool asText = false;
    if (o.code == kind::Annotation) {
        key = "annotations";
        // For these two fields the text stays text even when it looks like a number, so 2024 is
        // accepted as a line.
        asText = name == "lines" || name == "fontName";
    } else {
        const TableInfo* t = studio_table(o.code);
        if (!t) return false;
        key = std::string(t->key);
    }
    // One field as a scene file gives it, read by the scene file's reader
    // over a copy: its checks and its messages.
    std::string value = typed_value(text, asText);
    std::string field(name);
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        // Splits the dotted name into its parts. Without a further dot the length runs past the
        // end, and substr() then returns the rest.
        const auto dot = field.find('.', from);
        parts.push_back(field.substr(from, dot - from));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    std::string inner = value;
    // Built from the innermost part outwards: "a.b" with the value 5 becomes {"a": {"b": 5}}.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) inner = "{" + json_quote(*it) + ": " + inner + "}";
    const TableInfo* t = o.code == kind::Annotation ? nullptr : studio_table(o.code);
    // For field x of beaker 2 and the text 120 the document is {"beakers": {"2": {"x": 120}}}. A
    // table with a single record has no slot level: {"balance": {"x": 120}}.
    const std::string doc = t && t->single ? "{" + json_quote(key) + ": " + inner + "}"
                                           : "{" + json_quote(key) + ": {\"" + num(o.slot) + "\": " + inner + "}}";
    json::Value top;
    json::ParseError pe;
    if (!json::parse(doc, top, pe)) {
        message = pe.message;
        return false;
    }
    // The reader changes a copy, so a refused value leaves the scene and its history alone.
    SceneFile copy = file_;
    Diagnostics d;
    read_scene_tables(top, access_, copy, d);
    if (!d.ok()) {
        message = d.errors.front();
        return false;
    }
    // What labkit check calls an error and did not before.
    Diagnostics was, now;
    // The scene is checked before and after. Only errors that are new block the change, so a scene
    // that already has errors can still be edited and mended one field at a time.
    check_scene(file_, was);
    check_scene(copy, now);
    for (const std::string& e : now.errors)
        if (std::find(was.errors.begin(), was.errors.end(), e) == was.errors.end()) {
            message = e;
            return false;
        }
    edit_begin();
    // The copy is put in place between the two calls, so the snapshot holds the old value and the
    // change can be undone.
    file_ = std::move(copy);
    edit_end();
    return true;
}

// ---------------------------------------------------------------------------
// Checks.

std::vector<StudioFinding> Studio::findings() const {
    Diagnostics d;
    // The layout checks measure against the scene's declared size.
    check_scene(file_, d);
    std::vector<StudioFinding> out;
    for (const Finding& f : d.findings) {
        // Notes are left out; the rest are marked as error or not.
        if (f.severity == Severity::Note) continue;
        StudioFinding sf;
        // A finding whose table has no palette entry keeps the empty object, so it is reported
        // without pointing at anything. Where a table is named without a slot, slot 0 stands for
        // it.
        if (const PaletteEntry* p = palette_of(f.table)) {
            const TableInfo* t = p->code == kind::Annotation ? nullptr : find_table(p->key);
            sf.object = {p->code, t && t->single ? 0 : std::max(f.slot, 0)};
        }
        sf.error = f.severity == Severity::Error;
        sf.code = f.code;
        const std::string path = finding_path(f);
        sf.message = path.empty() ? f.message : path + ": " + f.message;
        out.push_back(std::move(sf));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Play.

void Studio::play() {
    if (playing_) return;
    // The form is restarted even when it is up to date, so each run begins from the scene as
    // edited, with a fresh clock and random sequence.
    restart_view();
    playing_ = true;
}

void Studio::tick() {
    if (!playing_) return;
    TForm1& f = form();
    // The clock moves on by 50 ms before the timer runs, so the first tick sees 150. Time passes
    // even while the form's timer is off.
    view_->platform.now += 50;
    if (f.timerEnabled) f.Timer1Timer();
    // Emptied after each tick, so that pending messages do not pile up during a long run.
    f.scene.pendingMessages.clear();
}

void Studio::pupil_mouse(int kind, int x, int y) {
    if (!playing_) return;
    TForm1& f = form();
    // 0 is a press and 1 a move; any other value counts as a release. Only the left button is
    // passed on, and outside play the call does nothing.
    if (kind == 0)
        f.Image1MouseDown(MouseButton::Left, x, y);
    else if (kind == 1)
        f.Image1MouseMove(x, y);
    else
        f.Image1MouseUp(MouseButton::Left, x, y);
}

void Studio::stop() {
    // Play changed only the form's scene, so there is nothing to put back: marking the view stale
    // makes the next canvas() show the edited scene again.
    playing_ = false;
    viewStale_ = true;
}
