/*
 * Builds the sprite list straight in sprite RAM and paces the program by the vertical blank.
 * drawSprite and the header's drawTile append at nextSprite, then waitForFrame closes the list and
 * rewinds it. startVideo has to come first, since it sets both ends of the list.
 */
#include "video.h"

enum { TILE_SIZE = PIXELS(16), SPRITE_PENS = 16, SPRITE_PALETTES = 64, UPSIDE_DOWN_SHIFT = PIXELS(15) };

_Static_assert((int)PALETTE_COUNT <= SPRITE_PALETTES, "every palette is loaded for the sprites");

unsigned frameCount;
SpriteEntry* nextSprite;
static SpriteEntry* previousEnd;

void loadPalette(Register* colours, int palette, int pens) {
    for (int pen = 0; pen < pens; pen++) colours[pen] = PALETTES[palette][pen];
}

void startVideo(void) {
    for (int palette = 0; palette < PALETTE_COUNT; palette++) {
        loadPalette(SPRITE_COLOURS + palette * SPRITE_PENS, palette, SPRITE_PENS);
    }
    nextSprite = previousEnd = SPRITE_RAM;
    CONTROL = CONTROL_ENABLE_INTERRUPT;
}

void waitForFrame(void) {
    // Blanks what a longer list left behind: after ten sprites and then seven, entries 7 to 9 are
    // cleared.
    for (SpriteEntry* entry = nextSprite; entry < previousEnd; entry++) entry->attributes = 0;
    previousEnd = nextSprite;
    nextSprite = SPRITE_RAM;

    // The picture is taken at the end of the vertical blank, so nothing may change until that is over.
    __asm__ volatile("stop #0x2000" ::: "memory");
    while (IN_VERTICAL_BLANK) continue;
    frameCount++;
}

void drawSprite(const Picture* picture, int frame, Vector centre, unsigned look) {
    const int columns = picture->columns, rows = picture->rows;
    Vector step = {TILE_SIZE, TILE_SIZE};
    // From the centre of the first tile to that of the picture: three columns give 16 pixels, so
    // the tiles lie at -16, 0 and 16. A flip negates this and the step, which reverses the order
    // of the tiles.
    Vector corner = {(columns - 1) * (TILE_SIZE / 2), (rows - 1) * (TILE_SIZE / 2)};
    if (look & MIRRORED) {
        step.x = -step.x;
        corner.x = -corner.x;
    }
    if (look & UPSIDE_DOWN) {
        step.y = -step.y;
        corner.y = -corner.y;
        centre.y -= UPSIDE_DOWN_SHIFT;  // The video circuit displaces such sprites.
    }

    int tile = picture->firstTile + product(frame, product(columns, rows));
    Vector place = {.y = centre.y - corner.y};
    for (int row = 0; row < rows; row++, place.y += step.y) {
        place.x = centre.x - corner.x;
        for (int column = 0; column < columns; column++, place.x += step.x) drawTile(tile++, place, look);
    }
}
