// The enemies' bullets.

#pragma once

#include "geometry.h"

void addBullet(Vector place, Angle heading, int speed);
// Turns every bullet into a harmless spark.
void cancelBullets(void);
void updateBullets(void);
