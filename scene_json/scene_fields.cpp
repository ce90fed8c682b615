/*
 * Builds compile-time descriptions of the scene's record structs, so that a field can be found by
 * offset without naming its C++ type. field() turns a struct member into a name, offset, element
 * type, array length and meaning; field lists are wrapped in layouts, and kTables ties a layout to
 * the scene member that holds such records. Nested records have to be described first, because
 * ElementTraits points at their finished layouts when an outer record lists them. Static
 * assertions test the descriptions during the build. The functions at the end hand out views of
 * this constant data, which lives as long as the program.
 */
#include "scene_json/scene_file_internal.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>

#include "scene_json/sound_kit.h"

// ---------------------------------------------------------------------------
// Descriptors. Field names are the records' own; the meanings are what the
// reference page prints.

namespace scene_file_internal {

// Declared but not defined on purpose of the lookup: field() on a member whose element type has no
// specialisation fails to compile instead of producing a wrong descriptor. A new element type
// needs its specialisation before the first field list that uses it.
template <class T>
struct ElementTraits;
// Scalar elements carry a null layout; the record specialisations further down point it at a
// RecordLayout, so a reader must test the pointer before following it.
template <>
struct ElementTraits<std::int32_t> {
    static constexpr FieldType type = FieldType::Int32;
    static constexpr const RecordLayout* layout = nullptr;
};
template <>
struct ElementTraits<float> {
    static constexpr FieldType type = FieldType::Float32;
    static constexpr const RecordLayout* layout = nullptr;
};
// The match is on the exact type, so a bool or plain char member would not land here and would
// stop the build.
template <>
struct ElementTraits<std::uint8_t> {
    static constexpr FieldType type = FieldType::Byte;
    static constexpr const RecordLayout* layout = nullptr;
};
// The choice goes by C++ type alone: a record member declared as std::uint32_t is described as a
// name slot, not as a number. An unsigned count would therefore need another type or a new
// mapping.
template <>
struct ElementTraits<std::uint32_t> {
    static constexpr FieldType type = FieldType::NameSlot;
    static constexpr const RecordLayout* layout = nullptr;
};

// The element type and array length come from the member's declared type, so
// a descriptor cannot claim a type or a length that the record does not have.
template <class M>
constexpr FieldInfo field(std::string_view name, std::size_t offset, std::string_view meaning,
                          bool color = false) {
    using E = std::remove_all_extents_t<M>;
    // The values are positional, so their order must follow FieldInfo's members. A plain float
    // gives Float32 with count 1, and an int32 array of 10 gives Int32 with count 10.
    // std::extent_v reads the first dimension while E drops all of them, so float[3][4] would
    // report 3 elements; members have to stay one-dimensional for the count to be right.
    return FieldInfo{name,
                     offset,
                     ElementTraits<E>::type,
                     std::is_array_v<M> ? int(std::extent_v<M>) : 1,
                     ElementTraits<E>::layout,
                     color,
                     meaning};
}

// A macro is needed because the member serves as a type, as text and as an offset. #m makes the
// C++ member name the field's published name, so renaming a struct member also renames the
// described field.
#define FIELD(R, m, text) field<decltype(R::m)>(#m, offsetof(R, m), text)
// Sets the colour flag and leaves the element type and count to field(). On an array member the
// flag therefore applies to the whole array.
#define COLOUR(R, m, text) field<decltype(R::m)>(#m, offsetof(R, m), text, true)

// The units fit together without conversion factors. Warming 100 g by 10 °C at a specificHeat of
// 4.2 takes 100 × 10 × 4.2 = 4200 J, and 22600 J at a vaporHeat of 2260 boils off 10 g.
constexpr FieldInfo kLiquidFields[] = {
    FIELD(LiquidProps, liquidId, "identifies the liquid; liquids with different ids are never mixed"),
    COLOUR(LiquidProps, color, "colour of the liquid"),
    FIELD(LiquidProps, density, "g/cm³"),
    FIELD(LiquidProps, reserved1, "stored, not used"),
    FIELD(LiquidProps, specificHeat, "J/(g·°C)"),
    FIELD(LiquidProps, fusionHeat, "J/g, stored, not used"),
    FIELD(LiquidProps, vaporHeat, "J/g, used for evaporation at the boil"),
    FIELD(LiquidProps, reserved2, "stored, not used"),
    FIELD(LiquidProps, boilingPoint, "°C at 76 cmHg"),
    FIELD(LiquidProps, reserved3, "stored, not used"),
    FIELD(LiquidProps, name, "the liquid's name: documents carry no text here (always 0)"),
};
// sizeof is stored beside the fields, so the record's size stays available once the C++ type is
// gone, for example to step through an array of nested records.
constexpr RecordLayout kLiquidLayout{"LiquidProps", sizeof(LiquidProps), kLiquidFields};

// index has no meaning without kind, which selects the table: kind 12 with index 3 is beaker slot
// 3, while kind 17 with index 3 is stone slot 3. The codes 16 and 17 are the same ones the
// containers use in contentKind.
constexpr FieldInfo kPanEntryFields[] = {
    FIELD(PanEntry, used, "1 occupied, 0 free"),
    FIELD(PanEntry, kind, "kind code: 12 beaker, 33 cup, 16 wood block, 17 stone, 203 weight"),
    FIELD(PanEntry, index, "slot in that kind's table"),
};
constexpr RecordLayout kPanEntryLayout{"PanEntry", sizeof(PanEntry), kPanEntryFields};

// Names the first weight of a chain and no more. The weights below it are reached through each
// hook weight's childIndex.
constexpr FieldInfo kHookSlotFields[] = {
    FIELD(HookSlot, kind, "11 when a hook weight hangs here, 0 empty"),
    FIELD(HookSlot, index, "slot of the top hook weight of the chain"),
};
constexpr RecordLayout kHookSlotLayout{"HookSlot", sizeof(HookSlot), kHookSlotFields};

// The meaning of code depends on the point's place in its pair. In the first point the sign gives
// the direction and 0 drops the segment; in the second point the value 4 marks the end of the
// path.
constexpr FieldInfo kRopePointFields[] = {
    FIELD(RopePoint, dx, "x offset of the point"),
    FIELD(RopePoint, dy, "y offset of the point"),
    FIELD(RopePoint, code,
          "first entry of a segment: >0 top block to moving block, <0 the opposite, 0 no segment; "
          "second entry: 4 ends the path at the rope-end handle"),
};
constexpr RecordLayout kRopePointLayout{"RopePoint", sizeof(RopePoint), kRopePointFields};

// This and the next three specialisations must stand after the layouts they point to and before
// the first field list with such a member, since a specialisation may not follow its first use.
// The layouts have static storage, so their addresses are valid constant expressions.
template <>
struct ElementTraits<LiquidProps> {
    static constexpr FieldType type = FieldType::Record;
    static constexpr const RecordLayout* layout = &kLiquidLayout;
};
template <>
struct ElementTraits<PanEntry> {
    static constexpr FieldType type = FieldType::Record;
    static constexpr const RecordLayout* layout = &kPanEntryLayout;
};
template <>
struct ElementTraits<HookSlot> {
    static constexpr FieldType type = FieldType::Record;
    static constexpr const RecordLayout* layout = &kHookSlotLayout;
};
template <>
struct ElementTraits<RopePoint> {
    static constexpr FieldType type = FieldType::Record;
    static constexpr const RecordLayout* layout = &kRopePointLayout;
};

// liquidMass is the quantity to set: liquidVolume and level are derived from it on each tick and
// an edit to them is lost. With 40 g at density 0.8 the volume is 40 / 0.8 = 50 ml, the level is
// 50 px, and the surface lies at y + 59 − 50 = y + 9.
constexpr FieldInfo kShaoBeiFields[] = {
    FIELD(ShaoBeiRecord, state, "0 empty slot, 1 upright, 2 tilted (pouring)"),
    FIELD(ShaoBeiRecord, x, "horizontal centre of the upright picture (102 × 118)"),
    FIELD(ShaoBeiRecord, y, "vertical centre; the inner bottom is at y + 59"),
    FIELD(ShaoBeiRecord, containerMass, "mass of the empty beaker, g (counted by the balance)"),
    FIELD(ShaoBeiRecord, liquid, "the liquid held"),
    FIELD(ShaoBeiRecord, liquidMass, "grams of liquid"),
    FIELD(ShaoBeiRecord, liquidVolume, "ml; recomputed every tick as liquidMass / liquid.density"),
    FIELD(ShaoBeiRecord, temperature, "liquid temperature, °C"),
    FIELD(ShaoBeiRecord, level, "liquid height above the inner bottom, px (1 ml per px); recomputed every tick"),
    FIELD(ShaoBeiRecord, bubbleStage, "0, 1, 2 or 4; set by the heat step"),
    FIELD(ShaoBeiRecord, bubblesOn, "1 while bubbles show; set by the heat step"),
    FIELD(ShaoBeiRecord, smallBubbles, "1 small bubbles (below the boil), 0 growing; set by the heat step"),
    FIELD(ShaoBeiRecord, heatInput, "net heat of the last tick, J; recomputed"),
    FIELD(ShaoBeiRecord, contentKind, "block inside: 16 wood, 17 stone, 0 none"),
    FIELD(ShaoBeiRecord, contentIndex, "slot of that block"),
};
constexpr RecordLayout kShaoBeiLayout{"ShaoBeiRecord", sizeof(ShaoBeiRecord), kShaoBeiFields};

// The members match the beaker's, but the scale differs: 100 ml stand 100 / 2 = 50 px high here
// and 100 px high in a beaker. Code that handles both must not share the level formula or the
// inner-bottom offset.
constexpr FieldInfo kJiaoBeiFields[] = {
    FIELD(JiaoBeiRecord, state, "0 empty slot, 1 in use (a cup is never tilted)"),
    FIELD(JiaoBeiRecord, x, "horizontal centre of the picture (167 × 153); the spout is at x + 82"),
    FIELD(JiaoBeiRecord, y, "vertical centre; the inner bottom is at y + 77 (y + 76 for a wood block)"),
    FIELD(JiaoBeiRecord, containerMass, "mass of the empty cup, g (counted by the balance)"),
    FIELD(JiaoBeiRecord, liquid, "the liquid held"),
    FIELD(JiaoBeiRecord, liquidMass, "grams of liquid"),
    FIELD(JiaoBeiRecord, liquidVolume, "ml; recomputed every tick"),
    FIELD(JiaoBeiRecord, temperature, "°C; changed only by pouring"),
    FIELD(JiaoBeiRecord, level, "liquid height, px (2 ml per px); recomputed every tick"),
    FIELD(JiaoBeiRecord, bubbleStage, "stored, not used for cups"),
    FIELD(JiaoBeiRecord, bubblesOn, "stored, not used for cups"),
    FIELD(JiaoBeiRecord, smallBubbles, "stored, not used for cups"),
    FIELD(JiaoBeiRecord, heatInput, "stored, not used for cups"),
    FIELD(JiaoBeiRecord, contentKind, "block inside: 16 wood, 17 stone, 0 none"),
    FIELD(JiaoBeiRecord, contentIndex, "slot of that block"),
};
constexpr RecordLayout kJiaoBeiLayout{"JiaoBeiRecord", sizeof(JiaoBeiRecord), kJiaoBeiFields};

// A cylinder has no temperature and no container mass, unlike beakers and cups. At 3 px per ml, 50
// ml give a level of 150 px, so the surface is at y + 158 − 150 = y + 8.
constexpr FieldInfo kLiangTongFields[] = {
    FIELD(LiangTongRecord, state, "0 empty slot, 1 upright, 2 laid down (pouring)"),
    FIELD(LiangTongRecord, x, "horizontal centre of the upright picture (84 × 341)"),
    FIELD(LiangTongRecord, y, "vertical centre; the inner bottom is at y + 158"),
    FIELD(LiangTongRecord, liquid, "the liquid held"),
    FIELD(LiangTongRecord, liquidMass, "grams of liquid"),
    FIELD(LiangTongRecord, liquidVolume, "ml; recomputed every tick"),
    FIELD(LiangTongRecord, spare, "stored, not used"),
    FIELD(LiangTongRecord, level, "liquid height, px (3 px per ml); recomputed every tick"),
    FIELD(LiangTongRecord, contentKind, "block inside: 16 wood, 17 stone, 0 none"),
    FIELD(LiangTongRecord, contentIndex, "slot of that block"),
};
constexpr RecordLayout kLiangTongLayout{"LiangTongRecord", sizeof(LiangTongRecord), kLiangTongFields};

// Two reference points matter here: drawing starts from the body's corner, while heating is judged
// from the wick. A lamp at y = 400 has its wick at 376.
constexpr FieldInfo kJiuJingDengFields[] = {
    FIELD(JiuJingDengRecord, state, "0 empty slot, 1 in use"),
    FIELD(JiuJingDengRecord, x, "lamp position; the body picture is drawn at (x − 51, y − 26)"),
    FIELD(JiuJingDengRecord, y, "the wick, where the flame stands, is at y − 24"),
    FIELD(JiuJingDengRecord, reserved1, "stored, not used"),
    FIELD(JiuJingDengRecord, lit, "1 burning, 0 out"),
    FIELD(JiuJingDengRecord, reserved2, "stored, not used"),
    FIELD(JiuJingDengRecord, reserved3, "stored, not used"),
    FIELD(JiuJingDengRecord, reserved4, "stored, not used"),
};
constexpr RecordLayout kJiuJingDengLayout{"JiuJingDengRecord", sizeof(JiuJingDengRecord), kJiuJingDengFields};

// Heights count upwards while canvas y grows downwards, hence the subtraction. With ringHeight 50
// the ring's top is at y + 131, and with 350 it is at y − 169.
constexpr FieldInfo kTieJiaTaiFields[] = {
    FIELD(TieJiaTaiRecord, state, "0 empty slot, 1 in use"),
    FIELD(TieJiaTaiRecord, x, "stand position; the rod is drawn at x − 73"),
    FIELD(TieJiaTaiRecord, y, "stand position; the base picture's top is at y + 181"),
    FIELD(TieJiaTaiRecord, reserved, "stored, not used"),
    FIELD(TieJiaTaiRecord, ringShown, "1: the ring is on the rod"),
    FIELD(TieJiaTaiRecord, ringHeight,
          "height of the ring picture above the base, px (its top at y + 181 − ringHeight); 50..350 when dragged"),
    FIELD(TieJiaTaiRecord, clampShown, "1: the clamp is on the rod"),
    FIELD(TieJiaTaiRecord, clampHeight, "height of the clamp picture above the base, px; 50..350 when dragged"),
    FIELD(TieJiaTaiRecord, reserved2, "stored, not used"),
};
constexpr RecordLayout kTieJiaTaiLayout{"TieJiaTaiRecord", sizeof(TieJiaTaiRecord), kTieJiaTaiFields};

constexpr FieldInfo kShaoPingFields[] = {
    FIELD(ShaoPingRecord, state, "0 empty slot, 1 in use (selectable; no picture is loaded for flasks)"),
    FIELD(ShaoPingRecord, x, "centre x"),
    FIELD(ShaoPingRecord, y, "centre y"),
    FIELD(ShaoPingRecord, reserved12, "stored, not used"),
    FIELD(ShaoPingRecord, name, "liquid-name slot: documents carry no text here (always 0)"),
    FIELD(ShaoPingRecord, reserved56, "stored, not used"),
};
constexpr RecordLayout kShaoPingLayout{"ShaoPingRecord", sizeof(ShaoPingRecord), kShaoPingFields};

// The bulb, not the record's own y, decides what is measured: a thermometer at y = 150 has its
// bulb at 327. The text of the thermometers entry in kTables gives the range in which a beaker is
// read.
constexpr FieldInfo kWenDuJiFields[] = {
    FIELD(WenDuJiRecord, state, "0 empty slot, 1 in use"),
    FIELD(WenDuJiRecord, x, "x of the column; the picture spans x − 4 to x + 5"),
    FIELD(WenDuJiRecord, y, "vertical centre; the picture spans y − 180 to y + 180, the bulb is at y + 177"),
    FIELD(WenDuJiRecord, reserved, "stored, not used"),
    FIELD(WenDuJiRecord, reading, "shown temperature, °C"),
};
constexpr RecordLayout kWenDuJiLayout{"WenDuJiRecord", sizeof(WenDuJiRecord), kWenDuJiFields};

// The drawing step limits y, so a stored value outside the range does not last. On a canvas 600 px
// high the balloon stays between 55 and 545.
constexpr FieldInfo kReQiQiuFields[] = {
    FIELD(ReQiQiuRecord, used, "1 present, 0 free"),
    FIELD(ReQiQiuRecord, x, "centre x"),
    FIELD(ReQiQiuRecord, y, "centre y; kept within [55, canvas height − 55] by the drawing"),
    FIELD(ReQiQiuRecord, reserved12, "stored, not used"),
    FIELD(ReQiQiuRecord, mass, "mass of balloon and basket, in the unit of density × volume"),
    FIELD(ReQiQiuRecord, volume, "envelope volume"),
    FIELD(ReQiQiuRecord, innerDensity, "density of the hot air inside, in the unit of airDensity"),
    FIELD(ReQiQiuRecord, rise, "pixels moved up in the last tick; recomputed"),
};
constexpr RecordLayout kReQiQiuLayout{"ReQiQiuRecord", sizeof(ReQiQiuRecord), kReQiQiuFields};

// A stone in a container is recorded at both ends. Stone 2 in beaker 0 has containerKind 12 and
// containerIndex 0, and the beaker has contentKind 17 and contentIndex 2; change both together. On
// a pan, containerIndex is a position in that pan's list, and the PanEntry there leads back to the
// stone.
constexpr FieldInfo kShiKuaiFields[] = {
    FIELD(ShiKuaiRecord, used, "1 present, 0 free"),
    FIELD(ShiKuaiRecord, x, "centre x (the stone picture is 54 × 54)"),
    FIELD(ShiKuaiRecord, y, "centre y"),
    FIELD(ShiKuaiRecord, reserved12, "stored, not used"),
    FIELD(ShiKuaiRecord, reserved16, "stored, not used"),
    FIELD(ShiKuaiRecord, containerKind, "where it lies: 4 cylinder, 12 beaker, 33 cup, 2 on a balance pan, 0 free"),
    FIELD(ShiKuaiRecord, containerIndex, "slot of that container, or the entry of the pan's list"),
    FIELD(ShiKuaiRecord, reserved28, "stored, not used"),
    FIELD(ShiKuaiRecord, mass, "grams"),
    FIELD(ShiKuaiRecord, density, "stored, not read by the player"),
    FIELD(ShiKuaiRecord, volume, "ml, read by the liquid-level and buoyancy steps"),
    FIELD(ShiKuaiRecord, reserved44, "stored, not used"),
    FIELD(ShiKuaiRecord, reserved48, "stored, not used"),
};
constexpr RecordLayout kShiKuaiLayout{"ShiKuaiRecord", sizeof(ShiKuaiRecord), kShiKuaiFields};

// The containment links work as they do for stones, with code 16 at the container's end. A width
// of exactly 4.0 still enters a measuring cylinder, because the refusal starts above that value.
// mass and volume are separate inputs, so changing one does not adjust the other.
constexpr FieldInfo kMuKuaiFields[] = {
    FIELD(MuKuaiRecord, used, "1 present, 0 free"),
    FIELD(MuKuaiRecord, x, "centre x of its picture"),
    FIELD(MuKuaiRecord, y, "centre y of its picture"),
    FIELD(MuKuaiRecord, reserved12, "stored, not used"),
    FIELD(MuKuaiRecord, reserved16, "stored, not used"),
    FIELD(MuKuaiRecord, containerKind, "where it lies: 4 cylinder, 12 beaker, 33 cup, 2 on a balance pan, 0 free"),
    FIELD(MuKuaiRecord, containerIndex, "slot of that container, or the entry of the pan's list"),
    FIELD(MuKuaiRecord, reserved28, "stored, not used"),
    FIELD(MuKuaiRecord, mass, "grams"),
    FIELD(MuKuaiRecord, width, "a block whose width is greater than 4.0 is refused by a measuring cylinder"),
    FIELD(MuKuaiRecord, reserved40, "stored, not used"),
    FIELD(MuKuaiRecord, reserved44, "stored, not used"),
    FIELD(MuKuaiRecord, volume, "ml, read by the liquid-level and buoyancy steps"),
    FIELD(MuKuaiRecord, reserved52, "stored, not used"),
    FIELD(MuKuaiRecord, reserved56, "stored, not used"),
    FIELD(MuKuaiRecord, reserved60, "stored, not used"),
    FIELD(MuKuaiRecord, reserved64, "stored, not used"),
};
constexpr RecordLayout kMuKuaiLayout{"MuKuaiRecord", sizeof(MuKuaiRecord), kMuKuaiFields};

// At 20 px per newton the full range of 5.2 N moves the pointer 104 px. startReading and oscTime
// describe the swing after a change of load, so they belong together: the first is where the swing
// began and the second how long ago that was.
constexpr FieldInfo kTanHuangChengFields[] = {
    FIELD(TanHuangChengRecord, used, "1 present, 0 free"),
    FIELD(TanHuangChengRecord, x, "reference x of the scale"),
    FIELD(TanHuangChengRecord, y, "reference y of the scale"),
    FIELD(TanHuangChengRecord, reserved12, "stored, not used"),
    FIELD(TanHuangChengRecord, reading, "shown force, N, within 0..5.2; 20 px per newton"),
    FIELD(TanHuangChengRecord, startReading, "the reading when the load last changed"),
    FIELD(TanHuangChengRecord, oscTime, "ticks since the load last changed"),
    FIELD(TanHuangChengRecord, loadKind, "11 when a hook weight hangs on the hook, else 0"),
    FIELD(TanHuangChengRecord, loadIndex, "slot of that hook weight (top of the chain)"),
};
constexpr RecordLayout kTanHuangChengLayout{"TanHuangChengRecord", sizeof(TanHuangChengRecord),
                                            kTanHuangChengFields};

// Hanging weights form a chain linked in both directions. With weights 2 and 5 on spring scale 0,
// the scale has loadKind 11 and loadIndex 2; weight 2 has parentKind 3, parentIndex 0, childKind
// 11 and childIndex 5; weight 5 has parentKind 11, parentIndex 2 and childKind 0. Moving a weight
// means updating its neighbours as well. A mass of 50 g at gravity 9.8 weighs 50 × 0.001 × 9.8 =
// 0.49 N.
constexpr FieldInfo kGouMaFields[] = {
    FIELD(GouMaRecord, used, "1 present, 0 free"),
    FIELD(GouMaRecord, x, "centre x; one that hangs is moved under its holder's hook on every tick (filled in when "
                          "left out)"),
    FIELD(GouMaRecord, y, "centre y; likewise"),
    FIELD(GouMaRecord, reserved12, "stored, not used"),
    FIELD(GouMaRecord, reserved16, "stored, not used"),
    FIELD(GouMaRecord, reserved20, "stored, not used"),
    FIELD(GouMaRecord, mass, "grams; weighs mass × 0.001 × gravity newtons"),
    FIELD(GouMaRecord, parentKind, "hangs on: 0 nothing, 3 spring scale, 9 lever, 10 pulley block, 11 hook weight"),
    FIELD(GouMaRecord, parentIndex, "slot of the scale or pulley, lever hook position 0..9, or the weight above"),
    FIELD(GouMaRecord, childKind, "11 when another hook weight hangs below, else 0"),
    FIELD(GouMaRecord, childIndex, "slot of the hook weight below"),
};
constexpr RecordLayout kGouMaLayout{"GouMaRecord", sizeof(GouMaRecord), kGouMaFields};

// The tube and the probe have separate positions, so moving x and y alone leaves the probe where
// it was. levelDiff is an output and an edit to it is overwritten.
constexpr FieldInfo kLianTongQiFields[] = {
    FIELD(LianTongQiRecord, used, "1 present, 0 free"),
    FIELD(LianTongQiRecord, x, "reference x of the U-tube"),
    FIELD(LianTongQiRecord, y, "reference y of the U-tube"),
    FIELD(LianTongQiRecord, probeX, "probe centre x"),
    FIELD(LianTongQiRecord, probeY, "probe centre y"),
    FIELD(LianTongQiRecord, reserved20, "stored, not used"),
    FIELD(LianTongQiRecord, levelDiff, "difference of the two columns, px, 0..244; recomputed"),
};
constexpr RecordLayout kLianTongQiLayout{"LianTongQiRecord", sizeof(LianTongQiRecord), kLianTongQiFields};

// The slot is in use when type is not 0; there is no separate used flag. Rope segment k takes
// entries 2k and 2k + 1 of ropePath, so segment 2 is entries 4 and 5. The handle's offsets start
// from a shifted origin: x = 300 with ropeEndDx = 20 puts it at 300 − 70 + 20 = 250. A load of 10
// N on 2 strands at 100 percent efficiency shows a pull of 5 N.
constexpr FieldInfo kHuaLunZuFields[] = {
    FIELD(HuaLunZuRecord, x, "reference x"),
    FIELD(HuaLunZuRecord, y, "reference y; the top fixture hangs from y − 80"),
    FIELD(HuaLunZuRecord, type, "0 free slot, 1 fixed pulley, 2 movable pulley, 3 pulley block"),
    FIELD(HuaLunZuRecord, topBlockType, "type 3: 1 or 2, which top block is shown"),
    FIELD(HuaLunZuRecord, subType, "type 3: 1 or 2, which movable block is shown"),
    FIELD(HuaLunZuRecord, ropePath, "type 3: entries 0..11 are six rope segments of two points each"),
    FIELD(HuaLunZuRecord, loadDrop, "vertical position of the moving part and the load, px (larger is lower)"),
    FIELD(HuaLunZuRecord, ropeEndDx, "rope-end handle x relative to x − 70"),
    FIELD(HuaLunZuRecord, ropeEndDy, "rope-end handle y relative to y − 90"),
    FIELD(HuaLunZuRecord, loadForce, "weight of the load, N; recomputed"),
    FIELD(HuaLunZuRecord, pullForce, "force shown at the rope end, N; recomputed"),
    FIELD(HuaLunZuRecord, efficiencyPct, "efficiency in percent (100 for an ideal pulley)"),
    FIELD(HuaLunZuRecord, ropeFactor, "rope strands carrying the load; divides the force"),
    FIELD(HuaLunZuRecord, loadKind, "11 when a hook weight hangs on the load hook, else 0"),
    FIELD(HuaLunZuRecord, loadIndex, "slot of that (top) hook weight"),
    FIELD(HuaLunZuRecord, reserved296, "stored, not used"),
    FIELD(HuaLunZuRecord, reserved300, "stored, not used"),
    FIELD(HuaLunZuRecord, builtinLoad, "0 none; 1, 2, 3 = built-in loads of 500, 200, 20 × gravity newtons"),
    FIELD(HuaLunZuRecord, showForce, "1 = draw the force text beside the rope end"),
};
constexpr RecordLayout kHuaLunZuLayout{"HuaLunZuRecord", sizeof(HuaLunZuRecord), kHuaLunZuFields};

constexpr FieldInfo kZhiChiFields[] = {
    FIELD(ZhiChiRecord, used, "1 present, 0 free"),
    FIELD(ZhiChiRecord, x, "centre x (the ruler is 480 × 60)"),
    FIELD(ZhiChiRecord, y, "centre y"),
    FIELD(ZhiChiRecord, reserved12, "stored, not used"),
};
constexpr RecordLayout kZhiChiLayout{"ZhiChiRecord", sizeof(ZhiChiRecord), kZhiChiFields};

// The rider and the nut act as small masses: riderPos 60 is worth 60 / 30 = 2 g, its end stop at
// 150 is worth 5 g, and nutPos 15 about 2.1 g. Three angles are kept apart: beamAngle is where the
// beam is now, swingGoal is the end of the current swing, and targetAngle is where the masses
// would let it rest.
constexpr FieldInfo kTianPingFields[] = {
    FIELD(TianPingRecord, used, "1 when the scene has a balance"),
    FIELD(TianPingRecord, x, "beam pivot x"),
    FIELD(TianPingRecord, y, "beam pivot y"),
    FIELD(TianPingRecord, leftPanDy, "vertical offset of the left pan, px; rewritten every tick"),
    FIELD(TianPingRecord, rightPanDy, "vertical offset of the right pan, px; rewritten every tick"),
    FIELD(TianPingRecord, leftPan, "what lies on the left pan"),
    FIELD(TianPingRecord, rightPan, "what lies on the right pan"),
    FIELD(TianPingRecord, riderPos, "rider position on the beam scale, px (0..150); worth riderPos/30 g"),
    FIELD(TianPingRecord, nutPos, "balancing-nut offset, px (−15..15); worth nutPos/7 g"),
    FIELD(TianPingRecord, beamAngle, "beam angle, degrees, within −5..5; positive: left pan down"),
    FIELD(TianPingRecord, swingGoal, "angle the beam is moving to"),
    FIELD(TianPingRecord, targetAngle, "rest angle from the masses"),
    FIELD(TianPingRecord, swingStep, "degrees per tick of the current swing"),
};
constexpr RecordLayout kTianPingLayout{"TianPingRecord", sizeof(TianPingRecord), kTianPingFields};

// slotDx and slotDy are indexed by weight number, the same index as the weights table, so weight
// i's place in the box is (x + slotDx[i], y + slotDy[i]).
constexpr FieldInfo kFaMaHeFields[] = {
    FIELD(FaMaHeRecord, used, "1 when the scene has the weight box (its pictures come with the balance)"),
    FIELD(FaMaHeRecord, x, "box reference x"),
    FIELD(FaMaHeRecord, y, "box reference y"),
    FIELD(FaMaHeRecord, slotDx, "x of weight i's place in the box relative to x"),
    FIELD(FaMaHeRecord, slotDy, "y of weight i's place relative to y"),
};
constexpr RecordLayout kFaMaHeLayout{"FaMaHeRecord", sizeof(FaMaHeRecord), kFaMaHeFields};

// Two positions are stored and the state picks one: x and y are canvas coordinates for a held
// weight, while panDx and panDy move with the balance. outOfBox 1 with pan 0 is a weight held by
// the mouse. Note the order of the pan codes, with 1 for right and 2 for left.
constexpr FieldInfo kFaMaFields[] = {
    FIELD(FaMaRecord, used, "always 1"),
    FIELD(FaMaRecord, mass, "grams"),
    FIELD(FaMaRecord, x, "centre x while held by the mouse"),
    FIELD(FaMaRecord, y, "centre y while held"),
    FIELD(FaMaRecord, panDx, "centre x relative to the balance's x while on a pan"),
    FIELD(FaMaRecord, panDy, "centre y relative to the balance's y while on a pan"),
    FIELD(FaMaRecord, width, "picture width, px"),
    FIELD(FaMaRecord, height, "picture height, px"),
    FIELD(FaMaRecord, outOfBox, "1 out of the box (held or on a pan), 0 in the box"),
    FIELD(FaMaRecord, pan, "1 on the right pan, 2 on the left pan, 0 neither"),
};
constexpr RecordLayout kFaMaLayout{"FaMaRecord", sizeof(FaMaRecord), kFaMaFields};

// Hook numbers run outwards from the pivot on both sides. Hook 0 is 40 px to the left and hook 4
// is 200 px; hook 5 is (5 − 4) × 40 = 40 px to the right and hook 9 is 200 px. A hook weight on
// the lever stores this position in its parentIndex.
constexpr FieldInfo kGangGanFields[] = {
    FIELD(GangGanRecord, used, "1 when the scene has the lever"),
    FIELD(GangGanRecord, x, "pivot x"),
    FIELD(GangGanRecord, y, "reference y; the beam's centre line is at y − 117"),
    FIELD(GangGanRecord, hooks,
          "hook positions: 0..4 left at (k + 1) × 40 px from the pivot, 5..9 right at (k − 4) × 40 px; 10..19 unused"),
    FIELD(GangGanRecord, leftNutDx, "offset of the left nut on the beam picture"),
    FIELD(GangGanRecord, rightNutDx, "offset of the right nut"),
    FIELD(GangGanRecord, beamAngle, "beam angle, degrees; positive lowers the left end"),
    FIELD(GangGanRecord, swingGoal, "angle the beam is moving to"),
    FIELD(GangGanRecord, targetAngle, "+30, −30 or 0, from the torques"),
    FIELD(GangGanRecord, swingStep, "degrees per tick of the current move"),
};
constexpr RecordLayout kGangGanLayout{"GangGanRecord", sizeof(GangGanRecord), kGangGanFields};

// The submarine's offsets count from the tank picture's corner, not from x and y, so its own
// corner on the canvas is (x − 171 + subDx, y − 113 + subDy).
constexpr FieldInfo kQianShuiTingFields[] = {
    FIELD(QianShuiTingRecord, used, "1 when the scene has the submarine"),
    FIELD(QianShuiTingRecord, x, "tank reference x; the tank picture's top-left is at (x − 171, y − 113)"),
    FIELD(QianShuiTingRecord, y, "tank reference y"),
    FIELD(QianShuiTingRecord, subDx, "submarine's left edge inside the tank picture"),
    FIELD(QianShuiTingRecord, subDy, "submarine's top edge inside the tank picture (its depth), 0..172"),
    FIELD(QianShuiTingRecord, ballast, "water in the ballast tanks, 0..28"),
    FIELD(QianShuiTingRecord, reserved24, "stored, not used"),
    FIELD(QianShuiTingRecord, reserved28, "stored, not used"),
    FIELD(QianShuiTingRecord, reserved32, "stored, not used"),
};
constexpr RecordLayout kQianShuiTingLayout{"QianShuiTingRecord", sizeof(QianShuiTingRecord), kQianShuiTingFields};

// y is the fixed lower end and the column grows upwards from it: at 76 cm the top stands at y −
// 76. The height follows the scene's pressure, so that is the value to change.
constexpr FieldInfo kQiYaJiFields[] = {
    FIELD(QiYaJiRecord, used, "1 when the scene has the barometer"),
    FIELD(QiYaJiRecord, x, "reference x (the tube)"),
    FIELD(QiYaJiRecord, y, "the foot of the mercury column"),
    FIELD(QiYaJiRecord, reserved12, "stored, not used"),
    FIELD(QiYaJiRecord, columnCm, "column height, cm (1 px per cm); follows atmosphericPressure"),
};
constexpr RecordLayout kQiYaJiLayout{"QiYaJiRecord", sizeof(QiYaJiRecord), kQiYaJiFields};

// startClock is the current clock minus the shown time, not the moment a button was pressed. With
// the clock at 10000 and 3500 ms shown, a running watch holds 6500. When stopped it is 0, and
// elapsedMs alone keeps the time.
constexpr FieldInfo kTingBiaoFields[] = {
    FIELD(TingBiaoRecord, used, "1 when the scene has the stopwatch"),
    FIELD(TingBiaoRecord, x, "reference x; the picture (214 × 243) spans x − 107 to x + 107"),
    FIELD(TingBiaoRecord, y, "reference y; the picture spans y − 121 to y + 122"),
    FIELD(TingBiaoRecord, running, "1 while the watch runs"),
    FIELD(TingBiaoRecord, reserved16, "stored, not used"),
    FIELD(TingBiaoRecord, reserved20, "stored, not used"),
    FIELD(TingBiaoRecord, elapsedMs, "shown time, ms"),
    FIELD(TingBiaoRecord, startClock, "clock value at which the shown time was 0; 0 when stopped"),
    FIELD(TingBiaoRecord, reserved32, "stored, not used"),
};
constexpr RecordLayout kTingBiaoLayout{"TingBiaoRecord", sizeof(TingBiaoRecord), kTingBiaoFields};

// durationMs sets the horizontal scale of the chart: 100000 ms over 200 px is 500 ms per pixel. A
// startClock of 0 means no recording, so 0 cannot also serve as a real start time.
constexpr FieldInfo kWenDuCardFields[] = {
    FIELD(WenDuCardRecord, used, "1 when the scene has the chart"),
    FIELD(WenDuCardRecord, x, "centre x of the card (240 × 240)"),
    FIELD(WenDuCardRecord, y, "centre y of the card"),
    FIELD(WenDuCardRecord, reserved12, "stored, not used"),
    COLOUR(WenDuCardRecord, traceColor, "trace colour of thermometer i"),
    FIELD(WenDuCardRecord, reserved148, "stored, not used"),
    FIELD(WenDuCardRecord, durationMs, "time span across the 200-pixel time axis, ms"),
    FIELD(WenDuCardRecord, startClock, "clock value at the start of the recording; 0 when not recording"),
    FIELD(WenDuCardRecord, nowClock, "clock value at the last draw"),
};
constexpr RecordLayout kWenDuCardLayout{"WenDuCardRecord", sizeof(WenDuCardRecord), kWenDuCardFields};

// The picture's file name is not a member of the record, so it is absent from this list; the table
// entry in kTables carries a flag for it instead.
constexpr FieldInfo kPicObjFields[] = {
    FIELD(PicObjRecord, used, "1 in use"),
    FIELD(PicObjRecord, x, "centre x"),
    FIELD(PicObjRecord, y, "centre y"),
    FIELD(PicObjRecord, transparent, "1 = draw with transparentColor see-through"),
    COLOUR(PicObjRecord, transparentColor, "the see-through colour"),
};
constexpr RecordLayout kPicObjLayout{"PicObjRecord", sizeof(PicObjRecord), kPicObjFields};

// The position follows the transparency members here but precedes them in PicObjRecord, so the two
// layouts are not interchangeable. dx is signed by direction: −2 moves the picture 20 px to the
// left in 10 running ticks.
constexpr FieldInfo kMovingObjFields[] = {
    FIELD(MovingObjRecord, used, "1 in use"),
    FIELD(MovingObjRecord, transparent, "1 = draw with transparentColor see-through"),
    COLOUR(MovingObjRecord, transparentColor, "the see-through colour"),
    FIELD(MovingObjRecord, x, "centre x"),
    FIELD(MovingObjRecord, y, "centre y"),
    FIELD(MovingObjRecord, reserved20, "stored, not used"),
    FIELD(MovingObjRecord, dx, "added to x on every running tick"),
    FIELD(MovingObjRecord, reserved28, "stored, not used"),
};
constexpr RecordLayout kMovingObjLayout{"MovingObjRecord", sizeof(MovingObjRecord), kMovingObjFields};

#undef FIELD
#undef COLOUR

// The check runs once per layout, the four nested ones included, and a rejected layout stops the
// build. Nothing loops over the layouts, so a new one needs its own line here.
static_assert(layout_covers_record(kLiquidLayout));
static_assert(layout_covers_record(kPanEntryLayout));
static_assert(layout_covers_record(kHookSlotLayout));
static_assert(layout_covers_record(kRopePointLayout));
static_assert(layout_covers_record(kShaoBeiLayout));
static_assert(layout_covers_record(kJiaoBeiLayout));
static_assert(layout_covers_record(kLiangTongLayout));
static_assert(layout_covers_record(kJiuJingDengLayout));
static_assert(layout_covers_record(kTieJiaTaiLayout));
static_assert(layout_covers_record(kShaoPingLayout));
static_assert(layout_covers_record(kWenDuJiLayout));
static_assert(layout_covers_record(kReQiQiuLayout));
static_assert(layout_covers_record(kShiKuaiLayout));
static_assert(layout_covers_record(kMuKuaiLayout));
static_assert(layout_covers_record(kTanHuangChengLayout));
static_assert(layout_covers_record(kGouMaLayout));
static_assert(layout_covers_record(kLianTongQiLayout));
static_assert(layout_covers_record(kHuaLunZuLayout));
static_assert(layout_covers_record(kZhiChiLayout));
static_assert(layout_covers_record(kTianPingLayout));
static_assert(layout_covers_record(kFaMaHeLayout));
static_assert(layout_covers_record(kFaMaLayout));
static_assert(layout_covers_record(kGangGanLayout));
static_assert(layout_covers_record(kQianShuiTingLayout));
static_assert(layout_covers_record(kQiYaJiLayout));
static_assert(layout_covers_record(kTingBiaoLayout));
static_assert(layout_covers_record(kWenDuCardLayout));
static_assert(layout_covers_record(kPicObjLayout));
static_assert(layout_covers_record(kMovingObjLayout));

// Gives the address of slot i with its type erased, so the result has to be read through the
// layout in the same kTables entry. The lambda does no range test of its own: the caller must keep
// i from 0 up to the entry's slot count, as a negative i turns into a huge std::size_t. It
// captures nothing and can therefore become a plain function pointer.
#define EACH(member) [](Scene& s, int i) -> void* { return &s.member[std::size_t(i)]; }
// Takes an index so that its signature matches EACH, and ignores it: whatever i is, the caller
// gets the one record.
#define ONE(member) [](Scene& s, int) -> void* { return &s.member; }

// The columns are positional: document key, Scene member, singular label, layout, slot count,
// single-record flag, the field that marks a slot as used, the flag for records that name a
// picture file, accessor and text. Count 1, the single-record flag and ONE go together. As an
// example of the lamp rule, a lamp at y = 400 has its wick at 376, so the inner bottom must lie
// from 322 to 360, which puts the beaker's y from 263 to 301; its x must lie strictly between
// beaker x − 29 and beaker x + 36.
constexpr TableInfo kTables[] = {
    {"beakers", "ShaoBei", "beaker", &kShaoBeiLayout, kSlots, false, "state", false, EACH(ShaoBei),
     "Beakers: heated by lit lamps below them, hold a liquid and at most one block."},
    {"cylinders", "LiangTong", "measuring cylinder", &kLiangTongLayout, kSlots, false, "state", false,
     EACH(LiangTong), "Measuring cylinders (3 px per ml)."},
    {"cups", "JiaoBei", "overflow cup", &kJiaoBeiLayout, kSlots, false, "state", false, EACH(JiaoBei),
     "Overflow cups; liquid above the spout runs out of it."},
    {"lamps", "JiuJingDeng", "alcohol lamp", &kJiuJingDengLayout, kSlots, false, "state", false,
     EACH(JiuJingDeng),
     "Alcohol lamps. A lit lamp heats a beaker whose inner bottom (beaker y + 59) is 16 to 54 px above "
     "its wick (lamp y − 24), with lamp x − 51 strictly between beaker x − 80 and beaker x − 15."},
    {"ironStands", "TieJiaTai", "iron stand", &kTieJiaTaiLayout, kSlots, false, "state", false,
     EACH(TieJiaTai), "Iron stands with a ring and a clamp on the rod."},
    {"flasks", "ShaoPing", "flask", &kShaoPingLayout, kSlots, false, "state", false, EACH(ShaoPing),
     "Flasks: selectable, but the player loads no flask picture, so they are not drawn."},
    {"thermometers", "WenDuJi", "thermometer", &kWenDuJiLayout, kSlots, false, "state", false,
     EACH(WenDuJi),
     "Thermometers. The bulb (y + 177) reads a beaker's temperature when it lies strictly between "
     "beaker y + 58 − liquidMass and beaker y + 58, with beaker x − 45 < x < beaker x + 45."},
    {"balloons", "ReQiQiu", "hot-air balloon", &kReQiQiuLayout, kSlots, false, "used", false,
     EACH(ReQiQiu), "Hot-air balloons."},
    {"stones", "ShiKuai", "stone block", &kShiKuaiLayout, kSlots, false, "used", false, EACH(ShiKuai),
     "Stone blocks (all share one 54 × 54 picture)."},
    {"woodBlocks", "MuKuai", "wood block", &kMuKuaiLayout, kSlots, false, "used", false, EACH(MuKuai),
     "Wood blocks (each has a picture of its own)."},
    {"springScales", "TanHuangCheng", "spring scale", &kTanHuangChengLayout, kSlots, false, "used", false,
     EACH(TanHuangCheng), "Spring scales."},
    {"hookWeights", "GouMa", "hook weight", &kGouMaLayout, kSlots, false, "used", false, EACH(GouMa),
     "Hook weights; they hang on scales, the lever, pulleys and each other."},
    {"gauges", "LianTongQi", "liquid-pressure gauge", &kLianTongQiLayout, kSlots, false, "used", false,
     EACH(LianTongQi), "U-tube liquid-pressure gauges with their probes."},
    {"pulleyBlocks", "HuaLunZu", "pulley", &kHuaLunZuLayout, kSlots, false, "type", false, EACH(HuaLunZu),
     "Pulleys. The slot is in use when `type` is not 0."},
    {"rulers", "ZhiChi", "ruler", &kZhiChiLayout, kSlots, false, "used", false, EACH(ZhiChi), "Rulers."},
    {"balance", "TianPing", "balance", &kTianPingLayout, 1, true, "used", false, ONE(TianPing),
     "The beam balance (one record)."},
    {"weightBox", "FaMaHe", "weight box", &kFaMaHeLayout, 1, true, "used", false, ONE(FaMaHe),
     "The weight box (one record)."},
    {"weights", "FaMa", "weight", &kFaMaLayout, kWeights, false, "used", false, EACH(FaMa),
     "The six weights of the weight box; slot i is weight i."},
    {"lever", "GangGan", "lever", &kGangGanLayout, 1, true, "used", false, ONE(GangGan),
     "The lever (one record)."},
    {"submarine", "QianShuiTing", "submarine", &kQianShuiTingLayout, 1, true, "used", false,
     ONE(QianShuiTing), "The submarine in its tank (one record)."},
    {"barometer", "QiYaJi", "barometer", &kQiYaJiLayout, 1, true, "used", false, ONE(QiYaJi),
     "The mercury barometer (one record)."},
    {"stopwatch", "Ting_Biao", "stopwatch", &kTingBiaoLayout, 1, true, "used", false, ONE(Ting_Biao),
     "The stopwatch (one record)."},
    {"chart", "wen_du_card", "temperature chart", &kWenDuCardLayout, 1, true, "used", false,
     ONE(wen_du_card), "The temperature chart (one record): one trace per thermometer."},
    {"stillPictures", "pic_obj", "still picture", &kPicObjLayout, kStillSlots, false, "used", true,
     EACH(pic_obj),
     "Still pictures, drawn under everything. Each record names its picture `file`."},
    {"movingPictures", "moving_obj", "moving picture", &kMovingObjLayout, kMovingSlots, false, "used", true,
     EACH(moving_obj),
     "Moving pictures, drifting by dx per running tick. Each record names its picture `file`."},
};

#undef EACH
#undef ONE

// A count of 0 marks a single picture and does not mean that there is none; other counts are array
// lengths. The bracketed indices in the texts are positions in those arrays, so the order inside
// an array matters. MuKuaiPictures takes its length from kScanSlots, whereas the woodBlocks table
// uses kSlots.
constexpr KitPictureInfo kKitPictures[] = {
    {"ZhiChiPicture", 0, "the ruler"},
    {"TianPingPictures", 6, "balance: [0] base, [1] column, [2] beam, [3] pan, [4] rider, [5] nut"},
    {"FaMaHePictures", 6, "weight box: [0] the box, [1]..[5] the small in-box weights"},
    {"FaMaPictures", 6, "weight i at full size ([2] is loaded from [3]'s block)"},
    {"TanHuangChengPictures", 3, "spring scale: [0] body, [1] pointer, [2] hook rod"},
    {"LiangTongPictures", 2, "measuring cylinder: [0] upright, [1] laid down"},
    {"WenDuJiPicture", 0, "the thermometer"},
    {"QiYaJiPictures", 2, "barometer: [0] tube and scale, [1] top of the column (red is see-through)"},
    {"LianTongQiPicture", 0, "the U-tube gauge"},
    {"TingBiaoPicture", 0, "the stopwatch (blue is see-through)"},
    {"GangGanPictures", 5, "lever: [0] stand, [1] pivot post, [2] beam, [3] left nut, [4] right nut"},
    {"HuaLunZuPictures", 11,
     "pulleys: [0] fixed-pulley fixture, [1] [2] top blocks, [3] movable pulley, [4] [5] movable blocks, "
     "[6] movable-pulley fixture, [7] load bar, [8] [9] [10] built-in loads"},
    {"GouMaPicture", 0, "the hook weight"},
    {"ShaoBeiPictures", 2, "beaker: [0] upright, [1] tilted"},
    {"JiaoBeiPicture", 0, "the overflow cup"},
    {"JiuJingDengPictures", 2, "alcohol lamp: [0] body, [1] cap"},
    {"TieJiaTaiPictures", 4, "iron stand: [0] base, [1] rod, [2] ring, [3] clamp"},
    {"MuKuaiPictures", kScanSlots, "wood block i (its size is the block's size)"},
    {"ShiKuaiPicture", 0, "the stone block"},
    {"ReQiQiuPicture", 0, "the hot-air balloon"},
    {"QianShuiTingPictures", 2, "submarine: [0] the water tank, [1] the submarine"},
    {"WenDuCardPicture", 0, "the temperature chart card with its axes"},
};

// The order is significant: the assertion below compares these names with sound_kit::kNames
// position by position, so a sound has to be added or moved in both places.
constexpr KitSoundInfo kKitSounds[] = {
    {"boil1.wav", "a beaker boiling (with the beakers)"},
    {"click.wav", "a stopwatch button pressed (with the stopwatch)"},
    {"switch.wav", "something put on a balance pan (with the balance)"},
    {"enter.wav", "the pulleys' rope end moved (with the pulleys)"},
    {"Termdown.wav", "a hook weight hung on a hook (with the hook weights)"},
};

// Every declared entry is written out.
static_assert(std::all_of(std::begin(kTables), std::end(kTables), [](const TableInfo& t) { return t.layout; }));
// An entry left blank has an empty table name, which this turns into a build error. The check
// above does the same for tables through their null layout pointer.
static_assert(std::all_of(std::begin(kKitPictures), std::end(kKitPictures),
                          [](const KitPictureInfo& k) { return !k.table.empty(); }));
// The sounds by the names the payload's sound blocks have.
static_assert([] {
    // The loop length comes from kNames. If that list had more names than kKitSounds, the read
    // past the end would not be a constant expression and the build would stop there as well.
    for (std::size_t i = 0; i < sound_kit::kNames.size(); ++i)
        if (kKitSounds[i].name != sound_kit::kNames[i]) return false;
    // Reached when the compared names agree in both text and order.
    return true;
}());

}  // namespace scene_file_internal

using namespace scene_file_internal;

// The span refers to the static array, so callers may keep it and must not free it. Its order is
// the order of the entries in kTables.
std::span<const TableInfo> scene_tables() { return kTables; }

// Compares the document key exactly, including case: "lamps" finds the alcohol lamps, while the
// member name "JiuJingDeng" finds nothing. The returned pointer leads into kTables and stays valid
// for the whole run.
const TableInfo* find_table(std::string_view key) {
    // A linear search suits a table this short. Keys must stay unique, since the first match wins
    // and a later duplicate could not be reached.
    for (const auto& t : kTables)
        if (t.key == key) return &t;
    // An unknown or empty key ends here, so the caller has to test for null before using the
    // result.
    return nullptr;
}

// Liquids have no entry in kTables because they exist only inside other records here, so their
// layout needs this separate way out.
const RecordLayout& liquid_layout() { return kLiquidLayout; }

// The names refer to picture slots and not to files, and a count of 0 in an entry has to be read
// as one picture.
std::span<const KitPictureInfo> kit_picture_names() { return kKitPictures; }

std::span<const KitSoundInfo> kit_sound_names() { return kKitSounds; }

// Gives the state a Scene has before anything is filled in, for use as a reference. The result is
// const, while the accessors in kTables take a Scene&, so reaching its records through them
// requires a copy.
const Scene& default_scene() {
    // Built on the first call and once only, even when several threads call together, which also
    // avoids depending on the initialisation order of globals. The values come from Scene's own
    // defaults, so changing those changes what counts as default here.
    static const Scene s;
    return s;
}
