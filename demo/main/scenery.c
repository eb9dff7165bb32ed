/*
 * Scrolls two layers and a planet from one shared speed, and fades both layers by one light level.
 * showScenery() fills the maps and starts in the dark, and it has to come before the first
 * updateScenery(), which reads the current scenery. Each update moves speed, light and tremor a
 * step towards their goals and writes the registers. Warp, fade and shake only set variables that
 * the next update picks up.
 */
#include "scenery.h"

#include "ship.h"

enum { LAYER_PENS = 16, MAP_WIDTH = 32, MAP_MARGIN = 8 };
enum { CRUISE_SPEED = PIXELS(0.5), WARP_SPEED = PIXELS(5), ACCELERATION = 6, FOREGROUND_RATIO = 3 };
enum { DARK = -FADE_FRAMES, NORMAL_LIGHT = 0, FLASH_LIGHT = 12, TREMOR_FRAMES = 32 };

static const Scenery* current;
static uint16_t travelled;  // It wraps after a whole number of maps.
static int speed, light, lightGoal, tremor;
static bool isWarping;
static Vector planet;

// The picture repeats across the whole map, so scrolling never has to bring in new tiles. Its sides are
// powers of two.
static void fillMap(LayerPorts* ports, Register* data, const Picture* picture) {
    for (int across = 0; across < MAP_WIDTH; across++) {
        const int topTile = picture->firstTile + (across & (picture->columns - 1));
        int tile = topTile;
        for (int up = 0; up < MAP_ROW_LENGTH; up++) {
            // Tiles go in from the bottom of the picture to its top: with 4 by 4 tiles, the first
            // column runs 12, 8, 4, 0 and then starts again at 12.
            if (tile == topTile) tile += product(picture->rows, picture->columns);
            tile -= picture->columns;
            ports->address = across * MAP_ROW_LENGTH + up;
            *data = tile;
        }
    }
}

static void lightPalette(Register* colours, int palette) {
    enum { LEVEL_BITS = 5, FULL_LEVEL = 31 };
    for (int pen = 0; pen < LAYER_PENS; pen++) {
        unsigned colour = 0;
        for (int shift = 0; shift < 3 * LEVEL_BITS; shift += LEVEL_BITS) {
            const int level = PALETTES[palette][pen] >> shift & FULL_LEVEL;
            // Negative light scales a level down, and positive light moves it towards 31: a level
            // of 15 becomes 0 at -16 and 27 at 12.
            colour |= (level + product(light < 0 ? level : FULL_LEVEL - level, light) / FADE_FRAMES) << shift;
        }
        colours[pen] = colour;
    }
}

void showScenery(const Scenery* scenery) {
    current = scenery;
    fillMap(BACKGROUND_PORTS, BACKGROUND_DATA, scenery->background.picture);
    fillMap(FOREGROUND_PORTS, FOREGROUND_DATA, scenery->foreground.picture);
    planet = (Vector){PIXELS(50) + randomBelow(PIXELS(140)), PIXELS(-100)};
    light = DARK;
    lightGoal = NORMAL_LIGHT;
}

void fadeOutScenery(void) { lightGoal = DARK; }

void setWarp(bool on) { isWarping = on; }

void shakeScenery(void) {
    // The light returns by 1 a frame to whatever goal is set, so a flash during a fade-out still
    // ends in the dark.
    light = FLASH_LIGHT;
    tremor = TREMOR_FRAMES;
}

static void scroll(LayerPorts* ports, uint16_t forward, int sideways) {
    ports->scrollX = SCROLL_X_ORIGIN + forward / PIXELS(1);
    ports->scrollY = SCROLL_Y_ORIGIN + MAP_MARGIN + sideways;
}

void updateScenery(void) {
    if (light != lightGoal) {
        light = approach(light, lightGoal, 1);
        lightPalette(BACKGROUND_COLOURS, current->background.palette);
        lightPalette(FOREGROUND_COLOURS, current->foreground.palette);
    }
    speed = approach(speed, isWarping ? WARP_SPEED : CRUISE_SPEED, ACCELERATION);
    travelled += speed;

    // The nearer layer leans further as the ship moves aside. Lean and tremor together stay within the map's margin.
    tremor = approach(tremor, 0, 1);
    // The sign flips every two frames while the size shrinks: a tremor of 31 or 30 gives 3, 29 or
    // 28 gives -3, and below 8 nothing moves.
    const int jolt = (tremor & 2 ? tremor : -tremor) / 8;
    const int lean = quotient(shipPlace.x - SCREEN_WIDTH / 2, PIXELS(28));
    scroll(BACKGROUND_PORTS, travelled, jolt + lean / 2);
    scroll(FOREGROUND_PORTS, travelled * FOREGROUND_RATIO, jolt + lean);

    if (current->planet.picture && planet.y < SCREEN_HEIGHT + PIXELS(32)) {
        // The planet moves a quarter faster than the background but well below the foreground's
        // triple speed, which sets its depth between them.
        planet.y += speed + speed / 4;
        drawSprite(current->planet.picture, 0, planet, current->planet.palette | BEHIND_FOREGROUND);
    }
}
