#pragma once
#include <cstdint>

#include "platform/geometry.h"

struct Scene;
struct GangGanRecord;
struct HuaLunZuRecord;

// Hook-weight chains: a holder (spring scale, lever hook point, pulley load
// hook) names the top weight, each weight names its parent back and the
// weight below it. The walks here are bounded by the table size, so a
// document holding a cycle cannot hang the player.

// Most weights a chain can hold: each weight of the table at most once.
constexpr int kMaxChain = 12;

// Message shown for a chain whose links disagree.
inline constexpr const char* kChainFaultText = "数据有错!";

// Weight of the chain whose top weight is `top`, in newtons
// (mass in grams x 0.001 x gravity). The top weight must name the holder
// back with (holderKind, holderIndex) and every lower weight its upper one;
// a mismatch is reported under fault_key(faultSource, weight slot) and the
// walk goes on. An index outside the table is reported and ends the walk.
double chain_force(Scene& s, int top, int holderKind, int holderIndex, int faultSource);

// Moves hook weight i to where its holder carries it. Returns 1 when the
// holder cannot be followed (an unknown holder kind, a holder index outside
// its table, a chain of parents that does not end), 0 otherwise.
int place_hook_weight(Scene& s, int i);

// Offset of lever hook point k (0..4 left, 5..9 right of the pivot) from the
// lever's (x, y), turned with the beam; the weight hangs 16 pixels lower.
Point lever_hook_offset(const GangGanRecord& lever, int k);

// Where a hook weight hangs on a pulley block's load hook; false when the
// block's type/subType has no load hook.
bool pulley_load_hook(const HuaLunZuRecord& block, Point& at);
