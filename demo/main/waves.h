// The enemies' species and routes, and the waves and bosses made of them.

#pragma once

#include "enemies.h"

// Enemies that enter one after another, each `shift` to the right of the one before.
typedef struct {
    const Species* species;
    const Leg* route;
    Vector start;
    int count, interval, shift;
    bool isPaired;  // Each has a mirror image.
} Wave;

extern const Wave DART_LINE, DART_PAIRS, DART_RAID, SPINNER_PASS, SPINNER_SNAKE, SPINNER_CROSS, WING_SWOOP, WING_PINCER,
    MINE_FIELD, ROCK_FALL, LONE_GUNSHIP, GUNSHIP_PAIR, POWER_DROP, BOMB_DROP;

extern const Species CRUISER, CRAB, FORTRESS;
// It ends off the screen, so a boss that is not beaten in time gets away.
extern const Leg BOSS_ROUTE[];
