#include "heat/heating.h"

#include "app/assets.h"
#include "document/scene.h"
#include "heat/levels.h"

void step_beakers(Scene&, const Assets&) {}
