#pragma once
#include "interaction/sounds.h"

struct Scene;

// The drop rule of a released hook weight: hangs it on the hook it was
// released at (pulley load hook, spring scale, another hook weight, a lever
// hook point), or on nothing. Returns the sounds, in order: one for every
// hook that took the weight.
Sounds hang_hook_weight(Scene& s, int slot);
