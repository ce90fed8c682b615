#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document_io.h"
#include "document/scene.h"
#include "document/scene_size.h"

// Scene files: the JSON form of an experiment that teachers write by hand and
// `labkit dump` writes back. One descriptor table per record type drives the
// reading, the writing, the validation and the reference page, so that a
// field exists in all four or in none. This part is the model and the
// writer, without Qt, so that every host can write scene files; the reader
// and the checks are the authoring kit's (authoring/scene_file.h).

enum class FieldType : std::uint8_t {
    Int32,
    Float32,
    Byte,
    Record,    // a nested record (LiquidProps, PanEntry, HookSlot, RopePoint)
    NameSlot,  // a liquid-name slot: stored as 0, never part of a scene file
};

struct RecordLayout;

struct FieldInfo {
    std::string_view name;  // the record's own field name
    std::size_t offset;
    FieldType type;
    int count;                     // 1 for a scalar, else the array length
    const RecordLayout* nested;    // FieldType::Record only
    bool color;                    // also accepts "#RRGGBB"
    std::string_view meaning;
};

struct RecordLayout {
    std::string_view typeName;
    std::size_t size;
    std::span<const FieldInfo> fields;
};

// Bytes of one element of the field (a nested record counts as its size).
constexpr std::size_t field_element_size(const FieldInfo& f) {
    switch (f.type) {
        case FieldType::Byte: return 1;
        case FieldType::Record: return f.nested ? f.nested->size : 0;
        default: return 4;
    }
}

// True when the fields, in order, cover the record's bytes exactly once.
constexpr bool layout_covers_record(const RecordLayout& r) {
    std::size_t at = 0;
    for (const auto& f : r.fields) {
        if (f.offset != at || f.count < 1) return false;
        if (f.type == FieldType::Record && (!f.nested || !layout_covers_record(*f.nested))) return false;
        at += field_element_size(f) * std::size_t(f.count);
    }
    return at == r.size;
}

// One key of a scene file that holds a table of fixed records.
struct TableInfo {
    std::string_view key;        // "beakers"
    std::string_view tableName;  // "ShaoBei", as in Scene and the document
    std::string_view what;       // "beaker", for messages
    const RecordLayout* layout;
    int slotCount;               // slots of the table (1 for a single record)
    bool single;                 // one record, written as an object
    std::string_view presence;   // the field that marks a slot in use
    bool hasFile;                // picture tables: each record names a picture file
    void* (*record)(Scene&, int slot);
    std::string_view meaning;
};

// Every table of a scene file, in the order `labkit dump` writes them
// (annotations are not a fixed table and are handled on their own).
std::span<const TableInfo> scene_tables();
const TableInfo* find_table(std::string_view key);

// The nested layouts, for tests and the reference page.
const RecordLayout& liquid_layout();

// A picture of the start-up block table that a scene may replace:
// `table` alone for a single picture (count 0), else `table[0..count-1]`.
struct KitPictureInfo {
    std::string_view table;
    int count;
    std::string_view meaning;
};
std::span<const KitPictureInfo> kit_picture_names();

// A sound of the start-up block table that a scene may replace, by the name
// of its block ("boil1.wav").
struct KitSoundInfo {
    std::string_view name;
    std::string_view meaning;
};
std::span<const KitSoundInfo> kit_sound_names();

// An experiment as the authoring kit holds it: the tables, the document's
// own files (header, BMPs of the picture lists), the BMP files that replace
// kit pictures, by name ("ShaoBeiPictures[0]", "ShiKuaiPicture"), and the
// WAV files that replace kit sounds, by name ("boil1.wav").
struct SceneFile {
    Scene scene;
    DocumentFiles files;
    std::map<std::string, std::vector<std::uint8_t>> pictures;
    std::map<std::string, std::vector<std::uint8_t>> sounds;
    // The canvas size the experiment was made for ("size"), when it declares
    // one; the payload carries it in its size block.
    std::optional<SceneSize> size;
    // The files read besides the scene file itself (pictures, sounds), so that a
    // command never writes over one of its own inputs.
    std::vector<std::string> sourceFiles;
    // The record fields the file sets, by JSON path ("beakers[0].liquidVolume"):
    // the recomputed fields it leaves out are filled in before a pack.
    std::set<std::string> givenFields;
    // "derived": "stored" (what `labkit dump` writes): every field is packed as
    // it is written and nothing is filled in.
    bool derivedStored = false;
};

// The identification text written into the header of every document we make.
inline constexpr std::string_view kHeaderText = "labkit scene kit 1.0";

struct JsonOptions {
    // Picture files of the picture tables, kit-picture and kit-sound
    // replacements, as data: URIs. Without them the picture tables are
    // written as plain records (state files are for looking at, not for
    // packing).
    bool pictures = true;
    // Receives what could not be written exactly (texts that are not GBK,
    // header bytes after the text).
    std::vector<std::string>* warnings = nullptr;
};

// The scene JSON of the tables: fields that differ from their reset values,
// in descriptor order. Reading it back gives the same tables.
std::string scene_to_json(const SceneFile& sf, const JsonOptions& options = {});

// The tables of a running scene as scene JSON, as `labkit render --state`
// writes them: our own header, no picture files, every annotation slot up to
// the last used one. For looking at and comparing, not for packing.
std::string scene_state_json(const Scene& scene);

// The reference section of the scene-format page, generated from the
// descriptors.
std::string scene_reference_markdown();

// The default record bytes of a slot (the scene reset's values).
const Scene& default_scene();
