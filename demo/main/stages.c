/*
 * Runs one stage along a clock that moves on by one for each call of advanceStage(): nine waves, a
 * warning, the boss, and a pause once the boss is gone. beginStage() must come first, since it
 * picks the stage and resets the clock. isStageOver() turns true when the pause has run out. The
 * clock stands still while the caller replaces a lost ship, so no wave is missed.
 */
#include "stages.h"

#include "hud.h"
#include "scenery.h"
#include "sound.h"
#include "waves.h"

enum { WAVES_PER_STAGE = 9, WAVE_FRAMES = 68, TITLE_FRAMES = 70, WARNING_FRAMES = 64, ENDING_FRAMES = 40 };
// The waves fill frames 0 to 611 and the warning 612 to 675; the boss enters at 676.
enum { WARNING_TIME = WAVES_PER_STAGE * WAVE_FRAMES, BOSS_TIME = WARNING_TIME + WARNING_FRAMES };
enum { BLINK_PERIOD = 16, BLINK_FRAMES = 11 };
enum { PRESSURE_PER_LAP = 8, MAX_PRESSURE = 36 };

// By the two difficulty switches: normal, easy, hard, very hard.
static const int STARTING_PRESSURE[] = {4, 0, 10, 17};

// Waves enter in the order of the array, one every 68 frames. A planet left as {0} has a null
// picture, so none is drawn.
typedef struct {
    const char *number, *name;
    Scenery scenery;
    const Wave* waves[WAVES_PER_STAGE];
    const Species* boss;
    int bossPalette;
} Stage;

// clang-format off
static const Stage STAGES[STAGE_COUNT] = {
    {"STAGE  1", "LAUNCH COAST", {{&BACKGROUND_ISLES, PALETTE_TROPIC}, {&FOREGROUND_CLOUDS, PALETTE_CLOUD}, {0}},
     {&DART_LINE, &SPINNER_PASS, &POWER_DROP, &DART_PAIRS, &WING_SWOOP, &LONE_GUNSHIP, &SPINNER_PASS, &POWER_DROP, &DART_LINE},
     &CRUISER, PALETTE_CRIMSON},
    {"STAGE  2", "RED CANYON", {{&BACKGROUND_CANYON, PALETTE_DESERT}, {&FOREGROUND_CLOUDS, PALETTE_SAND}, {0}},
     {&SPINNER_SNAKE, &WING_SWOOP, &DART_PAIRS, &POWER_DROP, &GUNSHIP_PAIR, &SPINNER_SNAKE, &DART_RAID, &WING_SWOOP, &BOMB_DROP},
     &CRAB, PALETTE_JADE},
    {"STAGE  3", "HIGH ORBIT", {{&BACKGROUND_NEBULA, PALETTE_NAVY}, {&FOREGROUND_DUST, PALETTE_DUST}, {&SPRITE_PLANET, PALETTE_GLACIER}},
     {&SPINNER_CROSS, &MINE_FIELD, &DART_LINE, &POWER_DROP, &WING_PINCER, &DART_RAID, &LONE_GUNSHIP, &SPINNER_SNAKE, &DART_PAIRS},
     &FORTRESS, PALETTE_GOLD},
    {"STAGE  4", "SHATTER BELT", {{&BACKGROUND_NEBULA, PALETTE_DUSK}, {&FOREGROUND_RUBBLE, PALETTE_RUBBLE}, {0}},
     {&ROCK_FALL, &ROCK_FALL, &DART_PAIRS, &POWER_DROP, &ROCK_FALL, &WING_SWOOP, &ROCK_FALL, &BOMB_DROP, &DART_RAID},
     &CRAB, PALETTE_CRIMSON},
    {"STAGE  5", "DRY DOCK", {{&BACKGROUND_HULL, PALETTE_DOCK}, {&FOREGROUND_GANTRY, PALETTE_GANTRY}, {0}},
     {&GUNSHIP_PAIR, &SPINNER_PASS, &DART_RAID, &POWER_DROP, &MINE_FIELD, &WING_PINCER, &LONE_GUNSHIP, &SPINNER_CROSS, &DART_LINE},
     &CRUISER, PALETTE_GOLD},
    {"STAGE  6", "ICE SHELF", {{&BACKGROUND_ISLES, PALETTE_ICE}, {&FOREGROUND_CLOUDS, PALETTE_CLOUD}, {0}},
     {&WING_SWOOP, &WING_SWOOP, &SPINNER_SNAKE, &POWER_DROP, &DART_RAID, &GUNSHIP_PAIR, &DART_PAIRS, &BOMB_DROP, &WING_PINCER},
     &FORTRESS, PALETTE_VIOLET},
    {"STAGE  7", "ASH MOON", {{&BACKGROUND_CANYON, PALETTE_ASH}, {&FOREGROUND_DUST, PALETTE_DUST}, {0}},
     {&MINE_FIELD, &DART_LINE, &ROCK_FALL, &POWER_DROP, &MINE_FIELD, &SPINNER_CROSS, &GUNSHIP_PAIR, &DART_RAID, &WING_SWOOP},
     &CRAB, PALETTE_GOLD},
    {"STAGE  8", "MAGMA FLOW", {{&BACKGROUND_ISLES, PALETTE_MAGMA}, {&FOREGROUND_CLOUDS, PALETTE_SMOKE}, {0}},
     {&DART_RAID, &DART_RAID, &LONE_GUNSHIP, &POWER_DROP, &WING_PINCER, &SPINNER_SNAKE, &GUNSHIP_PAIR, &BOMB_DROP, &DART_PAIRS},
     &CRUISER, PALETTE_JADE},
    {"STAGE  9", "EMBER VEIL", {{&BACKGROUND_NEBULA, PALETTE_EMBER}, {&FOREGROUND_DUST, PALETTE_DUST}, {&SPRITE_PLANET, PALETTE_CINDER}},
     {&WING_PINCER, &ROCK_FALL, &MINE_FIELD, &POWER_DROP, &DART_RAID, &GUNSHIP_PAIR, &WING_SWOOP, &SPINNER_CROSS, &DART_RAID},
     &CRAB, PALETTE_VIOLET},
    {"STAGE 10", "THE CORE", {{&BACKGROUND_HULL, PALETTE_CORE}, {&FOREGROUND_GANTRY, PALETTE_GANTRY}, {0}},
     {&GUNSHIP_PAIR, &DART_RAID, &MINE_FIELD, &POWER_DROP, &WING_PINCER, &GUNSHIP_PAIR, &DART_PAIRS, &BOMB_DROP, &LONE_GUNSHIP},
     &FORTRESS, PALETTE_CRIMSON},
};
// clang-format on

int pressure;
static const Stage* stage;
static Cue theme;
static int clock, endingTime;

void beginStage(int lap, int number) {
    stage = &STAGES[number];
    theme = number % 2 ? CUE_SECOND_THEME : CUE_FIRST_THEME;
    // On hard, the fifth stage of the second lap gives 10 + 4 + 8 = 22. On very hard, the tenth
    // stage of the third lap would give 17 + 9 + 16 = 42 and is held at 36.
    pressure = lesser(STARTING_PRESSURE[SOUND_RAM->switches & 3] + number + lap * PRESSURE_PER_LAP, MAX_PRESSURE);
    clock = endingTime = 0;
    showScenery(&stage->scenery);
    printLine(HEADLINE_ROW, INK_WHITE, stage->number);
    printLine(SUBTITLE_ROW, INK_AMBER, stage->name);
}

// At 612 the first warning step plays the boss theme itself and the clock moves on to 613. From
// then on, a continue brings back the boss theme instead of the stage's own.
void playStageTune(void) { play(clock > WARNING_TIME ? CUE_BOSS_THEME : theme); }

// Waves come from the left and from the right in turn.
static void advanceWaves(void) {
    const int index = quotient(clock, WAVE_FRAMES);
    const int time = clock - index * WAVE_FRAMES;
    const Wave* wave = stage->waves[index];
    const int member = quotient(time, wave->interval);
    // An enemy enters only on an exact multiple of the interval. A clock of 150 is time 14 of wave
    // 2: an interval of 7 brings in member 2, and an interval of 10 nobody. The interval must not
    // be 0, and a member due at time 68 or later would never enter, as the next wave has taken
    // over.
    if (time != product(member, wave->interval) || member >= wave->count) return;

    const Vector start = {wave->start.x + product(member, wave->shift), wave->start.y};
    const int side = index % 2 ? -1 : 1;
    addEnemy(wave->species, wave->route, start, side);
    if (wave->isPaired) addEnemy(wave->species, wave->route, start, -side);
}

static void advanceWarning(int time) {
    if (time == 0) {
        play(CUE_BOSS_THEME);
        play(CUE_ALARM);
    }
    // The text shows for 11 frames out of 16. It is last cleared at time 59, so the row is empty
    // when the boss enters at 64.
    if (time % BLINK_PERIOD == 0) printLine(HEADLINE_ROW, INK_RED, "W A R N I N G");
    if (time % BLINK_PERIOD == BLINK_FRAMES) clearLine(HEADLINE_ROW);
}

// The boss is added on one exact frame, and its absence counts only from the next frame on;
// otherwise the ending would start before the fight. At a power of 40 and a pressure of 10, its
// armour is 64 + 320 + 40 = 424.
void advanceStage(void) {
    if (clock == TITLE_FRAMES) {
        clearLine(HEADLINE_ROW);
        clearLine(SUBTITLE_ROW);
    }
    if (clock < WARNING_TIME) {
        advanceWaves();
    } else if (clock < BOSS_TIME) {
        advanceWarning(clock - WARNING_TIME);
    } else if (clock == BOSS_TIME) {
        // A boss should put up a fight against any ship.
        addBoss(stage->boss, BOSS_ROUTE, stage->bossPalette, 64 + 8 * shipPower + 4 * pressure);
    } else if (!isBossPresent()) {
        // The clock keeps running during the fight, so the pause needs a count of its own.
        endingTime++;
    }
    clock++;
}

bool isStageOver(void) { return endingTime >= ENDING_FRAMES; }
