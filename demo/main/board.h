// The board's devices as the main processor sees them.

#pragma once

#include <stdint.h>

typedef volatile uint16_t Register;

typedef struct {
    Register tile, attributes, x, y;
} SpriteEntry;

typedef struct {
    Register scrollX, scrollY, address;
} LayerPorts;

// The sound processor's RAM appears on the low bytes of words (sound/driver.s).
typedef struct {
    Register switches;
    Register requests[];
} SoundRam;

#define SPRITE_RAM ((SpriteEntry*)0x040000)
#define SPRITE_COLOURS ((Register*)0x050000)
#define BACKGROUND_COLOURS ((Register*)0x050800)
#define FOREGROUND_COLOURS ((Register*)0x050A00)
#define TEXT_COLOURS ((Register*)0x050C00)
#define TEXT_PORTS ((LayerPorts*)0x070000)
#define BACKGROUND_PORTS ((LayerPorts*)0x072000)
#define FOREGROUND_PORTS ((LayerPorts*)0x074000)
#define PLAYER_KEYS (*(Register*)0x078004)
#define IN_VERTICAL_BLANK (*(Register*)0x078008)
#define CONTROL (*(Register*)0x07800C)
#define SOUND_RAM ((SoundRam*)0x07A000)
#define TEXT_DATA ((Register*)0x07E000)
#define BACKGROUND_DATA ((Register*)0x07E002)
#define FOREGROUND_DATA ((Register*)0x07E004)

enum { KEY_LEFT = 0x04, KEY_RIGHT = 0x08, KEY_SHOT = 0x10, KEY_BOMB = 0x20 };
enum { CONTROL_ENABLE_INTERRUPT = 5, CONTROL_RUN_SIGNAL_PROCESSOR = 13 };

// The monitor stands on its side, so a row of a tile map runs up the screen and the X scroll moves it vertically.
// These scroll values put the map's first tile into the bottom left corner.
enum { MAP_ROW_LENGTH = 64, SCROLL_X_ORIGIN = -55, SCROLL_Y_ORIGIN = -30 };
