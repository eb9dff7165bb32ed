// The course of a game, from the first ship through stages, laps and continues. It never ends: the host leaves it.

#include "bullets.h"
#include "effects.h"
#include "enemies.h"
#include "hud.h"
#include "scenery.h"
#include "ship.h"
#include "sound.h"
#include "stages.h"
#include "weapon.h"

enum { SHIPS_PER_GAME = 3, LAST_COUNTED_LAP = 9, GAME_OVER_ROW = 16 };
enum { STAGE_BONUS = 0x500 };

// The build saves the start state during the first wait. The rest of it gives the sound processor time to pass on the
// difficulty switches, which the host sets only later.
enum { BOOT_FRAMES = 30, WRECK_FRAMES = 50, GAME_OVER_FRAMES = 120, CONTINUE_FRAMES = 30, WARP_FRAMES = 110 };

static int spareShips;

static void runFrame(void) {
    waitForFrame();
    updateScenery();
    updateEnemies();
    updatePickups();
    updateBolts();
    updateEffects();
    updateShip();
    updateBullets();
    drawHud(spareShips);
}

static void runFrames(int count) {
    while (count--) runFrame();
}

static void handOverShip(void) {
    do runFrame();
    while (!hasShipArrived());
    setShipEngaged(true);
    reportInPlay();
}

static void resetPlayer(void) {
    spareShips = SHIPS_PER_GAME;
    score = 0;
    shipPower = 0;
}

static void nextShip(void) {
    spareShips--;
    launchShip();
}

// The host stops the board at the report, and runs it on only if the player pays for a continue.
static void endGameAndContinue(void) {
    printLine(GAME_OVER_ROW, INK_RED, "G A M E  O V E R");
    play(CUE_GAME_OVER_TUNE);
    runFrames(GAME_OVER_FRAMES);
    reportGameOver();

    runFrames(CONTINUE_FRAMES);
    clearLine(GAME_OVER_ROW);
    resetPlayer();
    playStageTune();
    reportContinuePoint();
}

static void replaceShip(void) {
    wreckShip();
    runFrames(WRECK_FRAMES);
    if (spareShips == 0) endGameAndContinue();
    nextShip();
    handOverShip();
}

static void playStage(void) {
    playStageTune();
    handOverShip();
    for (;;) {
        runFrame();
        advanceStage();
        if (testShipLost()) {
            replaceShip();
        } else if (isStageOver()) {
            return;
        }
    }
}

static void leaveStage(void) {
    reportStageClear();
    setShipEngaged(false);
    destroyEnemies();
    addScore(STAGE_BONUS);
    play(CUE_CLEAR_FANFARE);
    setWarp(true);
    runFrames(WARP_FRAMES);
    fadeOutScenery();
    runFrames(FADE_FRAMES);
    setWarp(false);
}

int main(void) {
    startVideo();
    startHud();
    for (int frame = 0; frame < BOOT_FRAMES; frame++) waitForFrame();

    int lap = 0, stage = 0;
    resetPlayer();
    placeShipAtStart();
    beginStage(lap, stage);
    nextShip();
    reportPlayStart();
    for (;;) {
        playStage();
        leaveStage();
        if (++stage == STAGE_COUNT) {
            stage = 0;
            lap = lesser(lap + 1, LAST_COUNTED_LAP);
        }
        beginStage(lap, stage);
    }
}
