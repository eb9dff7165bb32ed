#include "bullets.h"

#include "effects.h"
#include "ship.h"
#include "stages.h"
#include "video.h"

// A few sparks say enough, and leave room for the explosion that cancelled the bullets.
enum { MAX_CANCEL_SPARKS = 8 };
enum { MAX_BULLETS = 96, BULLET_REACH = PIXELS(4), MARGIN = PIXELS(4) };

// At the very lowest pressure bullets burn out before they reach a beginner who stays at the bottom of the screen.
enum { BURN_OUT_LINE = PIXELS(236) };

typedef struct {
    Vector place, velocity;
} Bullet;

static Bullet bullets[MAX_BULLETS];
static int bulletCount;

void addBullet(Vector place, Angle heading, int speed) {
    if (bulletCount < MAX_BULLETS) bullets[bulletCount++] = (Bullet){place, polar(heading, speed)};
}

static void burnOut(Bullet* bullet) {
    addSpark(bullet->place, (Vector){0, 0}, PALETTE_VENOM);
    *bullet = bullets[--bulletCount];
}

void cancelBullets(void) {
    bulletCount = lesser(bulletCount, MAX_CANCEL_SPARKS);
    while (bulletCount > 0) burnOut(bullets);
}

void updateBullets(void) {
    const int tile = SPRITE_BULLET.firstTile + loopFrame(&SPRITE_BULLET, 4);
    const int range = pressure == 0 ? BURN_OUT_LINE : SCREEN_HEIGHT + MARGIN;
    const Vector ship = shipPlace;
    for (Bullet* bullet = bullets + bulletCount; bullet-- != bullets;) {
        const Vector place = bullet->place = sum(bullet->place, bullet->velocity);
        if (!isOnScreen(place, MARGIN)) {
            *bullet = bullets[--bulletCount];
        } else if (place.y > range || (isNear(place, ship, BULLET_REACH, BULLET_REACH) && hitShip())) {
            burnOut(bullet);
        } else {
            drawTile(tile, place, PALETTE_VENOM | IN_FRONT);
        }
    }
}
