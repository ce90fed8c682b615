/*
 * Moves liquid between cylinders, beakers and cups, one tick per call.
 */
#pragma once

struct Scene;

void step_pouring(Scene& s);
