// Enemies: how they are described, and the ones in the air.

#pragma once

#include "host.h"
#include "pickups.h"
#include "video.h"

// Rates and counts are those of the lowest pressure.
typedef struct {
    int reload;  // Frames between salvoes; 0 for no gun.
    int bullets;
    int growth;  // Bullets added at a pressure of 32.
    int spread;  // The angle between bullets; 0 for a full ring.
    int spin;    // The angle that the gun turns between salvoes; 0 to aim at the ship.
    int speed;
} Battery;

enum { MAX_BATTERIES = 2 };

typedef struct {
    const Picture* picture;
    int palette;
    int reachX, reachY;
    int armour;
    Decimal points;
    Prize prize;
    bool turnsRound;  // It faces up the screen when it flies that way.
    const Battery* batteries[MAX_BATTERIES];
} Species;

// For a time an enemy steers towards one velocity, or towards the ship at the speed `chase`. A route is a list of
// legs, and the last one, of 0 frames, goes on until the enemy has left the screen.
typedef struct {
    int frames;
    Vector velocity;
    int chase;
} Leg;

// Routes are written for an enemy on the left; a side of -1 mirrors the start and the route.
void addEnemy(const Species* species, const Leg* route, Vector start, int side);
void addBoss(const Species* species, const Leg* route, int palette, int armour);
bool isBossPresent(void);
void destroyEnemies(void);

void updateEnemies(void);
