// The frame clock and the sprites. Everything that shows is drawn anew in each frame, back to front.

#pragma once

#include "board.h"
#include "geometry.h"

// The tiles of each frame follow one another row by row.
typedef struct {
    int16_t firstTile, columns, rows, frames;
} Picture;

// Made from the art files by the build: a Picture for each drawing, and the palettes.
#include "art.h"

// A sprite's look is a palette, a depth and any flips.
enum {
    UPSIDE_DOWN = 1 << 8,
    MIRRORED = 1 << 9,
    BEHIND_FOREGROUND = 1 << 10,
    IN_FRONT = 2 << 10,
};

extern unsigned frameCount;
extern SpriteEntry* nextSprite;

void startVideo(void);
void loadPalette(Register* colours, int palette, int pens);

// Ends the sprite list, and returns at the top of the next frame with an empty one.
void waitForFrame(void);

// The frame that a looping picture shows now. The picture's frames and the pace must both be powers of two.
static inline int loopFrame(const Picture* picture, unsigned pace) { return frameCount / pace & (picture->frames - 1); }

void drawSprite(const Picture* picture, int frame, Vector centre, unsigned look);

// The quick way for a picture of one tile, the right way up. Sprite RAM counts in 128ths of a pixel, from a corner
// outside the screen, with its axes turned like the monitor.
static inline void drawTile(int tile, Vector centre, unsigned look) {
    SpriteEntry* entry = nextSprite++;
    entry->tile = tile;
    entry->attributes = look;
    entry->x = (PIXELS(344) - 1 - centre.y) * 2;
    entry->y = (centre.x + PIXELS(8)) * 2;
}
