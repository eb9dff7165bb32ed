/*
 * Writes the text layer cell by cell: messages, scores and gauges all go through put(), which
 * stores a tile with its ink. startHud() must come first, since it loads the inks and blanks the
 * map. drawHud() then redraws the scores and stocks on each call, while messages and the boss
 * gauge stay until they are overwritten or their line is cleared.
 */
#include "hud.h"

#include "video.h"

enum { COLUMNS = 30, ROWS = 40, TEXT_PENS = 8, CELL_WIDTH = 8 };
enum { TOP_MARGIN = 3 };  // In pixels. It shows a strip of row -1.

// The top right corner is left free for the host's pause button.
enum { LABEL_ROW = 0, SCORE_ROW = 1, BOSS_ROW = 3, STOCK_ROW = 38 };
enum {
    SCORE_COLUMN = 1,
    HIGH_SCORE_COLUMN = 11,
    BOSS_COLUMN = 5,
    SHIPS_COLUMN = 1,
    POWER_COLUMN = 13,
    BOMBS_COLUMN = 24
};
enum { BOSS_CELLS = 20, STOCK_CELLS = 5 };

void addDecimal(Decimal* sum, Decimal amount);

static void put(int column, int row, unsigned cell) {
    // Addresses run up the screen within a column: row 39 of column 0 is address 0, and row -1 is
    // address 40. The address must be set before the data is written.
    TEXT_PORTS->address = column * MAP_ROW_LENGTH + ROWS - 1 - row;
    *TEXT_DATA = cell;
}

static int tileOf(char character) {
    if (character >= 'A') return TEXT_LETTERS.firstTile + character - 'A';
    return character >= '0' ? TEXT_DIGITS.firstTile + character - '0' : TEXT_BLANK.firstTile;
}

static void print(int column, int row, Ink ink, const char* text) {
    while (*text) put(column++, row, ink | tileOf(*text++));
}

void printLine(int row, Ink ink, const char* text) {
    int length = 0;
    while (text[length]) length++;
    print((COLUMNS - length) / 2, row, ink, text);
}

void clearLine(int row) {
    for (int column = 0; column < COLUMNS; column++) put(column, row, TEXT_BLANK.firstTile);
}

static void loadInk(Ink ink, int palette) { loadPalette(TEXT_COLOURS + (ink >> 11) * TEXT_PENS, palette, TEXT_PENS); }

void startHud(void) {
    loadInk(INK_WHITE, PALETTE_WHITE);
    loadInk(INK_CYAN, PALETTE_CYAN);
    loadInk(INK_RED, PALETTE_RED);
    loadInk(INK_AMBER, PALETTE_AMBER);
    for (int row = -1; row < ROWS; row++) clearLine(row);
    print(SCORE_COLUMN + 3, LABEL_ROW, INK_CYAN, "SCORE");
    print(HIGH_SCORE_COLUMN + 4, LABEL_ROW, INK_CYAN, "BEST");
    put(POWER_COLUMN - 1, STOCK_ROW, INK_CYAN | tileOf('P'));
}

static void formatScore(uint16_t cells[SCORE_CELLS], Decimal tens, Ink ink) {
    // Scores are in tens, so the shift adds the final 0: 0x150 becomes 0x1500 and shows as 1500.
    // The topmost digit is shifted out.
    Decimal digits = tens << 4;
    for (int cell = SCORE_CELLS - 1; cell >= 0; cell--, digits >>= 4) {
        // Once the digits still to come are all 0, cells turn blank, but the last two are kept, so
        // a score of 0 shows as 00.
        const bool isLeadingZero = digits == 0 && cell < SCORE_CELLS - 2;
        cells[cell] = ink | (isLeadingZero ? TEXT_BLANK.firstTile : TEXT_DIGITS.firstTile + (int)(digits & 15));
    }
}

static void drawScores(void) {
    if (score > highScore) {
        highScore = score;
        formatScore(highScoreCells, highScore, INK_AMBER);
    }
    uint16_t cells[SCORE_CELLS];
    formatScore(cells, score, INK_WHITE);
    for (int cell = 0; cell < SCORE_CELLS; cell++) {
        put(SCORE_COLUMN + cell, SCORE_ROW, cells[cell]);
        put(HIGH_SCORE_COLUMN + cell, SCORE_ROW, highScoreCells[cell]);
    }
}

static void drawGauge(int column, int row, Ink ink, int cells, int pixels) {
    while (cells--) {
        // Each cell takes up to 8 pixels and leaves the rest to the next: 20 pixels over five
        // cells give 8, 8, 4, 0 and 0.
        const int filled = lesser(pixels, CELL_WIDTH);
        put(column++, row, ink | (TEXT_GAUGE.firstTile + filled));
        pixels -= filled;
    }
}

void drawHud(int spareShips) {
    // The scroll registers are not part of a saved state, so they are written in every frame.
    TEXT_PORTS->scrollX = SCROLL_X_ORIGIN + TOP_MARGIN;
    TEXT_PORTS->scrollY = SCROLL_Y_ORIGIN;

    drawScores();
    drawGauge(POWER_COLUMN, STOCK_ROW, shipPower < FULL_POWER ? INK_CYAN : INK_AMBER, FULL_POWER / CELL_WIDTH,
              shipPower);
    const int bombs = bombStock;
    for (int cell = 0; cell < STOCK_CELLS; cell++) {
        put(SHIPS_COLUMN + cell, STOCK_ROW, INK_WHITE | (cell < spareShips ? TEXT_SHIP_ICON : TEXT_BLANK).firstTile);
        put(BOMBS_COLUMN + STOCK_CELLS - 1 - cell, STOCK_ROW,
            INK_AMBER | (cell < bombs ? TEXT_BOMB_ICON : TEXT_BLANK).firstTile);
    }
}

void drawBossGauge(int armour, int fullArmour) {
    // The full bar is 160 pixels, so an armour of 30 out of 120 gives 40 pixels, or five full
    // cells. fullArmour must not be 0.
    drawGauge(BOSS_COLUMN, BOSS_ROW, INK_RED, BOSS_CELLS,
              quotient(product(armour, BOSS_CELLS * CELL_WIDTH), fullArmour));
}

void clearBossGauge(void) { clearLine(BOSS_ROW); }

// A plain + would carry at 16, so that 0x5 and 0x5 made 0xA instead of 0x10.
void addScore(Decimal tens) { addDecimal(&score, tens); }
