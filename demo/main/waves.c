/*
 * Holds the enemies as constant tables that refer to one another by address: a wave names a
 * species and a route, and a species names its batteries. The waves, the bosses and BOSS_ROUTE are
 * visible to other files, and the rest can be reached only through them. An entry is shared by all
 * that point to it, so a change to one battery or route alters each of its users.
 */
#include "waves.h"

// clang-format off

#define AT(x, y) {PIXELS(x), PIXELS(y)}
// Without braces, unlike AT, because it fills two separate members of a Species, where AT fills
// one Vector.
#define REACH(x, y) PIXELS(x), PIXELS(y)

//                            reload  bullets  growth  spread  spin  speed
static const Battery SNIPER = {  130,       1,      0,      1,    0, PIXELS(1.6)};
// Shared by WING and the boss CRAB, as SNIPER is by DART and FORTRESS, so a change for the small
// enemy changes the boss too.
static const Battery FORK   = {  120,       1,      4,     12,    0, PIXELS(1.4)};
static const Battery FAN    = {   90,       3,      5,     14,    0, PIXELS(1.3)};
static const Battery RING   = {  150,       6,     10,      0,   21, PIXELS(0.9)};
static const Battery STREAM = {   44,       1,      2,      7,    0, PIXELS(1.9)};
static const Battery WALL   = {   84,       5,     10,     11,    0, PIXELS(1.2)};
static const Battery HALO   = {   70,      12,     14,      0,    9, PIXELS(1.0)};
static const Battery SPIRAL = {   16,       3,      2,      0,   13, PIXELS(1.1)};

//                                 picture           palette          reach          armour  points  prize        turns  batteries
static const Species DART      = {&SPRITE_DART,     PALETTE_CRIMSON, REACH(10, 10),  2,     0x10,   NO_PRIZE,    true,  {&SNIPER}};
// The {0} leaves the battery pointers null, so this species names no battery.
static const Species SPINNER   = {&SPRITE_SPINNER,  PALETTE_JADE,    REACH(7, 7),    1,     0x5,    NO_PRIZE,    false, {0}};
static const Species WING      = {&SPRITE_WING,     PALETTE_VIOLET,  REACH(13, 9),   4,     0x20,   NO_PRIZE,    false, {&FORK}};
static const Species MINE      = {&SPRITE_MINE,     PALETTE_GOLD,    REACH(9, 9),    7,     0x30,   PRIZE_GEM,   false, {&RING}};
static const Species ROCK      = {&SPRITE_ROCK,     PALETTE_STONE,   REACH(12, 12),  6,     0x10,   PRIZE_GEM,   false, {0}};
static const Species GUNSHIP   = {&SPRITE_GUNSHIP,  PALETTE_JADE,    REACH(20, 13),  20,    0x100,  PRIZE_GEM,   false, {&FAN}};
static const Species POWER_POD = {&SPRITE_POD,      PALETTE_AZURE,   REACH(13, 11),  2,     0x20,   PRIZE_POWER, false, {0}};
static const Species BOMB_POD  = {&SPRITE_POD,      PALETTE_SHIP,    REACH(13, 11),  2,     0x20,   PRIZE_BOMB,  false, {0}};

// The stage gives a boss its palette and its armour.
const Species CRUISER  = {&SPRITE_CRUISER,  .reachX = PIXELS(42), PIXELS(24), .points = 0x1000, .batteries = {&WALL, &STREAM}};
// In these three, the value after .reachX has no name and goes to the member declared next, so the
// order of those two in Species matters. Palette, armour and whatever else is not named start as
// zero.
const Species CRAB     = {&SPRITE_CRAB,     .reachX = PIXELS(42), PIXELS(22), .points = 0x1500, .batteries = {&HALO, &FORK}};
const Species FORTRESS = {&SPRITE_FORTRESS, .reachX = PIXELS(42), PIXELS(26), .points = 0x2000, .batteries = {&SPIRAL, &SNIPER}};

// These turn back well above the ship's starting place.
static const Leg DIP[]    = {{52, AT(0, 2.6), 0}, {24, AT(1, 0), 0}, {0, AT(1.5, -2.6), 0}};
// Each route closes with a leg whose first number is 0. A Wave stores no length beside its route,
// so a new route needs such a last leg too.
static const Leg PASS[]   = {{34, AT(2.4, 0), 0}, {34, AT(2.4, 1.6), 0}, {0, AT(2.4, -1.2), 0}};
static const Leg SWOOP[]  = {{50, AT(0.4, 2.4), 0}, {50, AT(2.2, 0.3), 0}, {0, AT(1.2, -2.4), 0}};
static const Leg HOVER[]  = {{54, AT(0, 1.6), 0}, {150, AT(0.15, 0), 0}, {0, AT(0, -1.4), 0}};
static const Leg FERRY[]  = {{70, AT(0, 1.5), 0}, {80, AT(0, 0.4), 0}, {0, AT(0.9, -0.2), 0}};

// These go all the way down.
static const Leg CHARGE[] = {{24, AT(0, 2), 0}, {44, .chase = PIXELS(2.8)}, {0, AT(0, 3.2), 0}};
// Taking the first number as steps, a spinner that enters at x = 50 swings to 122, back to 2 and
// to 122 again, then leaves to the left.
static const Leg SNAKE[]  = {{36, AT(2, 1.6), 0}, {60, AT(-2, 1.6), 0}, {60, AT(2, 1.6), 0}, {0, AT(-2, 1.8), 0}};
static const Leg SLASH[]  = {{0, AT(1.5, 2.4), 0}};
static const Leg HOOK[]   = {{60, AT(0, 2.2), 0}, {40, AT(1.6, 0), 0}, {0, AT(0.4, 2.6), 0}};
static const Leg DRIFT[]  = {{0, AT(0.1, 1.1), 0}};
static const Leg TUMBLE[] = {{0, AT(-0.25, 1.9), 0}};

// Sideways the boss goes 56 pixels right, 120 left and 88 right, and so ends 24 to the right of
// where it came in. The legs before the last add up to 480 steps.
const Leg BOSS_ROUTE[] = {
    {80, AT(0, 1.2), 0}, {30, AT(0, 0), 0}, {70, AT(0.8, 0.2), 0}, {150, AT(-0.8, 0), 0}, {110, AT(0.8, -0.1), 0},
    {40, AT(0, 0), 0}, {0, AT(0, -2), 0},
};

//                           species     route   start          count  interval  shift        paired
const Wave DART_LINE     = {&DART,      DIP,    AT(40, -20),   5,     12,       PIXELS(27),  false};
// The shift is negative, so the darts enter at x = 108, 76 and 44.
const Wave DART_PAIRS    = {&DART,      DIP,    AT(108, -20),  3,     18,       PIXELS(-32), true};
const Wave DART_RAID     = {&DART,      CHARGE, AT(24, -20),   5,     14,       PIXELS(44),  false};
const Wave SPINNER_PASS  = {&SPINNER,   PASS,   AT(-12, 32),   7,     8,        0,           false};
const Wave SPINNER_SNAKE = {&SPINNER,   SNAKE,  AT(50, -12),   8,     8,        0,           false};
const Wave SPINNER_CROSS = {&SPINNER,   SLASH,  AT(10, -12),   4,     10,       0,           true};
const Wave WING_SWOOP    = {&WING,      SWOOP,  AT(26, -20),   4,     17,       0,           false};
const Wave WING_PINCER   = {&WING,      HOOK,   AT(24, -20),   2,     26,       0,           true};
const Wave MINE_FIELD    = {&MINE,      DRIFT,  AT(40, -20),   3,     24,       PIXELS(72),  false};
const Wave ROCK_FALL     = {&ROCK,      TUMBLE, AT(50, -20),   4,     18,       PIXELS(54),  false};
const Wave LONE_GUNSHIP  = {&GUNSHIP,   HOVER,  AT(110, -20),  1,     1,        0,           false};
// A count of 1 and its mirror image make two gunships.
const Wave GUNSHIP_PAIR  = {&GUNSHIP,   HOVER,  AT(50, -20),   1,     1,        0,           true};
const Wave POWER_DROP    = {&POWER_POD, FERRY,  AT(112, -20),  1,     1,        0,           false};
const Wave BOMB_DROP     = {&BOMB_POD,  FERRY,  AT(70, -20),   1,     1,        0,           false};

// clang-format on
