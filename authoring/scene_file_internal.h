#pragma once
#include "authoring/scene_file.h"
#include "scene_json/scene_file_internal.h"

// What the reader, the checks and the JSON text checks share: the
// descriptors and their helpers (scene_json/scene_file_internal.h).
