#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/scene_checks.h"
#include "authoring/scene_file_internal.h"
#include "render/assets.h"

// What the scene-check files share: findings by table and slot, numbers as
// messages print them, and the wood blocks' picture sizes.

namespace scene_checks {

inline void add(Diagnostics& d, Severity severity, std::string_view table, int slot, std::string_view field,
                std::string_view code, std::string message) {
    d.add(Finding{std::string(table), slot, std::string(field), severity, std::string(code), std::move(message)});
}
inline void error(Diagnostics& d, std::string_view table, int slot, std::string_view field, std::string_view code,
                  std::string message) {
    add(d, Severity::Error, table, slot, field, code, std::move(message));
}
inline void warn(Diagnostics& d, std::string_view table, int slot, std::string_view field, std::string_view code,
                 std::string message) {
    add(d, Severity::Warning, table, slot, field, code, std::move(message));
}

// "beakers[3]"
inline std::string where(std::string_view table, int slot) {
    return slot < 0 ? std::string(table) : scene_file_internal::slot_path(table, slot);
}

// A number as a teacher writes it: the shortest form of the float, whole
// numbers without a point.
std::string number(double v);

// Positions and sizes this far out lie outside any scene; the checks leave
// them to the scene-size check instead of computing with them (and the
// model's own steps, whose sums are made for the scene's range).
inline constexpr int kFar = 1000000;
inline bool far(double v) { return !(v >= -kFar && v <= kFar); }

// Every position, size, offset and angle of the records in use is within
// kFar, so that the model's steps can be run on a copy of the tables.
bool model_safe(const Scene& s);

// The size of wood block `slot`'s picture: the scene's replacement or the
// picture kit's drawing.
struct PictureSize {
    int w = 0, h = 0;
};
PictureSize wood_picture_size(const SceneFile& sf, int slot);

// Pictures of the sizes the steps measure (the wood blocks'), for the level
// and hold rules run on a copy of the tables.
Assets measuring_assets(const SceneFile& sf);

// The sizes of the pictures that give objects their size: the wood blocks'
// and the picture lists'.
struct PictureSizes {
    std::array<PictureSize, kSlots> wood{};
    std::array<PictureSize, kStillSlots> still{};
    std::array<PictureSize, kMovingSlots> moving{};
};
PictureSizes picture_sizes(const SceneFile& sf);

// The box of every object the player draws, for the scene-size checks.
struct ObjectBox {
    const char* table;
    int slot;
    double left, top, right, bottom;
    bool far = false;  // beyond kFar: the box is the position alone
};
std::vector<ObjectBox> object_boxes(const Scene& s, const PictureSizes& sizes);

// The floats of the records in use that are not finite numbers.
struct FieldValue {
    std::string table;
    int slot;
    std::string field;
    float value;
};
std::vector<FieldValue> non_finite_fields(const Scene& s);

// The scene's structure checks (links, values, layout), in
// scene_checks_layout.cpp.
void check_links(const SceneFile& sf, Diagnostics& d);
void check_values(const SceneFile& sf, Diagnostics& d);
void check_layout(const SceneFile& sf, Diagnostics& d);
void check_annotations(const SceneFile& sf, Diagnostics& d);

}  // namespace scene_checks
