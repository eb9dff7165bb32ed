/*
 * Keeps pickups in a packed array: dropPrize() appends one, and updatePickups() moves each of
 * them, then collects, removes or draws it. A prize is an index into REWARDS, which says what a
 * catch is worth and how it looks and sounds. Collecting raises the power and bombs that are
 * shared with the host.
 */
#include "pickups.h"

#include "hud.h"
#include "ship.h"
#include "sound.h"
#include "video.h"

enum { MAX_PICKUPS = 12, MAX_BOMBS = 5, FALL_SPEED = PIXELS(1.2), GRAVITY = 3 };
enum { CATCH_REACH = PIXELS(14), PULL_REACH = PIXELS(48), PULL_SPEED = PIXELS(3) };

typedef struct {
    const Picture* picture;
    int palette, power, bombs;
    Decimal points;
    Cue cue;
} Reward;

static const Reward REWARDS[] = {
    [PRIZE_GEM] = {&SPRITE_GEM, PALETTE_GOLD, .power = 1, .points = 0x20, .cue = CUE_GEM},
    [PRIZE_POWER] = {&SPRITE_POWER, PALETTE_AZURE, .power = 6, .points = 0x50, .cue = CUE_POWER_UP},
    [PRIZE_BOMB] = {&SPRITE_BOMB, PALETTE_SHIP, .bombs = 1, .points = 0x50, .cue = CUE_POWER_UP},
};

typedef struct {
    Vector place, velocity;
    const Reward* reward;
} Pickup;

static Pickup pickups[MAX_PICKUPS];
static int pickupCount;

void dropPrize(Prize prize, Vector place) {
    // With twelve pickups in the air, a further prize is dropped silently.
    if (prize == NO_PRIZE || pickupCount == MAX_PICKUPS) return;
    // The toss starts upwards, at about 0.2 to 1 pixel a frame, and gravity then turns it into a
    // fall.
    const Vector toss = randomNear((Vector){0, PIXELS(-0.6)}, PIXELS(0.3), PIXELS(0.4));
    pickups[pickupCount++] = (Pickup){place, toss, &REWARDS[prize]};
}

static void collect(const Reward* reward) {
    // What exceeds the cap is lost, but the points still count: 38 and 6 make 40.
    shipPower = lesser(shipPower + reward->power, FULL_POWER);
    bombStock = lesser(bombStock + reward->bombs, MAX_BOMBS);
    addScore(reward->points);
    play(reward->cue);
}

static void move(Pickup* pickup) {
    // While the player cannot steer, pickups come to the ship from anywhere.
    if (isShipPresent() && (!isShipEngaged() || isNear(pickup->place, shipPlace, PULL_REACH, PULL_REACH))) {
        pickup->place.x = approach(pickup->place.x, shipPlace.x, PULL_SPEED);
        pickup->place.y = approach(pickup->place.y, shipPlace.y, PULL_SPEED);
    } else {
        pickup->velocity.y = approach(pickup->velocity.y, FALL_SPEED, GRAVITY);
        pickup->place = sum(pickup->place, pickup->velocity);
    }
}

void updatePickups(void) {
    // Going backwards, the last pickup can fill the gap of a removed one, because it has already
    // been handled in this frame. Going forwards, it would be skipped.
    for (Pickup* pickup = pickups + pickupCount; pickup-- != pickups;) {
        const Reward* reward = pickup->reward;
        move(pickup);
        const bool isCaught = isShipPresent() && isNear(pickup->place, shipPlace, CATCH_REACH, CATCH_REACH);
        if (isCaught) collect(reward);
        if (isCaught || !isOnScreen(pickup->place, PIXELS(32))) {
            *pickup = pickups[--pickupCount];
        } else {
            const int tile = reward->picture->firstTile + loopFrame(reward->picture, 8);
            drawTile(tile, pickup->place, (frameCount % 32 < 2 ? PALETTE_FLASH : reward->palette) | IN_FRONT);
        }
    }
}
