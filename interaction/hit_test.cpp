#include "interaction/hit_test.h"

#include "app/assets.h"
#include "document/scene.h"

void hit_test_left(Scene&, const Assets&, int, int) {}
void hit_test_right(Scene&, const Assets&, int, int) {}
