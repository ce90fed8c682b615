#pragma once
#include "document/scene_size.h"

class TForm1;

// The size of the canvas a page gives the scene: the one the experiment was
// made for when its payload declares it, else what holds its objects.
struct IntendedSize {
    SceneSize size;
    bool declared = false;
};

// Read from the player file before start-up, so that start-up draws the
// first frame once, at its size. An undeclared size counts the still and
// moving pictures and the wood blocks at their positions alone (their
// pictures are not loaded yet).
IntendedSize intended_scene_size(const char* playerPath);

// What holds the loaded scene's objects, its pictures at their sizes.
SceneSize loaded_scene_extent(const TForm1& form);
