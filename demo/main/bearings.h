// Aiming, which the signal processor does (signal/bearings.lst).

#pragma once

#include "geometry.h"

typedef struct {
    Vector place;
    int16_t bearing;
} Tracker;

// Points `count` trackers, `stride` bytes apart, at the target. The count must be at least 1.
void takeBearings(Tracker* first, int count, int stride, Vector target);
