#include "interaction/hook_rules.h"

#include "document/scene.h"

// Until the hook rules are in, a released hook weight hangs on nothing.
void hang_hook_weight(Scene&, Platform&, const std::string&, int) {}
