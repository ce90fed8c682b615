#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "scene_json/scene_file.h"
#include "scene_json/scene_payload.h"

class TForm1;
struct TableInfo;

// The studio: a teacher composes a scene by placing apparatus, and the
// player's own window logic draws it. The studio holds the scene file; every
// edit is made on its tables with the player's hit tests, drags, drop and
// hook rules, and the view is the player started from the scene's payload,
// so that what the teacher sees is what the pupil will see. A host (the
// studio page) only forwards the teacher's gestures and shows the canvas.

// An object of the scene by the player's kind code (kind::Beaker, ...,
// kind::Annotation) and slot (0 for the single records).
struct StudioObject {
    int code = 0;
    int slot = 0;
    bool operator==(const StudioObject&) const = default;
    bool operator<(const StudioObject& o) const { return code != o.code ? code < o.code : slot < o.slot; }
};

// One table of the palette: the scene file's key and the kind that places it.
struct PaletteEntry {
    std::string_view key;   // "beakers", ..., "annotations"
    std::string_view what;  // "beaker"
    int code;
};
std::span<const PaletteEntry> studio_palette();
// The scene-file table of an object's kind (handles count with their owner:
// a stand's ring with the stand); null for annotations and unknown codes.
const TableInfo* studio_table(int code);

// One field of the inspector, from the field tables that drive the scene
// files: its JSON path inside the record ("liquid.density"), its value and
// default as the scene file writes them, what it means.
struct InspectorField {
    std::string name;
    std::string type;  // "int", "float", "byte", "colour", "text", "lines"
    std::string value;
    std::string defaultValue;
    std::string meaning;
    // Recomputed by the model on its first tick: shown folded away.
    bool recomputed = false;
    // Stored in the document but read by nothing: folded away too.
    bool unused = false;
};

// A finding of `labkit check` about an object of the scene.
struct StudioFinding {
    StudioObject object;  // code 0: about the scene as a whole
    bool error = false;
    std::string code;     // the check's stable code ("lamp-under-nothing")
    std::string message;  // with its JSON path, as labkit check prints it
};

// The canvas sizes a new scene offers.
struct StudioSize {
    int width;
    int height;
};
inline constexpr StudioSize kStudioSizes[] = {{1024, 700}, {1280, 800}, {1920, 1080}};

class Studio {
public:
    // `access` reads the files an opened scene names (data: URIs in the browser).
    explicit Studio(SceneFileAccess& access);
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // An empty scene of the given size; false when a side is outside
    // 1..kMaxSceneSide.
    bool new_scene(int width, int height);
    // A scene file's JSON; on errors the open scene stays and `messages`
    // holds the reader's messages (warnings are given too on success).
    bool open_json(std::string_view text, std::vector<std::string>& messages);
    // An experiment page (`labkit pack --web`), a packed player or a bare
    // payload, read as `labkit dump` reads it; on failure the open scene
    // stays and `messages` says why.
    bool open_experiment(std::span<const std::uint8_t> bytes, std::vector<std::string>& messages);
    // The scene file as `labkit pack`, `check` and `dump` read it.
    std::string save_json() const;
    const SceneFile& file() const { return file_; }
    // The scene as a bare payload (the trailer 0), as `labkit pack --bare`
    // writes it, and as an experiment page: the player's page filled with
    // it, as `labkit pack --web` writes it (nullopt with `problem` when
    // `playerPage` is not a player page).
    std::vector<std::uint8_t> bare_payload() const;
    std::optional<std::vector<std::uint8_t>> export_page(std::span<const std::uint8_t> playerPage,
                                                         std::string& problem) const;
    int width() const { return width_; }
    int height() const { return height_; }

    // The view: the scene as the player draws it at start-up.
    const Bitmap& canvas();
    // Messages the player showed while starting up the view.
    const std::vector<std::string>& view_messages() const { return viewMessages_; }

    // What lies under the point, front to back as the player's left button
    // finds it (handles count with their owner); code 0 for nothing.
    StudioObject hit(int x, int y);
    // Every object whose selection box meets the rectangle.
    std::vector<StudioObject> objects_in(Rect r);
    // The box the player frames an object with when it is selected.
    Rect bounds(const StudioObject& o);
    // Every object in use, in the order of the scene file.
    std::vector<StudioObject> objects() const;

    // The links of the selection, both ways, as the tables hold them: a
    // block in its container or on a pan, a weight on its holder.
    std::vector<std::pair<StudioObject, StudioObject>> links_of_selection() const;
    // While a gesture holds an object: what its release would put it in,
    // on or under (the drop and hook rules and the model's windows, tried
    // on a copy); code 0 for nothing.
    StudioObject snap_target();

    // While a new object is carried from the palette: what placing it at
    // (x, y) would put it in, on or under; code 0 for nothing. Changes nothing.
    StudioObject place_target(std::string_view key, int x, int y);

    // Selection.
    const std::vector<StudioObject>& selection() const { return selection_; }
    void select(const std::vector<StudioObject>& objects);
    void clear_selection() { selection_.clear(); }

    // A new object of the palette's table at a point, from the table's reset
    // values, dropped there by the player's rules; false with `message` when
    // its table is full or its one record is in use. Selects it.
    bool place(std::string_view key, int x, int y, std::string& message);
    // A still or moving picture from its file (a BMP the player takes; the
    // host's access converts what it can), placed as `place` places.
    bool place_picture(std::string_view key, int x, int y, std::span<const std::uint8_t> file, std::string& message);
    // A gesture: the press grasps what the player's left button grasps
    // there (a handle moves its part only); each move drags it as the
    // player drags it, with what it carries; the release applies the
    // player's drop and hook rules. One edit for the whole gesture.
    bool press(int x, int y);
    void drag_to(int x, int y);
    void release();
    // Moves the selection by whole pixels (arrow keys), then drops it.
    void nudge(int dx, int dy);
    void delete_selection();
    // Copies of the selection, 20 px down and right, selected.
    void duplicate_selection();

    // The inspector of an object; `set_field` takes a value as the teacher
    // typed it and reads it as the scene file's reader reads that field,
    // then checks the scene as `labkit check` does: on a value the reader
    // refuses, or one that gives the check a new error, nothing changes and
    // `message` is the reader's or the check's message.
    std::vector<InspectorField> fields(const StudioObject& o) const;
    bool set_field(const StudioObject& o, std::string_view name, std::string_view text, std::string& message);

    // What `labkit check` finds in the scene as it is: its errors and
    // warnings (the layout checks too, against the scene's size), each
    // with the object it names.
    std::vector<StudioFinding> findings() const;

    // Undo and redo of every edit above (an edit that changed nothing is none).
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    bool undo();
    bool redo();
    // The scene differs from what was last opened, made new or marked saved.
    bool modified() const { return save_json() != savedJson_; }
    void mark_saved() { savedJson_ = save_json(); }
    // A scene kept with unsaved changes and opened again stays unsaved.
    void mark_unsaved() { savedJson_.clear(); }

    // Play: the player runs the scene in place (ticks, a pupil's gestures),
    // and reset returns to the edited scene. No edit is made while playing.
    void play();
    void tick();
    void pupil_mouse(int kind, int x, int y);  // kind: 0 down, 1 move, 2 up (left button)
    void stop();
    bool playing() const { return playing_; }
    // The player's window logic of the view (for the host's and the tests' eyes).
    TForm1& form();

private:
    void opened();
    struct View;
    void restart_view();
    void edit_begin();
    void edit_end();
    void drop(const StudioObject& o);
    void restore(const std::string& json);

    SceneFileAccess& access_;
    SceneFile file_;
    int width_ = 1024;
    int height_ = 700;
    std::vector<StudioObject> selection_;
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
    std::string before_;
    std::string savedJson_;
    std::unique_ptr<View> view_;
    bool viewStale_ = true;
    bool playing_ = false;
    bool grasped_ = false;
    StudioObject snapped_;  // what the last drop snapped to by the model's windows
    std::vector<std::string> viewMessages_;
    // The kit's pictures that read no scene, drawn once for every view.
    mutable KitPictureCache kitPictures_;
};
