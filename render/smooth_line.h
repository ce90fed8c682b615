#pragma once
#include "platform/color.h"

class Canvas;

// A thin dark line on white, antialiased by hand (the pulley ropes, the
// stopwatch hand): black, or another dark colour.
void draw_smooth_line(Canvas& c, float x1, float y1, float x2, float y2);
void draw_smooth_line(Canvas& c, float x1, float y1, float x2, float y2, Color colour);
