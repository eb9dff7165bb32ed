// What the title shares with the host: variables at fixed addresses, and routines whose passing the host notices.
// The host sees one report in a frame, so two must never fall into the same one.

#pragma once

#include <stdbool.h>
#include <stdint.h>

// Eight decimal digits, one to a nibble, so that 0x150 is a hundred and fifty.
typedef uint32_t Decimal;

enum {
    SHIP_HIT = 1 << 6,
    FULL_POWER = 40,
    SCORE_CELLS = 8,
};

// The host steers by writing these between frames. X counts from the left edge and Y from the bottom.
extern volatile uint16_t shipX, shipY;
extern volatile uint16_t shipPower, bombStock;
extern volatile uint8_t shipFlags;

// Scores count in tens: a 0 is shown behind them.
extern Decimal score, highScore;
extern uint16_t highScoreCells[SCORE_CELLS];

void reportPlayStart(void);
void reportContinuePoint(void);
void reportStageClear(void);
void reportGameOver(void);
// Hands the ship to the player. It must come at least two frames after any other report.
void reportInPlay(void);
// Whether SHIP_HIT is set and the host lets it count. If so, this has reported the lost ship.
bool testShipLost(void);
