#pragma once
#include "platform/color.h"
#include "platform/geometry.h"

struct DrawContext;
class Bitmap;

// Bitmap routines of the liquid containers and the submarine's tank.
// Paints a liquid body into `rect` of `bmp` with a flat (0), convex (1) or
// concave (2) surface whose dark line lies 4 pixels below rect.top for the
// concave style. A missing bitmap or an unknown style is reported through
// ctx.faults and nothing is drawn.
void fill_liquid(DrawContext& ctx, Bitmap* bmp, Rect rect, Color liquidColor, int surfaceStyle);
// Overlays `source` (read from (dx, dy) on) onto every pixel of `target`:
// white source pixels leave the target, white target pixels take the source,
// the rest mix, the target keeping the weight `keep`.
void blend_bitmap(int dx, int dy, const Bitmap& source, Bitmap& target, double keep);
// The see-through finish of a container's composite, in one pass over it:
// the pixels that blend_bitmap(0, 0, *glass, comp, glassKeep) (none without
// a glass) and then blend_bitmap(0, 0, behind, comp, sceneKeep) give, where
// `behind` is a copy of the glass (white, of comp's size, without one) with
// the scene's pixels under comp at (left, top) copied over it where it lies
// on the scene: the containers' scratch bitmap.
// `body` is the colour most of comp is painted in before the glass goes
// over it (the liquid): the glass mixed over it is kept between frames, and
// so is the mix over `spot`, a colour scattered over comp in small dots (a
// bubble's highlight; the body's colour again when there is none).
void blend_glass_and_scene(Bitmap& comp, const Bitmap* glass, double glassKeep, const Bitmap& scene, int left,
                           int top, double sceneKeep, Color body);
void blend_glass_and_scene(Bitmap& comp, const Bitmap* glass, double glassKeep, const Bitmap& scene, int left,
                           int top, double sceneKeep, Color body, Color spot, Bitmap* onto = nullptr);
// The finish, then comp drawn onto the scene at (left, top) as Canvas::draw
// draws it (its transparent colour left out). Where nothing logs the
// scene's canvas and its clip holds all of comp's box there, each row goes
// onto the scene as soon as it is finished (`onto` above, the scene itself),
// while it is at hand; else the finish, then the draw.
void finish_onto_scene(Bitmap& comp, const Bitmap* glass, double glassKeep, Bitmap& scene, int left, int top,
                       double sceneKeep, Color body, Color spot);
