// The enemies' bullets.

#pragma once

#include "geometry.h"

void addBullet(Vector place, Angle heading, int speed);
// Removes every bullet, with a few sparks.
void cancelBullets(void);
void updateBullets(void);
