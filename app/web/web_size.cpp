#include "app/web/web_size.h"

SceneSize intended_scene_size(const char*) { return SceneSize{}; }
