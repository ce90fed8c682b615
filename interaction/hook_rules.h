#pragma once
#include "document/kinds.h"
#include "interaction/sounds.h"
#include "platform/geometry.h"

struct Scene;
struct GangGanRecord;
struct TanHuangChengRecord;

// The drop rule of a released hook weight: hangs it on the hook it was
// released at (pulley load hook, spring scale, another hook weight, a lever
// hook point), or on nothing. Returns the sounds, in order: one for every
// hook that took the weight.
Sounds hang_hook_weight(Scene& s, int slot);

// Where the rule puts a weight it hangs on lever hook point k (0..9) and on
// a spring scale's hook: the weight's (x, y), its ring 20 px above.
Point lever_hang_point(const GangGanRecord& lever, int k);
Point scale_hang_point(const TanHuangChengRecord& scale);

// The free hooks of the apparatus that can take a carried weight, each as
// the place of a weight hung there: the load hooks of the pulley blocks
// without a load of their own, the spring scales' hooks and the points of a
// lever in use, in the rule's order; a hook that holds a weight is left out.
struct ApparatusHooks {
    static constexpr int kMax = 2 * kScanSlots + 10;
    Point at[kMax];
    int count = 0;
};
ApparatusHooks apparatus_hooks(const Scene& s);
