/*
 * Keeps the ship's bolts in the first boltCount places of one array, in no fixed order. fireVolley
 * adds to it, updateBolts moves and draws what is there, and absorbBolts takes out what has hit.
 * Both removals fill the gap with the last bolt and walk from the end, so the bolt moved in has
 * already been dealt with.
 */
#include "weapon.h"

#include "effects.h"
#include "host.h"
#include "sound.h"
#include "video.h"

enum { MAX_BOLTS = 28, BOLT_SPEED = PIXELS(11), BOLT_REACH = PIXELS(6), POWER_PER_VOLLEY = 8, MAX_GUNS = 4 };

// The frames of SPRITE_BOLT.
typedef enum { TWIN, HEAVY, SLANT } BoltType;

// A gun away from the middle has a twin on the other wing.
typedef struct {
    BoltType type;
    int damage, offset, drift;
} Gun;

// The row is the power divided by 8, so powers 0 to 7 share the first. Guns not listed have damage
// 0, which ends a row. The last row fires 1 + 2 + 2 + 2 = 7 bolts, and MAX_BOLTS holds four such
// volleys.
static const Gun VOLLEYS[FULL_POWER / POWER_PER_VOLLEY + 1][MAX_GUNS] = {
    {{TWIN, 2, 0, 0}},
    {{TWIN, 2, 0, 0}, {SLANT, 1, PIXELS(11), PIXELS(1.5)}},
    {{HEAVY, 4, 0, 0}, {SLANT, 1, PIXELS(11), PIXELS(1.5)}},
    {{HEAVY, 3, PIXELS(6), 0}, {SLANT, 1, PIXELS(13), PIXELS(2)}},
    {{HEAVY, 4, 0, 0}, {TWIN, 2, PIXELS(12), PIXELS(0.5)}, {SLANT, 1, PIXELS(15), PIXELS(2.5)}},
    {{HEAVY, 4, 0, 0},
     {HEAVY, 3, PIXELS(11), PIXELS(0.4)},
     {SLANT, 1, PIXELS(15), PIXELS(1.8)},
     {SLANT, 1, PIXELS(17), PIXELS(3.2)}},
};

typedef struct {
    Vector place;
    int16_t drift, damage, tile, look;
} Bolt;

static Bolt bolts[MAX_BOLTS];
static int boltCount;

static void fire(const Gun* gun, Vector muzzle, int side) {
    if (boltCount == MAX_BOLTS) return;
    bolts[boltCount++] = (Bolt){
        .place = {muzzle.x + product(side, gun->offset), muzzle.y + gun->offset},
        .drift = product(side, gun->drift),
        .damage = gun->damage,
        .tile = SPRITE_BOLT.firstTile + gun->type,
        .look = PALETTE_PLASMA | IN_FRONT | (side < 0 ? MIRRORED : 0),
    };
}

void fireVolley(Vector muzzle) {
    const Gun* guns = VOLLEYS[lesser(shipPower, FULL_POWER) / POWER_PER_VOLLEY];
    for (const Gun* gun = guns; gun < guns + MAX_GUNS && gun->damage; gun++) {
        fire(gun, muzzle, 1);
        // A gun in the middle fires once, or two bolts would fly in the same place and do double
        // damage.
        if (gun->offset) fire(gun, muzzle, -1);
    }
    play(CUE_SHOT);
}

int absorbBolts(Vector centre, int reachX, int reachY) {
    int damage = 0;
    for (Bolt* bolt = bolts + boltCount; bolt-- != bolts;) {
        if (!isNear(bolt->place, centre, reachX + BOLT_REACH, reachY + BOLT_REACH)) continue;
        // The sum is 0 only until the first hit, so a whole volley raises one spark.
        if (damage == 0) addSpark(bolt->place, (Vector){0, 0}, PALETTE_PLASMA);
        damage += bolt->damage;
        *bolt = bolts[--boltCount];
    }
    return damage;
}

void updateBolts(void) {
    for (Bolt* bolt = bolts + boltCount; bolt-- != bolts;) {
        bolt->place = sum(bolt->place, (Vector){bolt->drift, -BOLT_SPEED});
        if (isOnScreen(bolt->place, BOLT_REACH)) {
            drawTile(bolt->tile, bolt->place, bolt->look);
        } else {
            *bolt = bolts[--boltCount];
        }
    }
}
