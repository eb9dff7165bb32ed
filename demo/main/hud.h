// The text layer, 30 columns by 40 rows: the score, the stocks and messages.

#pragma once

#include "host.h"

// The host writes the high score in text palette 7.
typedef enum { INK_WHITE = 4 << 11, INK_CYAN = 5 << 11, INK_RED = 6 << 11, INK_AMBER = 7 << 11 } Ink;

enum { HEADLINE_ROW = 11, SUBTITLE_ROW = 13 };

void startHud(void);
void drawHud(int spareShips);

// Capitals, digits and spaces, centred.
void printLine(int row, Ink ink, const char* text);
void clearLine(int row);
void drawBossGauge(int armour, int fullArmour);
void clearBossGauge(void);

void addScore(Decimal tens);
