// Places and directions on the upright screen: x runs to the right and y down, both in 64ths of a pixel.

#pragma once

#include <stdbool.h>

#include "arithmetic.h"

#define PIXELS(count) ((int)((count)*64))

enum { SCREEN_WIDTH = PIXELS(240), SCREEN_HEIGHT = PIXELS(320) };

typedef struct {
    int16_t x, y;
} Vector;

// In 256ths of a turn: 0 is straight down and 64 is to the right.
typedef uint8_t Angle;
enum { FULL_TURN = 256 };

static inline Vector sum(Vector a, Vector b) { return (Vector){a.x + b.x, a.y + b.y}; }

static inline bool isNear(Vector a, Vector b, int reachX, int reachY) {
    return (uint16_t)(a.y - b.y + reachY) < (uint16_t)(2 * reachY) &&
           (uint16_t)(a.x - b.x + reachX) < (uint16_t)(2 * reachX);
}

static inline bool isOnScreen(Vector place, int margin) {
    const Vector middle = {SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};
    return isNear(place, middle, middle.x + margin, middle.y + margin);
}

Vector polar(Angle angle, int length);

// From 0 to limit - 1. The sequence is the same in every game.
int randomBelow(int limit);
Vector randomNear(Vector place, int reachX, int reachY);
