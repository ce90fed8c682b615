#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "scene_json/scene_file.h"

// What the parts of the scene-file code share: the descriptor tables
// (scene_fields.cpp), small helpers on records, the constants and the
// annotation fields, and the writer's number formats, in which the reference
// page prints the defaults too (scene_write.cpp). The reader's own helpers
// are in authoring/scene_file_internal.h.

namespace scene_file_internal {

// The descriptors. A definition with fewer entries than declared here fails
// the checks beside it.
extern const RecordLayout kLiquidLayout;
extern const RecordLayout kPanEntryLayout;
extern const RecordLayout kHookSlotLayout;
extern const RecordLayout kRopePointLayout;
extern const TableInfo kTables[25];
extern const KitPictureInfo kKitPictures[22];
extern const KitSoundInfo kKitSounds[5];

// ---------------------------------------------------------------------------
// Shared helpers.

inline std::string num(long long v) { return std::to_string(v); }

inline std::string slot_path(std::string_view key, int slot) {
    return std::string(key) + "[" + num(slot) + "]";
}

inline const FieldInfo* find_field(const RecordLayout& layout, std::string_view name) {
    for (const auto& f : layout.fields)
        if (f.name == name && f.type != FieldType::NameSlot) return &f;
    return nullptr;
}

inline std::int32_t get_i32(const void* base, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, 4);
    return v;
}
inline float get_f32(const void* base, std::size_t offset) {
    float v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, 4);
    return v;
}

inline const void* record_of(const TableInfo& t, const Scene& s, int slot) {
    return t.record(const_cast<Scene&>(s), slot);
}

inline std::int32_t presence_of(const TableInfo& t, const Scene& s, int slot) {
    const FieldInfo* f = find_field(*t.layout, t.presence);
    return get_i32(record_of(t, s, slot), f->offset);
}

struct ConstantInfo {
    std::string_view name;
    float Scene::*member;
    std::string_view meaning;
};
inline constexpr ConstantInfo kConstants[] = {
    {"ambientTemperature", &Scene::ambientTemperature, "°C; what unheated liquids and unimmersed thermometers tend to"},
    {"airDensity", &Scene::airDensity, "kg/m³; lifts the balloons"},
    {"atmosphericPressure", &Scene::atmosphericPressure,
     "cmHg; sets the boiling points and the barometer's column"},
    {"gravity", &Scene::gravity, "N/kg"},
};

// Annotation fields other than the two texts, in stored order.
struct AnnotationField {
    std::string_view name;
    std::int32_t ZhuShiRecord::*member;
    bool byte;
    bool color;
    std::string_view meaning;
};
inline constexpr AnnotationField kAnnotationFields[] = {
    {"used", &ZhuShiRecord::used, false, false, "non-zero: slot in use"},
    {"x", &ZhuShiRecord::x, false, false, "left edge of the text"},
    {"y", &ZhuShiRecord::y, false, false, "top of the first line"},
    {"width", &ZhuShiRecord::width, false, false, "width of the selection frame"},
    {"height", &ZhuShiRecord::height, false, false, "height of the selection frame"},
    {"charset", &ZhuShiRecord::charset, true, false,
     "Windows character-set code of the font (134 = GB2312, 0 = ANSI), 0..255"},
    {"color", &ZhuShiRecord::color, false, true, "font colour"},
    {"fontHeight", &ZhuShiRecord::fontHeight, false, false, "line pitch is 1.1 × |fontHeight| px"},
    {"pitch", &ZhuShiRecord::pitch, true, false, "0 default, 1 variable, 2 fixed"},
    {"fontSize", &ZhuShiRecord::fontSize, false, false, "glyph size in points"},
    {"fontStyle", &ZhuShiRecord::fontStyle, true, false, "bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out"},
};

// Floats in their shortest form (non-finite ones as the strings the reader
// takes), colours as "#RRGGBB" where they are one.
std::string format_float(float v);
std::string format_color(std::int32_t v);

}  // namespace scene_file_internal
