#pragma once

// The size of the canvas a page gives the scene: the one the experiment was
// made for when its payload declares it, else what holds its objects.
struct SceneSize {
    int width = 1024;
    int height = 700;
};
SceneSize intended_scene_size(const char* playerPath);
