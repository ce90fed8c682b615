#include "heat/levels.h"

#include "app/assets.h"
#include "document/scene.h"

void update_beaker_level(Scene&, const Assets&, int) {}
void step_wood_blocks(Scene&, const Assets&) {}
void step_stones(Scene&, const Assets&) {}
