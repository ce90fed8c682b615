#pragma once
#include "scene_json/pictures/paint.h"
#include "platform/bitmap.h"
#include "platform/texts.h"

struct Scene;

// The kit's drawings, one function per picture family; `i` is the index in
// the family's table. Each returns the picture at its final size with its
// see-through colour set.
namespace kit {

// Colours shared by the families, so that glass looks like the same glass
// and steel like the same steel everywhere.
namespace pal {
constexpr Color GlassEdge = rgb(84, 104, 128);
constexpr Color GlassWall = rgb(170, 194, 212);
constexpr Color GlassMid = rgb(132, 158, 182);
constexpr Color GlassShine = rgb(196, 214, 230);
constexpr Color Ink = rgb(30, 48, 86);
constexpr Color Steel = rgb(150, 160, 172);
constexpr Color SteelDark = rgb(70, 78, 90);
constexpr Color Iron = rgb(72, 76, 84);
constexpr Color Brass = rgb(206, 164, 72);
constexpr Color BrassDark = rgb(120, 84, 28);
constexpr Color Wood = rgb(190, 140, 82);
constexpr Color WoodDark = rgb(112, 72, 36);
constexpr Color Ivory = rgb(238, 230, 204);
constexpr Color Enamel = rgb(52, 62, 78);
constexpr Color Rope = rgb(120, 96, 60);
}  // namespace pal

// A label the kit writes on a picture (the balance's rating, the stopwatch's
// units, the chart's buttons...), in the language of the picture being
// drawn: kit_picture sets it from the scene for the length of its call, so
// the drawings take no language of their own.
std::string_view say(Text t);
// The language of those labels, for a drawing whose label needs its room.
Language label_language();

// A new picture of w x h filled with the see-through colour.
Bitmap blank(int w, int h, Color key = color::White);
// Sets the see-through flags and clears any pale fringe left by mistake.
Bitmap finish(Bitmap b, Color key = color::White);
// Fringe pixels finish() has had to clear since the program started: the
// sheet tool prints it, and a drawing that needs the repair should be fixed.
int fringe_repairs();

Bitmap ruler();
Bitmap balance_part(int i);
Bitmap weight(int i);
Bitmap weight_box_part(int i);
Bitmap spring_scale_part(int i);
Bitmap hook_weight(const Scene& s);
// Whether the scene's hook weights get pictures of their own: their masses
// differ, so that the common picture carries none.
bool hook_weights_have_own_pictures(const Scene& s);
// The picture of the hook weight in `slot` with its mass on it; none when
// the mass is no whole number of grams or the slot is not in use.
Bitmap hook_weight_of_slot(const Scene& s, int slot);
Bitmap cylinder(int i);
Bitmap thermometer();
Bitmap barometer_part(int i);
Bitmap pressure_gauge();
Bitmap stopwatch();
Bitmap lever_part(int i);
Bitmap pulley_part(int i);
Bitmap beaker(int i);
Bitmap overflow_cup();
Bitmap lamp_part(int i);
Bitmap iron_stand_part(int i);
Bitmap wood_block(const Scene& s, int slot);
Bitmap stone();
Bitmap balloon();
Bitmap submarine_part(int i);
Bitmap temperature_chart(const Scene& s);

struct Size {
    int w = 0, h = 0;
};
// The wood-block picture size for a slot (see docs/pictures.md).
Size wood_block_size(const Scene& s, int slot);

}  // namespace kit
