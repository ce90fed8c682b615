#include "heat/pouring.h"

#include "document/scene.h"

void step_pouring(Scene&) {}
