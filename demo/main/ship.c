/*
 * Derives the ship's place from the host's coordinates and a lag, then handles banking, shots,
 * bombs and drawing. launchShip() makes a ship present without engaging it; once hasShipArrived()
 * is true, setShipEngaged() lets it fire and be hit. While it is not engaged, the keys read as 0.
 * Engaging and bombs both start the shield, and hitShip() refuses hits until it has run out.
 */
#include "ship.h"

#include "bullets.h"
#include "effects.h"
#include "host.h"
#include "scenery.h"
#include "sound.h"
#include "weapon.h"

// The host's units: X from 1,920 to 28,800 covers the middle 216 pixels, and Y has 128 to the pixel.
enum { HOST_MIDDLE_X = 15360, HOST_START_Y = 5888, HOST_Y_ORIGIN = PIXELS(318) };
enum { HOST_X_SCALE = 16852 };  // 64 x 216 / 26,880, in 32,768ths

enum { BOMBS_PER_SHIP = 3, RELOAD_FRAMES = 6, SHIELD_FRAMES = 110, BOMB_FRAMES = 72, SECOND_RING_TIME = 16 };
enum { BANK_PER_FRAME = 4, FULL_BANK = 11 };

Vector shipPlace;
static bool isPresent, isEngaged;
static int lag;  // How far an arriving ship still is behind its place.
static int bank, reload, shield, bombTime;
static unsigned previousKeys;

void placeShipAtStart(void) {
    shipX = HOST_MIDDLE_X;
    shipY = HOST_START_Y;
}

static Vector hostPlace(void) {
    const int fromMiddle = shipX - HOST_MIDDLE_X;
    // At the right end, 28,800, the offset is 13,440 * 16,852 >> 15 = 6,911, or almost 108 pixels.
    // The host's Y is twice as fine as a Vector and counts from the bottom, so it is halved and
    // subtracted.
    return (Vector){SCREEN_WIDTH / 2 + (product(fromMiddle, HOST_X_SCALE) >> 15), HOST_Y_ORIGIN - shipY / 2};
}

void launchShip(void) {
    isPresent = true;
    // This lag puts the ship 24 pixels below the screen, whatever height the host has given it.
    lag = SCREEN_HEIGHT + PIXELS(24) - hostPlace().y;
    if (bombStock < BOMBS_PER_SHIP) bombStock = BOMBS_PER_SHIP;
    play(CUE_LAUNCH);
}

bool hasShipArrived(void) { return lag == 0; }

void setShipEngaged(bool engaged) {
    isEngaged = engaged;
    shield = engaged ? SHIELD_FRAMES : 0;
    // Clearing the flags drops an old hit, which could otherwise count against the next ship.
    shipFlags = 0;
}

void wreckShip(void) {
    isPresent = false;
    setShipEngaged(false);
    // The loss is a quarter, rounded down: 40 becomes 30, while 3 stays 3.
    shipPower -= shipPower / 4;
    cancelBullets();
    addExplosion(shipPlace);
    addShockWave(shipPlace, 8, PIXELS(1.4), PALETTE_FIRE);
    shakeScenery();
    play(CUE_BIG_BLAST);
}

bool isShipPresent(void) { return isPresent; }

bool isShipEngaged(void) { return isEngaged; }

bool isBombBurning(void) { return bombTime > 0; }

bool hitShip(void) {
    if (!isEngaged || shield > 0) return false;
    shipFlags |= SHIP_HIT;
    return true;
}

static void useWeapons(unsigned keys) {
    reload = approach(reload, 0, 1);
    if (keys & KEY_SHOT && reload == 0) {
        reload = RELOAD_FRAMES;
        fireVolley((Vector){shipPlace.x, shipPlace.y - PIXELS(8)});
    }
    // The key must have been up in the frame before, so holding it does not use up the stock.
    if (keys & ~previousKeys & KEY_BOMB && bombStock > 0) {
        bombStock--;
        bombTime = BOMB_FRAMES;
        shield = SHIELD_FRAMES;
        shakeScenery();
        play(CUE_BOMB);
    }
}

// Rings of plasma spread from the ship, and blasts break out all over the screen.
static void burnBomb(void) {
    // The age runs from 0 to 71: rings start at 0 and 16, and blasts at each odd age from 17 on.
    const int age = BOMB_FRAMES - bombTime--;
    if (age == 0 || age == SECOND_RING_TIME) addShockWave(shipPlace, 14, PIXELS(6), PALETTE_PLASMA);
    if (age > SECOND_RING_TIME && age % 2) {
        const Vector middle = {SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};
        addBlast(randomNear(middle, middle.x, middle.y), (Vector){0, PIXELS(-1)}, PALETTE_PLASMA);
    }
    cancelBullets();
}

static void drawShip(void) {
    const unsigned flame = SPRITE_FLAME.firstTile + loopFrame(&SPRITE_FLAME, 2);
    drawTile(flame, (Vector){shipPlace.x, shipPlace.y + PIXELS(19)}, PALETTE_PLASMA | IN_FRONT);

    // bank stays within 11 either way, so the frame is 0, 1 or 2. Frame 0 is never mirrored.
    const int frame = (bank < 0 ? -bank : bank) / BANK_PER_FRAME;
    const int palette = shield & 4 ? PALETTE_AZURE : PALETTE_SHIP;
    drawSprite(&SPRITE_SHIP, frame, shipPlace, palette | IN_FRONT | (frame && bank > 0 ? MIRRORED : 0));

    if (shield == 0) return;
    for (int spark = 0; spark < 4; spark++) {
        const Vector place = sum(shipPlace, polar(frameCount * 8 + spark * (FULL_TURN / 4), PIXELS(20)));
        drawTile(SPRITE_SPARK.firstTile, place, PALETTE_PLASMA | IN_FRONT);
    }
}

void updateShip(void) {
    const unsigned keys = isEngaged ? PLAYER_KEYS : 0;
    // The step is an eighth plus a fixed part: a lag of 800 shrinks by 116. Without the fixed part
    // the step would be 0 below 8, and the ship would never arrive.
    lag = approach(lag, 0, lag / 8 + PIXELS(0.25));
    shield = approach(shield, 0, 1);
    shipPlace = sum(hostPlace(), (Vector){0, lag});

    // Banking in is quicker than levelling out, which smooths over the gaps in a drag.
    if (keys & (KEY_LEFT | KEY_RIGHT)) {
        bank = approach(bank, keys & KEY_LEFT ? -FULL_BANK : FULL_BANK, 2);
    } else {
        bank = approach(bank, 0, 1);
    }
    useWeapons(keys);
    previousKeys = keys;

    if (isBombBurning()) burnBomb();
    if (isPresent) drawShip();
}
