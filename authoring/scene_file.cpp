/*
 * Converts a scene between JSON text and the fixed records of a Scene, checks a loaded scene
 * against the player's rules, and prints the reference page for authors. The constexpr tables at
 * the top describe the record fields by name, offset and type, and reader, writer and page all
 * walk them, so a field added there reaches all three. load_scene_file reads a file, parse_scene
 * lets Reader store the values in place, and check_scene runs only when no error was found.
 * scene_to_json goes the other way and leaves out table fields and constants that equal the
 * default scene.
 */
#include "authoring/scene_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "app/picture_check.h"
#include "authoring/gbk.h"
#include "authoring/packer.h"
#include "authoring/picture_kit.h"

// ---------------------------------------------------------------------------
// Descriptors. Field names are the records' own; the meanings are what the
// reference page prints.

namespace {

// Maps a member's C++ element type to its FieldType and, for nested records, to the layout of that
// record. The general template has no body, so a member of a type without a specialisation stops
// the build instead of getting a wrong descriptor.
template <class T>
struct ElementTraits;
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
template <>
struct ElementTraits<std::uint8_t> {
    static constexpr FieldType type = FieldType::Byte;
    static constexpr const RecordLayout* layout = nullptr;
};
template <>
struct ElementTraits<std::uint32_t> {
    // An unsigned 32-bit member becomes a NameSlot, which the reader refuses and the writer skips;
    // a plain number that scenes should set must therefore be declared signed in its record.
    static constexpr FieldType type = FieldType::NameSlot;
    static constexpr const RecordLayout* layout = nullptr;
};

// The element type and array length come from the member's declared type, so
// a descriptor cannot claim a type or a length that the record does not have.
template <class M>
constexpr FieldInfo field(std::string_view name, std::size_t offset, std::string_view meaning,
                          bool color = false) {
    using E = std::remove_all_extents_t<M>;
    // An array is described by its element type and first extent, a plain member by a count of 1.
    // For the lever's hooks the count is the number of positions and the layout is HookSlot's. The
    // count later decides between one JSON value and a JSON array.
    return FieldInfo{name,
                     offset,
                     ElementTraits<E>::type,
                     std::is_array_v<M> ? int(std::extent_v<M>) : 1,
                     ElementTraits<E>::layout,
                     color,
                     meaning};
}

// The macro takes the JSON key, the offset and the type from one mention of the member, so the
// three cannot drift apart. Renaming a member of a record thus renames its key in scene files.
#define FIELD(R, m, text) field<decltype(R::m)>(#m, offsetof(R, m), text)
// Sets the colour flag: the value is stored as a number, but may be read from "#RRGGBB" and is
// written that way when its top byte is 0.
#define COLOUR(R, m, text) field<decltype(R::m)>(#m, offsetof(R, m), text, true)

// Beakers, cups and cylinders share this layout through their liquid member. density is a divisor:
// 80 g at 0.8 g/cm³ give a liquidVolume of 100 ml. check_divisors warns when it is 0 in a
// container that is in use.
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
constexpr RecordLayout kLiquidLayout{"LiquidProps", sizeof(LiquidProps), kLiquidFields};

// kind and index together name an object elsewhere in the scene: kind 12 with index 3 is
// beakers[3]. Blocks, hook weights and containers use the same two-part link in the tables below.
constexpr FieldInfo kPanEntryFields[] = {
    FIELD(PanEntry, used, "1 occupied, 0 free"),
    FIELD(PanEntry, kind, "kind code: 12 beaker, 33 cup, 16 wood block, 17 stone, 203 weight"),
    FIELD(PanEntry, index, "slot in that kind's table"),
};
constexpr RecordLayout kPanEntryLayout{"PanEntry", sizeof(PanEntry), kPanEntryFields};

constexpr FieldInfo kHookSlotFields[] = {
    FIELD(HookSlot, kind, "11 when a hook weight hangs here, 0 empty"),
    FIELD(HookSlot, index, "slot of the top hook weight of the chain"),
};
constexpr RecordLayout kHookSlotLayout{"HookSlot", sizeof(HookSlot), kHookSlotFields};

// Points come in pairs, and code means something different in the first and the second entry of a
// pair, so entries must not be moved singly.
constexpr FieldInfo kRopePointFields[] = {
    FIELD(RopePoint, dx, "x offset of the point"),
    FIELD(RopePoint, dy, "y offset of the point"),
    FIELD(RopePoint, code,
          "first entry of a segment: >0 top block to moving block, <0 the opposite, 0 no segment; "
          "second entry: 4 ends the path at the rope-end handle"),
};
constexpr RecordLayout kRopePointLayout{"RopePoint", sizeof(RopePoint), kRopePointFields};

// These specialisations must stand after the four layouts they point to and before the first table
// that has such a member: field() needs them when it builds the beaker's liquid entry.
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

// A beaker shows 1 ml as 1 px above its inner bottom at y + 59, so 100 ml in a beaker at y = 300
// reach from 359 up to 259. Volume, level and heatInput are recomputed, so values given for them
// in a scene do not last once it runs; set liquidMass and the density instead.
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

// The members are those of a beaker, but the scale and the use differ: one px is 2 ml, so 100 ml
// stand 50 px high, and the bubble and heat fields are only kept.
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

// A cylinder has no containerMass and no temperature, so code that treats the three containers
// alike must not expect them. At 3 px per ml, 50 ml stand 150 px high above the inner bottom at y
// + 158.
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

// Put together with the beaker's geometry, the heating rule in kTables means that a lamp at y
// heats beakers whose own y lies from y − 137 to y − 99, for example 263 to 301 with the lamp at
// 400.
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

// Both heights are measured upwards from the base while y grows downwards: with y = 200 and
// ringHeight 100 the ring's top is at 200 + 181 − 100 = 281. The range 50..350 belongs to
// dragging; the reader does not enforce it.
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

// By the reading rule in kTables the bulb lies in a beaker's liquid when y is between beaker y −
// 119 − liquidMass and beaker y − 119. For 100 g in a beaker at y = 400 that is 181 to 281, both
// ends excluded.
constexpr FieldInfo kWenDuJiFields[] = {
    FIELD(WenDuJiRecord, state, "0 empty slot, 1 in use"),
    FIELD(WenDuJiRecord, x, "x of the column; the picture spans x − 4 to x + 5"),
    FIELD(WenDuJiRecord, y, "vertical centre; the picture spans y − 180 to y + 180, the bulb is at y + 177"),
    FIELD(WenDuJiRecord, reserved, "stored, not used"),
    FIELD(WenDuJiRecord, reading, "shown temperature, °C"),
};
constexpr RecordLayout kWenDuJiLayout{"WenDuJiRecord", sizeof(WenDuJiRecord), kWenDuJiFields};

// The drawing keeps y at least 55 px from the top and bottom edges, so on a canvas 600 high it
// ends up in 55..545 whatever the file says. mass is a divisor, and check_divisors warns when it
// is 0.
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

// containerKind and containerIndex are one half of a link whose other half is contentKind and
// contentIndex in the container; check_blocks warns when the halves disagree. volume also decides
// the fit: at a picture height of 54 px a stone in a beaker must stay below 54 ml.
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

// Each wood block has a picture of its own, and the height of that picture, not width, takes part
// in the fit test of check_blocks. width matters only for the 4.0 limit of the measuring cylinder.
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

// With gravity at 9.8 N/kg a 50 g hook weight weighs 0.49 N, which moves the pointer by 9.8 px.
// loadKind and loadIndex name the top weight only; the rest of the chain is found through the
// childIndex of each weight.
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

// Hook weights form chains linked in both directions: the lower weight has parentKind 11 and the
// upper one's slot, the upper has childKind 11 and the lower one's slot. parentIndex is read
// according to parentKind, so 4 is hook position 4 for the lever but slot 4 for a scale.
constexpr FieldInfo kGouMaFields[] = {
    FIELD(GouMaRecord, used, "1 present, 0 free"),
    FIELD(GouMaRecord, x, "centre x"),
    FIELD(GouMaRecord, y, "centre y"),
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

// type takes the part that state or used plays elsewhere: 0 marks a free slot. ropeFactor and
// efficiencyPct both divide the pull force, so a load of 6 N on 3 strands at 100 percent is pulled
// with 2 N; check_divisors warns when either is 0 in a slot in use.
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

// The rider and the nut act as extra mass: riderPos 150 is worth 5 g and nutPos 7 is worth 1 g.
// The pan lists name what lies on the pans, and a block lying there points back with containerKind
// 2 and its entry in the list, so both sides have to be written.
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

constexpr FieldInfo kFaMaHeFields[] = {
    FIELD(FaMaHeRecord, used, "1 when the scene has the weight box (its pictures come with the balance)"),
    FIELD(FaMaHeRecord, x, "box reference x"),
    FIELD(FaMaHeRecord, y, "box reference y"),
    FIELD(FaMaHeRecord, slotDx, "x of weight i's place in the box relative to x"),
    FIELD(FaMaHeRecord, slotDy, "y of weight i's place relative to y"),
};
constexpr RecordLayout kFaMaHeLayout{"FaMaHeRecord", sizeof(FaMaHeRecord), kFaMaHeFields};

// Three coordinate pairs take turns: the box's slotDx and slotDy while in the box, x and y while
// held, and panDx and panDy, relative to the balance, while on a pan. outOfBox and pan tell which
// pair applies.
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

// The hook formula puts position 0 at 40 px and 4 at 200 px to the left, 5 at 40 px and 9 at 200
// px to the right. The numbers thus run outwards on both sides, not from left to right across the
// beam.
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

// subDx and subDy count from the tank picture's corner, not from x and y: with x = 400 and subDx =
// 20 the submarine's left edge is at 400 − 171 + 20 = 249.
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

constexpr FieldInfo kQiYaJiFields[] = {
    FIELD(QiYaJiRecord, used, "1 when the scene has the barometer"),
    FIELD(QiYaJiRecord, x, "reference x (the tube)"),
    FIELD(QiYaJiRecord, y, "the foot of the mercury column"),
    FIELD(QiYaJiRecord, reserved12, "stored, not used"),
    FIELD(QiYaJiRecord, columnCm, "column height, cm (1 px per cm); follows atmosphericPressure"),
};
constexpr RecordLayout kQiYaJiLayout{"QiYaJiRecord", sizeof(QiYaJiRecord), kQiYaJiFields};

// While the watch runs, the shown time is the clock less startClock: with startClock 2000 it shows
// 3000 ms at clock 5000. A startClock of 0 means stopped, so it goes together with running 0.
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

// traceColor holds one colour per thermometer slot. The time axis is 200 px wide, so a durationMs
// of 60000 makes one px worth 300 ms.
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

constexpr FieldInfo kPicObjFields[] = {
    FIELD(PicObjRecord, used, "1 in use"),
    FIELD(PicObjRecord, x, "centre x"),
    FIELD(PicObjRecord, y, "centre y"),
    FIELD(PicObjRecord, transparent, "1 = draw with transparentColor see-through"),
    COLOUR(PicObjRecord, transparentColor, "the see-through colour"),
};
constexpr RecordLayout kPicObjLayout{"PicObjRecord", sizeof(PicObjRecord), kPicObjFields};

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

// The layouts are read and written by raw offset, so each has to match its record. The build stops
// when layout_covers_record rejects one, and a new layout needs its own line here to get the test.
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

// The two accessors turn a slot into the address of a record, which is what lets one reader and
// one writer serve tables of different types. The index is not tested here; callers pass
// 0..slotCount − 1, and ONE ignores it.
#define EACH(member) [](Scene& s, int i) -> void* { return &s.member[std::size_t(i)]; }
#define ONE(member) [](Scene& s, int) -> void* { return &s.member; }

// The order of the entries is the order of the keys in written scenes and of the table sections on
// the reference page. presence must name an Int32 field of the layout, since presence_of reads it
// as one without a test. Some keys, such as weights and stillPictures, are also compared as text
// in the reader, the writer and the checks, so renaming one means changing those places too.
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

// A count of 0 marks a single picture, named without an index; a count of n allows [0] to [n − 1].
// The names have to be the ones block_key builds, or check_pictures reports a replacement as not
// loaded.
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

}  // namespace

std::span<const TableInfo> scene_tables() { return kTables; }

// Returns null for an unknown key, which is how read_top tells a table from a misspelt key. The
// pointer goes into a constant table and stays valid for the whole program.
const TableInfo* find_table(std::string_view key) {
    for (const auto& t : kTables)
        if (t.key == key) return &t;
    return nullptr;
}

const RecordLayout& liquid_layout() { return kLiquidLayout; }

std::span<const KitPictureInfo> kit_picture_names() { return kKitPictures; }

const Scene& default_scene() {
    // Built once on first use and shared by all callers. The writer leaves out what equals this
    // scene and the reference page prints its values, so a changed default in Scene changes both.
    // It also changes what an already written file means, because the fields it left out take the
    // new default.
    static const Scene s;
    return s;
}


// ---------------------------------------------------------------------------
// Shared helpers.

namespace {

std::string num(long long v) { return std::to_string(v); }

// The JSON report takes paths of this shape apart again, so the brackets and the plain decimal
// slot matter beyond looks.
std::string slot_path(std::string_view key, int slot) {
    return std::string(key) + "[" + num(slot) + "]";
}

// A NameSlot is treated as not found, so it cannot be set through the reader; read_object then
// looks for it separately to give a better message than "unknown field".
const FieldInfo* find_field(const RecordLayout& layout, std::string_view name) {
    for (const auto& f : layout.fields)
        if (f.name == name && f.type != FieldType::NameSlot) return &f;
    return nullptr;
}

// Copies the bytes instead of casting the pointer, because base is a byte address and reading
// through a cast could break the alignment and aliasing rules.
std::int32_t get_i32(const void* base, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, 4);
    return v;
}
float get_f32(const void* base, std::size_t offset) {
    float v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, 4);
    return v;
}

// The accessors in kTables take a non-const Scene, so the const is cast away here. They only form
// an address and the result is const again, so the scene is not changed.
const void* record_of(const TableInfo& t, const Scene& s, int slot) {
    return t.record(const_cast<Scene&>(s), slot);
}

// Gives the raw number of the presence field, so a tilted beaker or a movable pulley comes back as
// 2; callers that only want to know whether a slot is in use compare with 0.
std::int32_t presence_of(const TableInfo& t, const Scene& s, int slot) {
    const FieldInfo* f = find_field(*t.layout, t.presence);
    return get_i32(record_of(t, s, slot), f->offset);
}

// Edit distance, for "did you mean" hints.
std::size_t distance(std::string_view a, std::string_view b) {
    // One row of the edit-distance table is kept and overwritten. prev holds the value diagonally
    // up and left, which is lost when row[j] is assigned, so cur saves it first. For "Bekers" and
    // "beakers" the result is 1: the case of a letter is free and one letter is missing.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t prev = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
            std::size_t cur = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, prev + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            prev = cur;
        }
    }
    return row[b.size()];
}

std::string suggestion(std::string_view key, const std::vector<std::string>& names) {
    std::string best;
    // Starting at 3 means a name is proposed at a distance of 2 or less, and a key wrong only in
    // its case has distance 0. Of equally close names the first in the list wins; with none that
    // close, all names are listed instead.
    std::size_t bestD = 3;
    for (const auto& n : names) {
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

std::vector<std::string> field_names(const RecordLayout& layout, bool withFile) {
    std::vector<std::string> v;
    for (const auto& f : layout.fields)
        if (f.type != FieldType::NameSlot) v.emplace_back(f.name);
    if (withFile) v.emplace_back("file");
    return v;
}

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
        default: return "nothing";
    }
}

std::string utf8(const QString& s) { return s.toStdString(); }

// Used for the hints on unknown keys alone. What read_top accepts is decided by its own chain of
// comparisons, so a new key goes into both.
constexpr std::string_view kTopKeys[] = {"comment", "header", "gridOn", "dynamicMode", "constants",
                                         "annotations", "pictures"};

struct ConstantInfo {
    std::string_view name;
    // A pointer to the member lets the reader, the writer and the reference page share one list: a
    // constant added to kConstants appears in all three.
    float Scene::*member;
    std::string_view meaning;
};
constexpr ConstantInfo kConstants[] = {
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
    // All these members are 32-bit numbers in memory, even the ones marked byte; the flag only
    // narrows what the reader accepts to 0..255.
    bool byte;
    bool color;
    std::string_view meaning;
};
constexpr AnnotationField kAnnotationFields[] = {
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

}  // namespace

// ---------------------------------------------------------------------------
// Reading.

namespace {

// Walks the JSON tree and writes values straight into the scene of sf, with no copy in between. A
// mistake is noted with its path and reading goes on, so one pass reports as many as it can. The
// price is that after errors the scene is partly filled, and the caller has to look at the
// diagnostics before using it.
class Reader {
public:
    Reader(SceneFile& sf, Diagnostics& d, std::string baseDir)
        : sf_(sf), d_(d), baseDir_(std::move(baseDir)) {}

    void read_top(const QJsonObject& top);

private:
    // The ": " between path and text is where the JSON report splits a message, so it has to stay
    // the separator.
    void error(const std::string& path, const std::string& text) { d_.errors.push_back(path + ": " + text); }
    void warn(const std::string& path, const std::string& text) { d_.warnings.push_back(path + ": " + text); }

    bool read_int(const QJsonValue& v, const std::string& path, bool color, long long lo, long long hi,
                  std::int32_t& out);
    bool read_float(const QJsonValue& v, const std::string& path, float& out);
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
    void read_pictures(const QJsonValue& v);
    bool load_picture(const QJsonValue& v, const std::string& path, std::vector<std::uint8_t>& bmp);
    // Slots named by a table value: an array by slot or an object keyed by
    // slot number. Calls fn(slot, value, path) for each.
    template <class Fn>
    int for_each_slot(std::string_view key, int slotCount, const QJsonValue& v, Fn fn);

    SceneFile& sf_;
    Diagnostics& d_;
    std::string baseDir_;
};

// Accepts a colour text where color is set, or a JSON number without a fraction inside lo..hi. out
// is written only on success, so a caller must not read it after a failure.
bool Reader::read_int(const QJsonValue& v, const std::string& path, bool color, long long lo, long long hi,
                      std::int32_t& out) {
    if (color && v.isString()) {
        const std::string s = utf8(v.toString());
        unsigned value = 0;
        bool ok = s.size() == 7 && s[0] == '#';
        for (std::size_t i = 1; ok && i < 7; ++i) {
            const char c = s[i];
            int digit = (c >= '0' && c <= '9') ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) ok = false;
            // Each digit shifts the value by four bits, so "#FF8000" gives 0xFF8000, from which
            // red 0xFF, green 0x80 and blue 0x00 are cut out below. A bad digit ends the loop and
            // the value is not used.
            value = value * 16 + unsigned(digit < 0 ? 0 : digit);
        }
        if (!ok) {
            error(path, "expected a colour \"#RRGGBB\", found \"" + s + "\"");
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
    const double x = v.toDouble();
    // JSON numbers arrive as doubles, so 3 and 3.0 look the same and both pass, while 3.5 is
    // refused. A double holds every 32-bit integer exactly, so no integer in range is rounded
    // before the test.
    if (std::floor(x) != x) {
        error(path, "expected an integer, found " + describe(v));
        return false;
    }
    if (x < double(lo) || x > double(hi)) {
        error(path, describe(v) + " is out of range (" + num(lo) + ".." + num(hi) + ")");
        return false;
    }
    // The detour through 64 and then unsigned 32 bits keeps the bit pattern of values above
    // 2147483647: the colour number 4294967295 becomes −1.
    out = std::int32_t(std::uint32_t(std::int64_t(x)));
    return true;
}

bool Reader::read_float(const QJsonValue& v, const std::string& path, float& out) {
    if (v.isString()) {
        const std::string s = utf8(v.toString());
        // JSON has no literal for these values. The three texts are the ones format_float writes,
        // so an infinite or not-a-number field survives writing and reading back.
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
    // The test is on the value after narrowing: 1e39 is finite as a double but becomes infinite as
    // a float, so it is refused.
    if (!std::isfinite(float(x))) {
        error(path, describe(v) + " is out of range for a 32-bit float");
        return false;
    }
    out = float(x);
    return true;
}

void Reader::read_value(const FieldInfo& f, const QJsonValue& v, std::uint8_t* at, const std::string& path) {
    switch (f.type) {
        case FieldType::Int32: {
            std::int32_t x;
            // Colours get the wider upper limit because a full 32-bit value may be written
            // unsigned, while a negative number stays allowed for the same bits. The copy happens
            // only after a successful read, so a bad value leaves the field as it was.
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
            if (read_int(v, path, false, 0, 255, x)) *at = std::uint8_t(x);
            break;
        }
        case FieldType::Record:
            if (!v.isObject()) {
                error(path, "expected an object, found " + describe(v));
                break;
            }
            // allowFile is false for nested records: a file key belongs to the outer record of a
            // picture list.
            read_object(v.toObject(), *f.nested, at, path, false);
            break;
        case FieldType::NameSlot: break;
    }
}

void Reader::read_field(const FieldInfo& f, const QJsonValue& v, std::uint8_t* base, const std::string& path) {
    std::uint8_t* at = base + f.offset;
    if (f.count == 1) {
        read_value(f, v, at, path);
        return;
    }
    if (!v.isArray()) {
        error(path, "expected an array of " + num(f.count) + " values, found " + describe(v));
        return;
    }
    const QJsonArray a = v.toArray();
    // A list that is too long is refused as a whole, so no element of it is stored.
    if (a.size() > f.count) {
        error(path, "expected at most " + num(f.count) + " values, found " + num(a.size()));
        return;
    }
    // Missing trailing elements and null elements keep their reset values.
    for (int i = 0; i < int(a.size()); ++i) {
        // This is how a single element can be set: hooks given as [null, {"kind": 11, "index": 0}]
        // hangs weight 0 on position 1 and leaves position 0 alone.
        if (a[i].isNull()) continue;
        read_value(f, a[i], at + std::size_t(i) * field_element_size(f), path + "[" + num(i) + "]");
    }
}

void Reader::read_object(const QJsonObject& o, const RecordLayout& layout, std::uint8_t* base,
                         const std::string& path, bool allowFile) {
    // The keys of the object are looked up in the layout, not the other way round, so misspelt
    // keys are found and fields not named keep what the scene held.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        // file is skipped here and read by read_record, which knows the list it belongs to; where
        // it is not allowed it falls through and is reported as unknown.
        if (key == "comment" || (allowFile && key == "file")) continue;
        const FieldInfo* f = find_field(layout, key);
        if (!f) {
            const bool nameSlot = std::any_of(layout.fields.begin(), layout.fields.end(), [&](const FieldInfo& g) {
                return g.type == FieldType::NameSlot && g.name == key;
            });
            if (nameSlot)
                error(path + "." + key, "cannot be set: documents carry no text in the liquid-name slot");
            else
                error(path + "." + key, "unknown field" + suggestion(key, field_names(layout, allowFile)));
            continue;
        }
        read_field(*f, it.value(), base, path + "." + key);
    }
}

template <class Fn>
int Reader::for_each_slot(std::string_view key, int slotCount, const QJsonValue& v, Fn fn) {
    // The result is one past the highest slot seen, not the number of records: an object with the
    // keys "0" and "5" gives 6. Slots given as null count too.
    int count = 0;
    const std::string range = "slot out of range: the table has " + num(slotCount) + " slots (0.." + num(slotCount - 1) + ")";
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (int i = 0; i < int(a.size()); ++i) {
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
            // At most four digits are taken, which keeps stoi in range; "12345" gets the message
            // for a key that is no slot number.
            bool digits = !k.empty() && k.size() <= 4 &&
                          std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) {
                error(std::string(key) + "." + k, "expected a slot number (0.." + num(slotCount - 1) + ")");
                continue;
            }
            const int slot = std::stoi(k);
            if (slot >= slotCount) {
                error(slot_path(key, slot), range);
                continue;
            }
            fn(slot, it.value(), slot_path(key, slot));
            // Keys are text and sort as such, "10" before "2", so the maximum has to be kept
            // rather than the last slot.
            count = std::max(count, slot + 1);
        }
    } else {
        error(std::string(key), "expected an array of records by slot, or an object keyed by slot number; found " +
                                    describe(v));
    }
    return count;
}

void Reader::read_record(const TableInfo& t, int slot, const QJsonValue& v, const std::string& path) {
    // null leaves the slot at its reset (a picture list then reports the
    // missing record once, after the table).
    if (v.isNull()) return;
    if (!v.isObject()) {
        error(path, "expected an object (a " + std::string(t.what) + "), found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    // From here on the record is handled as bytes at the offsets of its layout. The slot was
    // tested against the table's size in for_each_slot, or is 0 for a single record.
    auto* base = static_cast<std::uint8_t*>(t.record(sf_.scene, slot));
    read_object(o, *t.layout, base, path, t.hasFile);
    if (t.hasFile) {
        // Two tables carry files, so what is not stillPictures must be movingPictures; a third
        // list would need its own branch here, in read_table and in table_node.
        auto& files = t.key == "stillPictures" ? sf_.files.stillFiles[std::size_t(slot)]
                                               : sf_.files.movingFiles[std::size_t(slot)];
        if (!o.contains("file"))
            error(path + ".file", "missing: every " + std::string(t.what) + " needs its picture file (BMP or PNG)");
        else
            load_picture(o.value("file"), path + ".file", files);
    }
    // A record written out but left empty is almost always a forgotten flag.
    const FieldInfo* p = find_field(*t.layout, t.presence);
    // The warning needs some other key and no presence key at all: {"x": 10, "y": 20} gets it
    // while the slot is still at 0, but an explicit "used": 0 or an empty object is taken as
    // meant.
    bool others = false;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key() != QString::fromUtf8(t.presence.data(), qsizetype(t.presence.size())) && it.key() != "comment")
            others = true;
    if (others && !o.contains(QString::fromUtf8(t.presence.data(), qsizetype(t.presence.size()))) &&
        get_i32(base, p->offset) == 0) {
        std::string hint = t.presence == "type" ? "write \"type\": 1 (fixed), 2 (movable) or 3 (pulley block)"
                                                : "write \"" + std::string(t.presence) + "\": 1";
        warn(path, std::string(t.presence) + " is 0 (its reset value), so this slot is empty; " + hint +
                       " to use it");
    }
}

void Reader::read_table(const TableInfo& t, const QJsonValue& v) {
    if (t.single) {
        read_record(t, 0, v, std::string(t.key));
        return;
    }
    // Remembers which slots had a record at all. null counts as absent, while a value of the wrong
    // type counts as given because read_record has already reported it.
    std::vector<bool> given(std::size_t(t.slotCount), false);
    const int count = for_each_slot(t.key, t.slotCount, v, [&](int slot, const QJsonValue& rv, const std::string& path) {
        given[std::size_t(slot)] = !rv.isNull();
        read_record(t, slot, rv, path);
    });
    if (!t.hasFile) return;
    // The picture lists are stored as slots 0..n-1, each with its file.
    for (int slot = 0; slot < count; ++slot)
        if (!given[std::size_t(slot)])
            error(slot_path(t.key, slot), "missing: the " + std::string(t.what) +
                                              "s are stored as a list, so every slot up to the last one needs a "
                                              "record with its picture file");
    // The count reaches from slot 0 to the last slot named, so records at 0 and 2 give 3, and the
    // empty slot 1 has been reported just above.
    if (t.key == "stillPictures") sf_.files.stillCount = count;
    else sf_.files.movingCount = count;
}

// Takes one text for the document in three steps: no NUL, all characters in GBK, and short enough
// once converted. The length is tested on the converted bytes, since that is what is stored: a
// Chinese character counts 2, so 512 of them fill a text of 1024 bytes. out is left alone on
// failure.
bool Reader::read_text(const QJsonValue& v, const std::string& path, std::string& out) {
    if (!v.isString()) {
        error(path, "expected a string, found " + describe(v));
        return false;
    }
    const std::string text = utf8(v.toString());
    if (text.find('\0') != std::string::npos) {
        error(path, "contains a NUL character, which ends a stored text");
        return false;
    }
    std::string bad;
    auto g = gbk::from_utf8(text, &bad);
    if (!g) {
        error(path, "\"" + text + "\" cannot be written in GBK (the character \"" + bad + "\")");
        return false;
    }
    if (g->size() > kMaxTextBytes) {
        error(path, "is " + num(static_cast<long long>(g->size())) + " bytes in GBK; a text holds at most " +
                        num(static_cast<long long>(kMaxTextBytes)));
        return false;
    }
    out = *g;
    return true;
}

// Annotations hold texts of varying length and have no byte layout, so they are read through the
// member pointers of kAnnotationFields and two special keys rather than by read_object.
void Reader::read_annotation(int slot, const QJsonValue& v, const std::string& path) {
    if (v.isNull()) return;
    if (!v.isObject()) {
        error(path, "expected an object (an annotation), found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    ZhuShiRecord& a = sf_.scene.zhu_shi[std::size_t(slot)];
    std::vector<std::string> names;
    for (const auto& f : kAnnotationFields) names.emplace_back(f.name);
    names.emplace_back("fontName");
    names.emplace_back("lines");
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        const std::string fp = path + "." + key;
        if (key == "comment") continue;
        if (key == "fontName") {
            read_text(it.value(), fp, a.fontName);
            continue;
        }
        if (key == "lines") {
            // The lines are replaced, not added to. A line that cannot be stored is left out while
            // the others are still tested, so all bad lines are reported together.
            a.lines.clear();
            if (it.value().isString()) {
                // One string with line breaks is taken line by line.
                const QStringList parts = it.value().toString().split('\n');
                // The split keeps empty parts: a text with two line breaks in a row gives an empty
                // line between them, and a break at the end gives an empty last line.
                for (int i = 0; i < int(parts.size()); ++i) {
                    std::string line;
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
        const long long lo = f->byte ? 0 : std::numeric_limits<std::int32_t>::min();
        const long long hi = f->byte ? 255 : f->color ? 0xFFFFFFFFLL : std::numeric_limits<std::int32_t>::max();
        if (read_int(it.value(), fp, f->color, lo, hi, x)) a.*(f->member) = x;
    }
    // An explicit "used": 0 stays silent, and so does an empty object, which keeps a place in the
    // list without showing anything.
    if (!o.contains("used") && a.used == 0 && !o.isEmpty())
        warn(path, "used is 0 (its reset value), so this annotation is not drawn; write \"used\": 1 to show it");
}

void Reader::read_annotations(const QJsonValue& v) {
    const int count = for_each_slot("annotations", kAnnotationSlots, v,
                                    [&](int slot, const QJsonValue& rv, const std::string& path) {
                                        read_annotation(slot, rv, path);
                                    });
    // This is the length of the list, which can be more than the annotations in use. The writer
    // goes by it when pictures are written too and the number is not negative.
    sf_.files.annotationCount = count;
}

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
            error("constants." + key, "unknown constant" + suggestion(key, names));
            continue;
        }
        float x;
        if (read_float(it.value(), "constants." + key, x)) sf_.scene.*(c->member) = x;
    }
}

// "ShaoBeiPictures[1]" -> ("ShaoBeiPictures", 1); "ShiKuaiPicture" -> (.., -1).
bool split_picture_key(const std::string& key, std::string& table, int& index) {
    const auto open = key.find('[');
    // A key without a bracket passes unchanged with index −1; whether a bare name is right for
    // that picture is decided in read_pictures.
    if (open == std::string::npos) {
        table = key;
        index = -1;
        return true;
    }
    // A closing bracket must stand at the very end with at least one character before it. For
    // "A[1]" open is 1 and the size 4, and 3 > 3 is false, so it passes; "A[]" has size 3, and 3 >
    // 2 refuses it.
    if (key.back() != ']' || open + 2 > key.size() - 1) return false;
    const std::string digits = key.substr(open + 1, key.size() - open - 2);
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    table = key.substr(0, open);
    index = std::stoi(digits);
    return true;
}

void Reader::read_pictures(const QJsonValue& v) {
    if (!v.isObject()) {
        error("pictures", "expected an object of picture names and files, found " + describe(v));
        return;
    }
    const QJsonObject o = v.toObject();
    std::vector<std::string> names;
    for (const auto& k : kKitPictures) names.emplace_back(k.count ? std::string(k.table) + "[0]" : std::string(k.table));
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = utf8(it.key());
        const std::string path = "pictures." + key;
        if (key == "comment") continue;
        std::string table;
        int index = -1;
        // Stays null both for a malformed key and for an unknown name, and both get the same
        // message with a hint.
        const KitPictureInfo* info = nullptr;
        if (split_picture_key(key, table, index))
            for (const auto& k : kKitPictures)
                if (k.table == table) info = &k;
        if (!info) {
            error(path, "unknown picture" + suggestion(key, names));
            continue;
        }
        // From here three mismatches between key and table are told apart: an index on a single
        // picture, none on a set, and one past its end.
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
        // The picture is stored only when it could be read and converted, so sf_.pictures receives
        // BMP bytes whatever the source format was.
        if (load_picture(it.value(), path, bmp)) sf_.pictures[key] = std::move(bmp);
    }
}

// Gets the bytes from a base64 data: URI or from a file, then lets picture_to_bmp turn them into a
// BMP. bmp is assigned only at the end, so after a failure the caller still has what it had.
bool Reader::load_picture(const QJsonValue& v, const std::string& path, std::vector<std::uint8_t>& bmp) {
    if (!v.isString()) {
        error(path, "expected a picture file name (BMP or PNG, relative to the scene file), found " + describe(v));
        return false;
    }
    const QString s = v.toString();
    QByteArray bytes;
    std::string shown;
    if (s.startsWith("data:")) {
        const auto comma = s.indexOf(";base64,");
        if (comma < 0) {
            error(path, "a data: URI must be base64 (data:image/bmp;base64,...)");
            return false;
        }
        // The 8 is the length of ";base64,", so decoding starts right after the comma. The strict
        // option makes a stray character an error; by default Qt would skip it and hand on damaged
        // picture bytes.
        auto decoded = QByteArray::fromBase64Encoding(s.mid(comma + 8).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            error(path, "the data: URI holds no valid base64");
            return false;
        }
        bytes = *decoded;
        shown = "the data: URI";
    } else {
        const QString file = QDir(QString::fromStdString(baseDir_)).filePath(s);
        shown = "\"" + utf8(s) + "\"";
        QFileInfo fi(file);
        if (!fi.exists() || !fi.isFile()) {
            error(path, "picture file " + shown + " not found (names are relative to the scene file)");
            return false;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            error(path, "cannot read picture file " + shown);
            return false;
        }
        bytes = f.readAll();
    }
    PictureFile pic;
    std::string problem;
    if (!picture_to_bmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())),
                        pic, problem)) {
        error(path, shown + ": " + problem);
        return false;
    }
    bmp = std::move(pic.bmp);
    return true;
}

void Reader::read_top(const QJsonObject& top) {
    std::vector<std::string> names;
    for (auto k : kTopKeys) names.emplace_back(k);
    for (const auto& t : kTables) names.emplace_back(t.key);
    // The counts start at 0 because a scene file without these lists has none of them. The writer
    // takes a negative count for "not known" and then counts up to the last slot in use.
    sf_.files.annotationCount = 0;
    sf_.files.stillCount = 0;
    sf_.files.movingCount = 0;
    for (auto it = top.begin(); it != top.end(); ++it) {
        const std::string key = utf8(it.key());
        const QJsonValue v = it.value();
        if (key == "comment") continue;
        if (key == "header") {
            const std::string h = v.isString() ? utf8(v.toString()) : std::string();
            if (!v.isString())
                error(key, "expected a string, found " + describe(v));
            else if (h.size() >= sf_.files.header.size() ||
                     !std::all_of(h.begin(), h.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
                error(key, "expected a printable ASCII text of at most 99 characters");
            else {
                // Cleared first, so no bytes of an earlier, longer text are left behind a shorter
                // one. The size test above keeps at least one 0 at the end, for example 99
                // characters in 100 bytes.
                sf_.files.header.fill(0);
                std::memcpy(sf_.files.header.data(), h.data(), h.size());
            }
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
        } else if (const TableInfo* t = find_table(key)) {
            // Tables need no branch of their own: an entry in kTables is enough to make a key
            // known here.
            read_table(*t, v);
        } else {
            error(key, "unknown key" + suggestion(key, names));
        }
    }
}

}  // namespace

// Reads JSON text into out. The scene in out is not reset here and missing keys change nothing, so
// the caller should pass one that is at its defaults. baseDir is where relative picture names
// start. After errors out may be partly filled.
Diagnostics parse_scene(std::string_view json, const std::string& baseDir, SceneFile& out) {
    Diagnostics d;
    std::memset(out.files.header.data(), 0, out.files.header.size());
    // The default identification text goes in before parsing, so it is there when the file has no
    // header key. The array is zeroed first because the text need not fill it.
    std::memcpy(out.files.header.data(), kHeaderText.data(), kHeaderText.size());
    QJsonParseError pe{};
    const QByteArray bytes(json.data(), qsizetype(json.size()));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // Qt gives the error as a byte offset, which is turned into a line and a column here.
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a Chinese
        // character of three bytes moves the column by one.
        int line = 1, column = 1;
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
    Reader(out, d, baseDir).read_top(doc.object());
    return d;
}

// Reads, parses and then checks a file. Picture names are taken relative to the file's own
// directory, whatever the working directory is.
Diagnostics load_scene_file(const std::string& path, SceneFile& out) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        Diagnostics d;
        d.errors.push_back(path + ": cannot read the scene file");
        return d;
    }
    const QByteArray bytes = f.readAll();
    Diagnostics d = parse_scene(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                QFileInfo(f).absolutePath().toStdString(), out);
    // The checks run only on a scene read without errors; on a partly filled one they would warn
    // about values that the reader had merely failed to store.
    if (d.ok()) check_scene(out, d);
    return d;
}

// ---------------------------------------------------------------------------
// Checks.

namespace {

// Kinds whose pictures start-up loads only when slot 0's presence field is
// exactly 1; the others (weights, picture lists) carry their own.
bool presence_decides_pictures(const TableInfo& t) {
    return t.key != "weights" && t.key != "stillPictures" && t.key != "movingPictures" && t.key != "flasks";
}

// The number of slots the player's scans visit. Where it is smaller than the table, records beyond
// it are kept but neither drawn nor simulated.
int scan_limit(const TableInfo& t) {
    if (t.key == "stillPictures") return kStillScan;
    if (t.key == "movingPictures") return kMovingScan;
    return kScanSlots;
}

// Reports records that are set but will not show, because of how the player finds them: pictures
// depend on slot 0, and scans run from slot 0 to the first empty slot. For a gap, or else for
// slots past the scan limit, one warning names the first slot concerned instead of one for each.
void check_presence(const TableInfo& t, const Scene& s, Diagnostics& d) {
    auto warn = [&](const std::string& path, const std::string& text) { d.warnings.push_back(path + ": " + text); };
    const std::string what(t.what);
    const std::string pres(t.presence);
    if (t.single) {
        const std::int32_t p = presence_of(t, s, 0);
        if (p != 0 && p != 1)
            warn(std::string(t.key) + "." + pres,
                 "is " + num(p) + ": the " + what + "'s pictures are loaded only when it is exactly 1; write 1");
        return;
    }
    if (t.key == "weights") return;
    // A table without any record in use is silent; without this test it would be told that its
    // slot 0 is empty.
    bool any = false;
    for (int i = 0; i < t.slotCount; ++i) any = any || presence_of(t, s, i) != 0;
    if (!any) return;
    if (t.key == "flasks") {
        warn("flasks", "the player loads no flask picture, so flasks can be selected but are not drawn");
    }
    const std::int32_t p0 = presence_of(t, s, 0);
    if (presence_decides_pictures(t) && p0 != 1) {
        const std::string key(t.key);
        // The four messages share one cause, a slot 0 that is not 1, but the remedy differs: fill
        // the slot, move a tilted vessel or a movable pulley to a later slot, or correct the
        // number.
        if (p0 == 0)
            warn(key, "slot 0 is empty, so the player loads no " + what + " pictures and every scan stops at slot 0: "
                      "no " + what + " will show; put the first " + what + " in slot 0");
        else if ((t.key == "beakers" || t.key == "cylinders") && p0 == 2)
            warn(slot_path(key, 0), "is tilted (state 2): the player loads the " + what +
                                        " pictures only when slot 0 is upright (state 1), so no " + what +
                                        " will show; put an upright " + what + " in slot 0 and tilted ones after it");
        else if (t.key == "pulleyBlocks" && (p0 == 2 || p0 == 3))
            warn(slot_path(key, 0), "has type " + num(p0) +
                                        ": the player loads the pulley pictures and sound only when slot 0 is a "
                                        "fixed pulley (type 1), so no pulley will show; put a fixed pulley in slot 0 "
                                        "and the others after it");
        else
            warn(slot_path(key, 0) + "." + pres, "is " + num(p0) + ": the player loads the " + what +
                                                     " pictures only when slot 0's " + pres +
                                                     " is exactly 1; write 1");
    }
    const int limit = scan_limit(t);
    int gap = -1;
    for (int i = 0; i < limit && gap < 0; ++i)
        if (presence_of(t, s, i) == 0) gap = i;
    // A gap at slot 0 was already reported above for kinds whose pictures depend on it, so it is
    // named here only for the others. With slots 0, 1 and 3 in use the gap is 2, and slot 3 is
    // reported as not drawn.
    if (gap > 0 || (gap == 0 && !presence_decides_pictures(t))) {
        for (int j = gap + 1; j < t.slotCount; ++j)
            if (presence_of(t, s, j) != 0) {
                warn(slot_path(t.key, j), "is never drawn or simulated: slot " + num(gap) +
                                              " is empty and every scan stops at the first empty slot; fill the "
                                              "slots without gaps");
                break;
            }
    }
    // Without a gap all scanned slots are filled, so the records that can be lost are those from
    // the limit on.
    if (gap < 0)
        for (int j = limit; j < t.slotCount; ++j)
            if (presence_of(t, s, j) != 0) {
                warn(slot_path(t.key, j), "is never drawn or simulated: scans visit slots 0.." + num(limit - 1) +
                                              " only");
                break;
            }
}

// ml per pixel of a container kind, 0 for anything else.
double ml_per_pixel(std::int32_t kindCode) {
    // This is the inverse of the px per ml in the field descriptions: a cylinder shows 3 px per
    // ml, so one px is 1/3 ml. The 0 for other kinds, such as a balance pan, also tells
    // check_blocks that the block lies in no container with a level.
    switch (kindCode) {
        case kind::Beaker: return 1.0;
        case kind::Cup: return 2.0;
        case kind::Cylinder: return 1.0 / 3.0;
        default: return 0.0;
    }
}

std::string container_name(std::int32_t kindCode) {
    switch (kindCode) {
        case kind::Beaker: return "beaker";
        case kind::Cup: return "overflow cup";
        case kind::Cylinder: return "measuring cylinder";
        default: return "container";
    }
}

std::string short_float(double v) {
    char buf[32];
    // Narrowed to float first so that messages stay short: a third prints as 0.33333334 rather
    // than with all the digits of a double. The buffer has room for any float in this form.
    auto r = std::to_chars(buf, buf + sizeof buf, float(v));
    return std::string(buf, r.ptr);
}

std::string container_key(std::int32_t kindCode) {
    // Anything that is neither beaker nor cup is called cylinders, so the argument must be one of
    // the three container kinds; check_blocks makes sure of that with ml_per_pixel before the
    // call.
    return kindCode == kind::Beaker ? "beakers" : kindCode == kind::Cup ? "cups" : "cylinders";
}

int wood_picture_height(const SceneFile& sf, int slot) {
    // The height of the picture the player decodes; the kit's drawing's when
    // there is no replacement or the player refuses it.
    auto it = sf.pictures.find("MuKuaiPictures[" + num(slot) + "]");
    if (it != sf.pictures.end())
        if (const auto pic = decode_bmp(it->second)) return pic->height();
    return kit_picture("MuKuaiPictures", slot, sf.scene).height();
}

// The level formula of a block in a container divides by k - Vb/hb (ml per
// pixel less the block's cross-section per pixel of height): a block at
// least as wide as the container makes it zero or negative.
void check_blocks(const SceneFile& sf, Diagnostics& d) {
    const Scene& s = sf.scene;
    struct Block {
        std::string path;
        std::string what;
        std::int32_t kindCode;
        int slot;
        std::int32_t containerKind;
        std::int32_t containerIndex;
        double volume;
        int height;
    };
    // Stones and wood blocks go into one list first, so that the tests below are written once. A
    // stone's height is the fixed 54 px of the shared picture, a wood block's that of its own.
    std::vector<Block> blocks;
    for (int i = 0; i < kSlots; ++i) {
        const auto& st = s.ShiKuai[std::size_t(i)];
        if (st.used != 0)
            blocks.push_back({slot_path("stones", i), "stone", kind::StoneBlock, i, st.containerKind,
                              st.containerIndex, st.volume, 54});
        const auto& w = s.MuKuai[std::size_t(i)];
        if (w.used != 0)
            blocks.push_back({slot_path("woodBlocks", i), "wood block", kind::WoodBlock, i, w.containerKind,
                              w.containerIndex, w.volume, wood_picture_height(sf, i)});
    }
    // Tells whether the scene has a container of this kind at all; a free block is compared only
    // with kinds the pupil could drop it into.
    auto containerUsed = [&](std::int32_t k) {
        for (int i = 0; i < kSlots; ++i) {
            if (k == kind::Beaker && s.ShaoBei[std::size_t(i)].state != 0) return true;
            if (k == kind::Cup && s.JiaoBei[std::size_t(i)].state != 0) return true;
            if (k == kind::Cylinder && s.LiangTong[std::size_t(i)].state != 0) return true;
        }
        return false;
    };
    for (const auto& b : blocks) {
        const std::string picture = b.kindCode == kind::StoneBlock ? "54 px" : num(b.height) + " px";
        const double k = ml_per_pixel(b.containerKind);
        // A block in a container with a level gets an error for a bad fit and has its link
        // checked; a free block gets only a warning. On a balance pan neither branch applies and
        // nothing is said.
        if (k > 0) {
            // A stone of 27 ml and 54 px in a beaker leaves 1 − 27/54 = 0.5 and fits. In a
            // cylinder 1/3 − 27/54 is about −0.17, an error, and the message names 54/3 = 18 ml as
            // the limit. A picture without height counts as no room, which also avoids the
            // division.
            const double room = b.height > 0 ? k - b.volume / b.height : -1.0;
            if (room <= 0) {
                d.errors.push_back(b.path + ": a " + b.what + " of " + short_float(b.volume) + " ml and " + picture +
                                   " height is too wide for a " + container_name(b.containerKind) + " (" +
                                   short_float(k) + " ml per px): the liquid level would divide by " +
                                   short_float(k) + " − volume/height = " + short_float(room) +
                                   "; give it a volume below " + short_float(k * b.height) + " ml" +
                                   (b.kindCode == kind::WoodBlock ? " or a taller picture" : ""));
            }
            // Both ends of the link must name each other.
            const int ci = b.containerIndex;
            if (ci < 0 || ci >= kSlots) {
                d.warnings.push_back(b.path + ".containerIndex: " + num(ci) + " is not a slot (0..11); the player "
                                     "reports the bad link and ignores it");
            } else {
                // The three containers have different record types, so the values needed are
                // copied out here and compared once below.
                std::int32_t ck = 0, cx = 0, cstate = 0;
                if (b.containerKind == kind::Beaker) {
                    const auto& c = s.ShaoBei[std::size_t(ci)];
                    ck = c.contentKind, cx = c.contentIndex, cstate = c.state;
                } else if (b.containerKind == kind::Cup) {
                    const auto& c = s.JiaoBei[std::size_t(ci)];
                    ck = c.contentKind, cx = c.contentIndex, cstate = c.state;
                } else {
                    const auto& c = s.LiangTong[std::size_t(ci)];
                    ck = c.contentKind, cx = c.contentIndex, cstate = c.state;
                }
                const std::string cpath = slot_path(container_key(b.containerKind), ci);
                // An empty container is named first, since its back link matters little then.
                // Otherwise both kind and slot must match: woodBlocks[3] lying in beakers[0] needs
                // contentKind 16 and contentIndex 3 there.
                if (cstate == 0)
                    d.warnings.push_back(b.path + ": lies in " + cpath + ", which is empty");
                else if (ck != b.kindCode || cx != b.slot)
                    d.warnings.push_back(b.path + ": lies in " + cpath + ", but that " +
                                         container_name(b.containerKind) + " does not hold it (write \"contentKind\": " +
                                         num(b.kindCode) + ", \"contentIndex\": " + num(b.slot) + " there)");
            }
        } else if (b.containerKind == 0) {
            // The pupil may still drag a free block, so each kind of container in the scene is
            // tried. A block of 20 ml and 54 px gets a warning for the cylinder, as 20/54 is more
            // than 1/3, and none for the beaker.
            for (std::int32_t ck : {kind::Beaker, kind::Cup, kind::Cylinder}) {
                const double kk = ml_per_pixel(ck);
                if (containerUsed(ck) && b.height > 0 && kk - b.volume / b.height <= 0) {
                    d.warnings.push_back(b.path + ": is too wide for a " + container_name(ck) +
                                         " (volume/height ≥ " + short_float(kk) + " ml per px); the pupil must not "
                                         "drop it into one");
                }
            }
        }
    }
    // Containers that claim a block which does not claim them back.
    auto checkContainer = [&](const char* key, int i, std::int32_t state, std::int32_t ck, std::int32_t cx,
                              std::int32_t selfKind) {
        // The loop above starts from blocks in use and cannot see a container that claims an
        // unused one, so this goes the other way. Empty slots and containers without a block are
        // skipped.
        if (state == 0 || (ck != kind::WoodBlock && ck != kind::StoneBlock)) return;
        const std::string path = slot_path(key, i);
        if (cx < 0 || cx >= kSlots) {
            d.warnings.push_back(path + ".contentIndex: " + num(cx) + " is not a slot (0..11)");
            return;
        }
        const std::int32_t bk = ck == kind::WoodBlock ? s.MuKuai[std::size_t(cx)].containerKind
                                                      : s.ShiKuai[std::size_t(cx)].containerKind;
        const std::int32_t bi = ck == kind::WoodBlock ? s.MuKuai[std::size_t(cx)].containerIndex
                                                      : s.ShiKuai[std::size_t(cx)].containerIndex;
        // For example, beakers[0] with contentKind 16 and contentIndex 3 needs containerKind 12
        // and containerIndex 0 in woodBlocks[3].
        if (bk != selfKind || bi != i)
            d.warnings.push_back(path + ": holds " + slot_path(ck == kind::WoodBlock ? "woodBlocks" : "stones", cx) +
                                 ", but that block does not lie in it (write \"containerKind\": " + num(selfKind) +
                                 ", \"containerIndex\": " + num(i) + " there)");
    };
    for (int i = 0; i < kSlots; ++i) {
        const auto& b = s.ShaoBei[std::size_t(i)];
        checkContainer("beakers", i, b.state, b.contentKind, b.contentIndex, kind::Beaker);
        const auto& c = s.JiaoBei[std::size_t(i)];
        checkContainer("cups", i, c.state, c.contentKind, c.contentIndex, kind::Cup);
        const auto& m = s.LiangTong[std::size_t(i)];
        checkContainer("cylinders", i, m.state, m.contentKind, m.contentIndex, kind::Cylinder);
    }
}

// Values that the player would divide by.
void check_divisors(const Scene& s, Diagnostics& d) {
    // The comparison is exact: any value other than 0, however small, passes, and −0 counts as 0.
    auto warnZero = [&](const std::string& path, double v, const char* effect) {
        if (v == 0.0) d.warnings.push_back(path + ": is 0; " + effect);
    };
    for (int i = 0; i < kSlots; ++i) {
        const auto& b = s.ShaoBei[std::size_t(i)];
        if (b.state != 0) {
            warnZero(slot_path("beakers", i) + ".liquid.density", b.liquid.density, "the liquid's volume cannot be computed");
            if (b.liquidMass != 0)
                warnZero(slot_path("beakers", i) + ".liquid.specificHeat", b.liquid.specificHeat,
                         "the beaker cannot be heated");
        }
        const auto& c = s.JiaoBei[std::size_t(i)];
        if (c.state != 0)
            warnZero(slot_path("cups", i) + ".liquid.density", c.liquid.density, "the liquid's volume cannot be computed");
        const auto& m = s.LiangTong[std::size_t(i)];
        if (m.state != 0)
            warnZero(slot_path("cylinders", i) + ".liquid.density", m.liquid.density,
                     "the liquid's volume cannot be computed");
        const auto& p = s.HuaLunZu[std::size_t(i)];
        if (p.type != 0) {
            warnZero(slot_path("pulleyBlocks", i) + ".ropeFactor", p.ropeFactor, "the pull force cannot be computed");
            warnZero(slot_path("pulleyBlocks", i) + ".efficiencyPct", p.efficiencyPct,
                     "the pull force cannot be computed (write 100 for an ideal pulley)");
        }
        const auto& r = s.ReQiQiu[std::size_t(i)];
        if (r.used != 0) warnZero(slot_path("balloons", i) + ".mass", r.mass, "the balloon cannot move");
    }
}

void check_pictures(const SceneFile& sf, Diagnostics& d) {
    std::vector<std::string> packed;
    // Collects the names of the picture blocks this scene selects, so that replacements not among
    // them can be reported below. Other block types are passed over, since a replacement can only
    // stand for a picture.
    for (const auto& b : select_blocks(sf.scene))
        if (b.type == BlockRef::Type::Picture) packed.push_back(block_key(b));
    // Until the payload's block list is known (an empty list), say nothing.
    if (packed.empty()) return;
    for (const auto& [key, bytes] : sf.pictures)
        if (std::find(packed.begin(), packed.end(), key) == packed.end())
            d.warnings.push_back("pictures." + key + ": the scene does not load this picture, so it is not packed");
}

}  // namespace

// Adds warnings and, for blocks too wide for their container, errors; the scene itself is not
// changed. The order of the calls sets no more than the order of the messages.
void check_scene(const SceneFile& sf, Diagnostics& d) {
    for (const auto& t : kTables) check_presence(t, sf.scene, d);
    if (sf.scene.FaMaHe.used != 0 && sf.scene.TianPing.used != 1)
        d.warnings.push_back("weightBox: its pictures come with the balance; without a balance (balance.used 1) the "
                             "weight box will not show");
    // Annotations: drawn over slots 0..99, stopping at the first unused one.
    int gap = -1;
    for (int i = 0; i < kAnnotationScan && gap < 0; ++i)
        if (sf.scene.zhu_shi[std::size_t(i)].used == 0) gap = i;
    // Starts right after the gap, or at the first slot beyond the scan when there is none, and
    // stops at the first annotation in use, so at most one warning comes out. With 0, 1 and 4 in
    // use the gap is 2 and slot 4 is named.
    for (int j = gap < 0 ? kAnnotationScan : gap + 1; j < kAnnotationSlots; ++j)
        if (sf.scene.zhu_shi[std::size_t(j)].used != 0) {
            d.warnings.push_back(slot_path("annotations", j) + ": is never drawn: " +
                                 (gap < 0 ? std::string("only slots 0..99 are drawn")
                                          : "slot " + num(gap) + " is unused and drawing stops there"));
            break;
        }
    check_blocks(sf, d);
    check_divisors(sf.scene, d);
    check_pictures(sf, d);
}

// ---------------------------------------------------------------------------
// Writing.

namespace {

// Declared ahead because JNode and JMember contain each other. A std::vector may be a member while
// its element type is still incomplete, but functions that use it need the full type, so JNode's
// are defined after JMember.
struct JMember;

// A JSON value whose scalars are already formatted, so that objects keep the
// descriptor order and floats their shortest form.
struct JNode {
    // Tells which one of the three members below is filled: scalar, members or items; the other
    // two stay empty.
    enum class Kind { Scalar, Object, Array } kind = Kind::Scalar;
    std::string scalar;
    std::vector<JMember> members;
    std::vector<JNode> items;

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
void JNode::add(std::string key, JNode v) { members.push_back(JMember{std::move(key), std::move(v)}); }
// A scalar does not count as empty, not even one with an empty text. scene_to_json uses this to
// leave out tables and groups to which nothing was added.
bool JNode::empty() const { return kind == Kind::Object ? members.empty() : kind == Kind::Array ? items.empty() : false; }

// Escapes what JSON forbids inside a string and lets all other bytes through, so UTF-8 text stays
// readable in the file.
std::string quote(std::string_view s) {
    std::string out = "\"";
    // The bytes are taken as unsigned: as signed chars the bytes of a Chinese character would be
    // negative, fall under c < 0x20 and be escaped wrongly.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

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
    // The value is first laid out flat and then measured in bytes. At indent 4 a flat form of 96
    // still fits the limit of 100, one of 97 is opened up. Indent 0 is the whole file, which is
    // opened however short it is.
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

std::string format_float(float v) {
    // These are the texts read_float understands, in quotes because JSON numbers cannot express
    // them.
    if (std::isnan(v)) return "\"nan\"";
    if (std::isinf(v)) return v > 0 ? "\"inf\"" : "\"-inf\"";
    char buf[48];
    // Without a precision to_chars gives the fewest digits that read back as the same float, so
    // 0.1f is written 0.1 and a scene does not drift when it is read and written again. It also
    // ignores the locale, so the decimal sign stays a point.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string format_color(std::int32_t v) {
    const auto u = std::uint32_t(v);
    // A value with something in its top byte does not fit "#RRGGBB" and is written as a signed
    // number, which read_int takes back unchanged. Otherwise the low byte is red: 0x0000FF is
    // written "#FF0000".
    if (u > 0xFFFFFF) return num(v);
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"#%02X%02X%02X\"", color::red(u), color::green(u), color::blue(u));
    return buf;
}

JNode element_node(const FieldInfo& f, const std::uint8_t* at, const std::uint8_t* def);

// Writes only the fields whose bytes differ from the record at def, which for a table is the same
// slot of the default scene, as defaults may differ by slot. A record equal to its default gives
// an empty object.
JNode record_node(const RecordLayout& layout, const std::uint8_t* base, const std::uint8_t* def) {
    JNode o = JNode::object();
    for (const auto& f : layout.fields) {
        if (f.type == FieldType::NameSlot) continue;
        const std::size_t bytes = field_element_size(f) * std::size_t(f.count);
        // The comparison is by bytes, not by value: −0 differs from 0 and is written, while a NaN
        // equal to the default in all bits is left out.
        if (std::memcmp(base + f.offset, def + f.offset, bytes) == 0) continue;
        if (f.count == 1) {
            // The default moves along with the value, so a nested record is compared field by
            // field too: changing only the density of a liquid writes {"liquid": {"density":
            // 0.8}}.
            o.add(std::string(f.name), element_node(f, base + f.offset, def + f.offset));
            continue;
        }
        // Trailing elements at their reset values are left out; the reader
        // keeps missing elements at their reset values.
        const std::size_t es = field_element_size(f);
        // The arrays differ somewhere, so the search stops at the last element that differs: with
        // defaults of 0 the values 0, 7, 0, 0 are written [0, 7]. Elements before it are written
        // even when unchanged, to keep the positions.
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
        case FieldType::Record: return record_node(*f.nested, at, def);
        case FieldType::NameSlot: break;
    }
    return JNode::text("0");
}

// The picture travels inside the JSON, so a written scene needs no other files; load_picture reads
// the same form back.
std::string data_uri(const std::vector<std::uint8_t>& bmp) {
    const QByteArray b(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size()));
    return "data:image/bmp;base64," + b.toBase64().toStdString();
}

// GBK bytes as UTF-8; bytes that are not GBK become U+FFFD.
std::string gbk_text(const std::string& bytes, bool& lossy) {
    // A text that converts as a whole takes this short way. The walk below is for damaged ones and
    // saves what it can, character by character.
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
        // A byte of 0x80 or above may be the first of a two-byte character, so the pair is tried
        // together. If that fails, only one byte is replaced and the next is looked at afresh,
        // since it can be the start of a good character.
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

// Chooses among four shapes: an object for a single record, a list with files for pictures, a list
// for slots 0..n − 1, and an object keyed by slot when there are gaps. The last two leave out
// slots that equal the default scene.
JNode table_node(const TableInfo& t, const SceneFile& sf, const JsonOptions& opt) {
    const Scene& def = default_scene();
    auto recordAt = [&](int slot) {
        return record_node(*t.layout, static_cast<const std::uint8_t*>(record_of(t, sf.scene, slot)),
                           static_cast<const std::uint8_t*>(record_of(t, def, slot)));
    };
    if (t.single) return recordAt(0);
    if (t.hasFile && opt.pictures) {
        const bool still = t.key == "stillPictures";
        int count = still ? sf.files.stillCount : sf.files.movingCount;
        // A negative count means that none is known; the list then reaches to the last slot in
        // use.
        if (count < 0) {
            count = 0;
            for (int i = 0; i < t.slotCount; ++i)
                if (presence_of(t, sf.scene, i) != 0) count = i + 1;
        }
        JNode a = JNode::array();
        for (int i = 0; i < std::min(count, t.slotCount); ++i) {
            JNode r = recordAt(i);
            const auto& file = still ? sf.files.stillFiles[std::size_t(i)] : sf.files.movingFiles[std::size_t(i)];
            // The file is added even when the record is otherwise empty, and unused slots inside
            // the count are kept, because the reader wants a file for each slot up to the last.
            r.add("file", JNode::text(quote(data_uri(file))));
            a.items.push_back(std::move(r));
        }
        return a;
    }
    std::vector<int> changed;
    for (int i = 0; i < t.slotCount; ++i)
        if (std::memcmp(record_of(t, sf.scene, i), record_of(t, def, i), t.layout->size) != 0) changed.push_back(i);
    // changed is in rising order without repeats, so its last value is its size less 1 exactly
    // when there is no gap: 0, 1, 2 passes, while 0, 1, 3 ends in 3 where 2 is wanted.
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
    // Without pictures the stored count is passed over as well, and the list ends at the last
    // annotation in use. Unused ones before it stay in as empty or partial objects, so that the
    // rest keep their slots.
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
        a.items.push_back(std::move(o));
    }
    // There is one warning for the whole list, however many texts were affected; when the caller
    // gave no place for warnings it is dropped.
    if (lossy && opt.warnings)
        opt.warnings->push_back("annotations: some stored bytes are not GBK text and were written as U+FFFD");
    return a;
}

}  // namespace

// Works in the opposite direction to parse_scene: it builds a tree in a fixed order and prints it
// at the end. opt.pictures decides whether pictures go in as data: URIs. opt.warnings may be null;
// otherwise it receives notes about what the JSON text could not carry.
std::string scene_to_json(const SceneFile& sf, const JsonOptions& opt) {
    const Scene& s = sf.scene;
    const Scene& def = default_scene();
    JNode top = JNode::object();

    const auto& h = sf.files.header;
    const auto nul = std::find(h.begin(), h.end(), std::uint8_t(0));
    const std::string headerText(h.begin(), nul);
    if (headerText != kHeaderText) {
        std::string printable;
        // Bytes outside printable ASCII become question marks, since the reader takes no others in
        // a header.
        for (char c : headerText) printable += (c >= 0x20 && c < 0x7F) ? c : '?';
        top.add("header", JNode::text(quote(printable)));
        // The note also covers bytes after the first 0: they are not part of the text and are lost
        // in the JSON.
        if ((printable != headerText || std::any_of(nul, h.end(), [](std::uint8_t b) { return b != 0; })) &&
            opt.warnings)
            opt.warnings->push_back("header: only its printable text is kept");
    }
    top.add("gridOn", JNode::text(num(s.gridOn)));
    top.add("dynamicMode", JNode::text(num(s.dynamicMode)));
    JNode constants = JNode::object();
    for (const auto& c : kConstants)
        if (std::memcmp(&(s.*(c.member)), &(def.*(c.member)), sizeof(float)) != 0)
            constants.add(std::string(c.name), JNode::text(format_float(s.*(c.member))));
    if (!constants.empty()) top.add("constants", std::move(constants));

    for (const auto& t : kTables) {
        // The annotations are no table, so they are slipped in here, before the first of the two
        // picture lists.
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
    std::string out;
    print(top, 0, out);
    return out + "\n";
}

// ---------------------------------------------------------------------------
// The reference page.

namespace {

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
            // format_color adds quotes for JSON, which the page does not want; colours written as
            // plain numbers have none and stay as they are.
            if (!s.empty() && s.front() == '"') s = s.substr(1, s.size() - 2);
            return s;
        }
        case FieldType::Float32: return format_float(get_f32(at, 0));
        case FieldType::Byte: return num(*at);
        default: return "";
    }
}

// Gives the default of a field as one cell of the page. base is the start of the record, not of
// the field, so the offset is added here.
std::string value_text(const FieldInfo& f, const std::uint8_t* base) {
    if (f.type == FieldType::Record) return "see " + std::string(f.nested->typeName);
    if (f.type == FieldType::NameSlot) return "0";
    const std::size_t es = field_element_size(f);
    std::vector<std::string> items;
    for (int i = 0; i < f.count; ++i) items.push_back(scalar_text(f, base + f.offset + std::size_t(i) * es));
    if (f.count == 1) return items[0];
    if (std::all_of(items.begin(), items.end(), [&](const std::string& s) { return s == items[0]; }))
        return "all " + items[0];
    std::string s;
    for (const auto& it : items) s += (s.empty() ? "" : ", ") + it;
    return s;
}

// defaults holds one record address per slot. When all slots agree the cell shows the value once;
// when one differs, all are listed by slot, so that 1, 2, 2 appears as "by slot: 1, 2, 2".
void field_rows(const RecordLayout& layout, const std::vector<const std::uint8_t*>& defaults, std::string_view presence,
                std::string& out) {
    out += "| field | type | default | meaning |\n|---|---|---|---|\n";
    for (const auto& f : layout.fields) {
        std::vector<std::string> perSlot;
        for (const auto* d : defaults) perSlot.push_back(value_text(f, d));
        std::string def = perSlot.empty() ? "0" : perSlot[0];
        if (std::any_of(perSlot.begin(), perSlot.end(), [&](const std::string& s) { return s != perSlot[0]; })) {
            def = "by slot: ";
            for (std::size_t i = 0; i < perSlot.size(); ++i) def += (i ? ", " : "") + perSlot[i];
        }
        std::string meaning(f.meaning);
        if (f.name == presence) meaning += "; the slot is in use when this is not 0";
        if (f.type == FieldType::NameSlot)
            out += "| (`" + std::string(f.name) + "`) | — | — | " + meaning + "; not written in scene files |\n";
        else
            out += "| `" + std::string(f.name) + "` | " + type_name(f) + " | " + def + " | " + meaning + " |\n";
    }
}

}  // namespace

std::string scene_reference_markdown() {
    // The defaults are read from a real scene and the rows from the descriptor tables, so those
    // parts of the page follow the code by themselves. Fixed texts, such as the 102 annotation
    // slots and the 1024 bytes of a text, have to be kept in step by hand.
    const Scene& def = default_scene();
    std::string out;
    out += "### Top-level keys\n\n| key | type | default | meaning |\n|---|---|---|---|\n";
    out += "| `header` | string | \"" + std::string(kHeaderText) +
           "\" | identification text in the document's 100-byte header (printable ASCII, at most 99 characters) |\n";
    out += "| `gridOn` | int32 | " + num(def.gridOn) + " | 1 = draw the grid |\n";
    out += "| `dynamicMode` | int32 | " + num(def.dynamicMode) +
           " | 1 dynamic (the simulation runs), 0 static |\n";
    out += "| `constants` | object | | the four physical constants below |\n";
    for (const auto& t : kTables) {
        std::string shape = t.single ? "object" : "slots 0.." + num(t.slotCount - 1);
        out += "| `" + std::string(t.key) + "` | " + shape + " | | " +
               (t.single ? "the " + std::string(t.what) : std::string(t.what) + " records") + ", below |\n";
    }
    out += "| `annotations` | slots 0..101 | | texts on the scene, below |\n";
    out += "| `pictures` | object | | replacements for the picture kit's pictures, below |\n";
    out += "| `comment` | any | | ignored (also allowed inside any record) |\n\n";

    out += "### constants\n\n| key | type | default | meaning |\n|---|---|---|---|\n";
    for (const auto& c : kConstants)
        out += "| `" + std::string(c.name) + "` | float32 | " + format_float(def.*(c.member)) + " | " +
               std::string(c.meaning) + " |\n";
    out += "\n";

    for (const auto& t : kTables) {
        out += "### " + std::string(t.key) + "\n\n";
        out += std::string(t.meaning) + " Table `" + std::string(t.tableName) + "`, " +
               (t.single ? std::string("one record") : num(t.slotCount) + " slots") + " of `" +
               std::string(t.layout->typeName) + "` (" + num(static_cast<long long>(t.layout->size)) + " bytes).\n\n";
        std::vector<const std::uint8_t*> defaults;
        for (int i = 0; i < t.slotCount; ++i) defaults.push_back(static_cast<const std::uint8_t*>(record_of(t, def, i)));
        field_rows(*t.layout, defaults, t.presence, out);
        if (t.hasFile)
            out += "| `file` | string | (required) | the picture: a BMP or PNG file relative to the scene file, or a "
                   "data: URI |\n";
        out += "\n";
    }

    out += "### annotations\n\nTexts drawn over the scene, 102 slots (0..99 are drawn). Texts are UTF-8 in the scene "
           "file and stored as GBK (at most 1024 bytes each).\n\n";
    out += "| field | type | default | meaning |\n|---|---|---|---|\n";
    for (const auto& f : kAnnotationFields)
        out += "| `" + std::string(f.name) + "` | " + (f.color ? "colour" : f.byte ? "byte" : "int32") + " | " +
               (f.color ? "#000000" : "0") + " | " + std::string(f.meaning) + " |\n";
    out += "| `fontName` | string | \"\" | font face name (\"宋体\", \"Arial\", ...) |\n";
    out += "| `lines` | array of strings | [] | the lines, top to bottom (one string with line breaks also works) |\n\n";

    // The liquid's defaults are taken from the first beaker of the default scene, so the sentence
    // about water below holds only as long as that beaker starts with it.
    const std::vector<const std::uint8_t*> liquid{reinterpret_cast<const std::uint8_t*>(&def.ShaoBei[0].liquid)};
    out += "### LiquidProps\n\nThe liquid of a beaker, cup or cylinder (`liquid`); the default is water.\n\n";
    field_rows(kLiquidLayout, liquid, "", out);
    out += "\n";
    // These records have no table of their own, so their defaults come from freshly initialised
    // objects. Locals are enough, because field_rows has turned them into text before it returns.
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
    for (const auto& k : kKitPictures)
        out += "| `" + std::string(k.table) + (k.count ? "[0.." + num(k.count - 1) + "]" : std::string()) + "` | " +
               std::string(k.meaning) + " |\n";
    return out;
}
