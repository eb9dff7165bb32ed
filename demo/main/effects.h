// Sparks and explosions. They harm nothing, and are dropped when too many are on the screen.

#pragma once

#include "geometry.h"

void addSpark(Vector place, Vector velocity, int palette);
void addBlast(Vector place, Vector velocity, int palette);
// A blast that throws sparks.
void addExplosion(Vector place);
// Blasts that fly apart in a ring.
void addShockWave(Vector place, int count, int speed, int palette);

void updateEffects(void);
