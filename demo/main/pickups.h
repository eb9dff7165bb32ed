// What enemies leave behind.

#pragma once

#include "geometry.h"

typedef enum { NO_PRIZE, PRIZE_GEM, PRIZE_POWER, PRIZE_BOMB } Prize;

void dropPrize(Prize prize, Vector place);
void updatePickups(void);
