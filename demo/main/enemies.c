/*
 * Moves, arms, damages and draws the enemies, which live in a fixed array whose first slot is kept
 * for the boss. Each update first has takeBearings aim every slot at the ship, then lets each live
 * enemy fly and, on the screen, attack and take damage. After that the enemy is destroyed, drawn
 * or dropped. The shared pressure value shortens reloads and makes salvos larger and faster.
 */
#include "enemies.h"

#include "bearings.h"
#include "bullets.h"
#include "effects.h"
#include "hud.h"
#include "scenery.h"
#include "ship.h"
#include "sound.h"
#include "stages.h"
#include "weapon.h"

enum { MAX_ENEMIES = 16, AGILITY = 5, MARGIN = PIXELS(40), FLASH_FRAMES = 2, FLASH_PERIOD = 8 };
enum { COVER_LINE = PIXELS(24) };  // Above it enemies cannot be hurt, so that they are seen before they die.
enum { CEASE_FIRE_LINE = PIXELS(220), REVENGE_PRESSURE = 15 };
enum { HEAVY_ARMOUR = 12, BOSS_WRECK_FRAMES = 64, BOSS_GEMS = 5 };

typedef struct {
    Tracker tracker;
    const Species* species;  // Null for a free slot.
    const Leg* leg;
    Vector velocity;
    int legTime, side, palette, armour, flash;
    struct {
        int wait;
        Angle heading;
    } guns[MAX_BATTERIES];
} Enemy;

static Enemy enemies[MAX_ENEMIES];
static Enemy* const boss = enemies;  // First, so that it is drawn beneath the others.
static int bossFullArmour, bossWreckTime;

// A reload of 60 takes 60 frames at pressure 0 and 960 / 32 = 30 at pressure 16.
static int reloadTime(const Battery* battery) { return quotient(battery->reload * 16, 16 + pressure); }

static void spawn(Enemy* enemy, const Species* species, const Leg* route, Vector start, int side) {
    enemy->tracker.place = start;
    enemy->species = species;
    enemy->leg = route;
    // The side, 1 or -1, mirrors the route from left to right. An enemy starts at its first leg's
    // full speed and does not have to build it up.
    enemy->velocity = (Vector){product(side, route->velocity.x), route->velocity.y};
    enemy->legTime = enemy->flash = 0;
    enemy->side = side;
    enemy->palette = species->palette;
    enemy->armour = species->armour;
    for (int gun = 0; gun < MAX_BATTERIES && species->batteries[gun]; gun++) {
        // The random wait keeps enemies that arrive together from firing in step.
        enemy->guns[gun].wait = 12 + randomBelow(reloadTime(species->batteries[gun]));
    }
}

void addEnemy(const Species* species, const Leg* route, Vector start, int side) {
    // Starts are given for side 1. One that lies 20 pixels beyond the left edge lands as far
    // beyond the right one.
    if (side < 0) start.x = SCREEN_WIDTH - start.x;
    // The search skips the boss's slot. When all the others are taken, the new enemy is silently
    // left out.
    for (Enemy* enemy = boss + 1; enemy < enemies + MAX_ENEMIES; enemy++) {
        if (enemy->species) continue;
        spawn(enemy, species, route, start, side);
        return;
    }
}

void addBoss(const Species* species, const Leg* route, int palette, int armour) {
    // The start lies above the screen but within MARGIN. From beyond MARGIN, updateEnemy would
    // remove the boss unless its first move brought it close enough.
    spawn(boss, species, route, (Vector){SCREEN_WIDTH / 2, PIXELS(-36)}, 1);
    // Palette and armour replace those that spawn took from the species, so they must be set after
    // it.
    boss->palette = palette;
    boss->armour = bossFullArmour = armour;
    bossWreckTime = BOSS_WRECK_FRAMES;
}

bool isBossPresent(void) { return boss->species; }

static void removeEnemy(Enemy* enemy) {
    enemy->species = 0;
    if (enemy == boss) clearBossGauge();
}

// Clears the field without points or prizes, unlike destroy.
void destroyEnemies(void) {
    for (Enemy* enemy = enemies; enemy < enemies + MAX_ENEMIES; enemy++) {
        if (enemy->species) addBlast(enemy->tracker.place, (Vector){0, 0}, PALETTE_FIRE);
        removeEnemy(enemy);
    }
    cancelBullets();
}

static void fly(Enemy* enemy) {
    // A leg of 60 frames serves 60 updates, and the 61st moves on to the next. A leg with 0 frames
    // never ends, and a route needs one last, or the pointer would run off its end.
    if (enemy->leg->frames && ++enemy->legTime > enemy->leg->frames) {
        enemy->leg++;
        enemy->legTime = 1;
    }
    const Leg* leg = enemy->leg;
    Vector goal = {product(enemy->side, leg->velocity.x), leg->velocity.y};
    if (leg->chase) goal = polar(enemy->tracker.bearing, leg->chase);
    // Each axis changes by at most AGILITY a frame, so turns are gradual: from 0 towards 12 the
    // speed goes 5, 10, 12.
    enemy->velocity.x = approach(enemy->velocity.x, goal.x, AGILITY);
    enemy->velocity.y = approach(enemy->velocity.y, goal.y, AGILITY);
    enemy->tracker.place = sum(enemy->tracker.place, enemy->velocity);
}

static void fireSalvo(const Battery* battery, Vector muzzle, Angle heading) {
    // With 3 bullets, a growth of 16 and pressure 10 this gives 3 + 160 / 32 = 8.
    const int count = battery->bullets + product(battery->growth, pressure) / 32;
    // A battery without a spread fires an even ring. One with a spread fires a fan centred on the
    // heading: three bullets leave at -spread, 0 and +spread.
    const int spread = battery->spread ? battery->spread : quotient(FULL_TURN, count);
    if (battery->spread) heading -= product(spread, count - 1) / 2;
    for (int bullet = 0; bullet < count; bullet++, heading += spread) {
        addBullet(muzzle, heading, battery->speed + 3 * pressure);
    }
}

static void attack(Enemy* enemy) {
    const Species* species = enemy->species;
    const Vector place = enemy->tracker.place;
    // Touching the ship counts even below the line where firing stops, so this comes before the
    // return. The return also halts the reload counters.
    if (isNear(place, shipPlace, species->reachX, species->reachY)) hitShip();
    if (place.y > CEASE_FIRE_LINE || !isShipPresent()) return;

    for (int gun = 0; gun < MAX_BATTERIES && species->batteries[gun]; gun++) {
        const Battery* battery = species->batteries[gun];
        if (--enemy->guns[gun].wait > 0) continue;
        enemy->guns[gun].wait = reloadTime(battery);
        // A spinning battery turns on from its previous salvo and ignores the ship, while the
        // others aim afresh each time.
        enemy->guns[gun].heading = battery->spin ? enemy->guns[gun].heading + battery->spin : enemy->tracker.bearing;
        fireSalvo(battery, place, enemy->guns[gun].heading);
    }
}

static void takeDamage(Enemy* enemy) {
    // Returning before absorbBolts means that shots are not used up on a covered enemy, and a bomb
    // does not wear it down either.
    if (enemy->tracker.place.y < COVER_LINE) return;
    const int damage = absorbBolts(enemy->tracker.place, enemy->species->reachX, enemy->species->reachY);
    if (damage) {
        // Under steady fire it flickers, and does not stay white.
        if (enemy->flash == 0) enemy->flash = FLASH_PERIOD;
        addScore(0x1);
        play(CUE_HIT);
    }
    // approach stops exactly at 0, which the tests for armour == 0 rely on: armour 3 with damage 5
    // gives 0, not -2.
    enemy->armour = approach(enemy->armour, 0, damage + isBombBurning());
}

static void destroy(Enemy* enemy) {
    const Species* species = enemy->species;
    const Vector place = enemy->tracker.place;
    addScore(species->points);
    addExplosion(place);
    dropPrize(species->prize, place);
    if (enemy == boss) {
        addShockWave(place, 12, PIXELS(2.5), PALETTE_FIRE);
        for (int gem = 0; gem < BOSS_GEMS; gem++)
            dropPrize(PRIZE_GEM, randomNear(place, species->reachX, species->reachY));
        shakeScenery();
    } else if (species->armour >= HEAVY_ARMOUR) {
        addShockWave(place, 4, PIXELS(0.6), PALETTE_FIRE);
    } else if (pressure >= REVENGE_PRESSURE && place.y < CEASE_FIRE_LINE) {
        addBullet(place, enemy->tracker.bearing, PIXELS(1.5));
    }
    play(enemy == boss ? CUE_BIG_BLAST : CUE_BLAST);
    // This comes last, because the code above still reads the bearing from the slot.
    removeEnemy(enemy);
}

// A beaten boss sinks and burns for a while before it blows up.
static void burnBoss(void) {
    cancelBullets();
    boss->tracker.place.y += PIXELS(0.25);
    // Counting down from 64, this goes on at 56, 48 and so to 0, which makes eight explosions. At
    // 0 updateEnemy destroys the boss in the same call.
    if (--bossWreckTime % 8 != 0) return;
    addExplosion(randomNear(boss->tracker.place, boss->species->reachX, boss->species->reachY));
    boss->flash = FLASH_PERIOD;
    play(CUE_BLAST);
}

static void draw(Enemy* enemy) {
    const Species* species = enemy->species;
    // A flash starts at 8, so it shows at 8 and 7. The other six frames are drawn in the normal
    // palette before a new hit can start another.
    unsigned look = (enemy->flash > FLASH_PERIOD - FLASH_FRAMES ? PALETTE_FLASH : enemy->palette) | IN_FRONT;
    if (species->turnsRound && enemy->velocity.y < 0) look |= UPSIDE_DOWN;
    if (enemy->flash) enemy->flash--;

    drawSprite(species->picture, loopFrame(species->picture, 4), enemy->tracker.place, look);
    if (enemy == boss) drawBossGauge(enemy->armour, bossFullArmour);
}

static void updateEnemy(Enemy* enemy) {
    // A boss without armour no longer flies, shoots or takes damage.
    if (enemy == boss && boss->armour == 0) {
        burnBoss();
    } else {
        fly(enemy);
        if (isOnScreen(enemy->tracker.place, 0)) {
            attack(enemy);
            takeDamage(enemy);
        }
    }

    // In the frame of the last hit bossWreckTime is still 64, so the boss is drawn on and starts
    // to burn in the next update.
    if (enemy->armour == 0 && (enemy != boss || bossWreckTime == 0)) {
        destroy(enemy);
    } else if (isOnScreen(enemy->tracker.place, MARGIN)) {
        draw(enemy);
    } else {
        removeEnemy(enemy);
    }
}

void updateEnemies(void) {
    // The count covers free slots too, so it meets the minimum of 1 even with no enemy about. The
    // bearings are ready on return, and are taken from the places before this frame's movement.
    takeBearings(&enemies->tracker, MAX_ENEMIES, sizeof(Enemy), shipPlace);
    for (Enemy* enemy = enemies; enemy < enemies + MAX_ENEMIES; enemy++) {
        if (enemy->species) updateEnemy(enemy);
    }
}
