// The ship's guns, which grow with its power, and the bolts that they fire.

#pragma once

#include "geometry.h"

void fireVolley(Vector muzzle);
// Uses up the bolts inside a box, and returns the damage that they do.
int absorbBolts(Vector centre, int reachX, int reachY);
void updateBolts(void);
