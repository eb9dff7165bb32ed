// What the video circuits of every board have: memories, registers, and the decoded forms of graphics ROM and palette
// RAM. A board leaves empty what it lacks. Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "emulator/video/gfx_chr_class.h"
#include "emulator/video/gfx_palette_class.h"

// The RAMs hold big-endian words, as the main processor sees them.
struct VideoMemory {
    std::vector<uint8_t> rom;
    std::array<std::vector<uint8_t>, 4> tileRam;
    std::vector<uint8_t> spriteRam, spriteSizeRam;
    // What the renderer reads, so that the program can build the next sprite list meanwhile.
    std::vector<uint8_t> displaySpriteRam, displaySpriteSizeRam;
    std::vector<uint8_t> bgPaletteRam, spritePaletteRam;
};

struct VideoRegisters {
    std::array<uint16_t, 4> scrollX{}, scrollY{};
    uint32_t spriteRamOffset = 0;  // In words.
    uint32_t tileRamOffset = 0;    // Bits 12 to 15 choose the tile RAM, the rest an entry of four bytes.
    uint16_t tileOffsetX = 0, tileOffsetY = 0;
    uint16_t bcuFlip = 0, fcuFlip = 0;
};

struct Position {
    int32_t x = 0;
    int32_t y = 0;
};

// Colours are numbered through both palettes. On a board that has a sprite palette, its entries start here.
constexpr uint16_t SPRITE_PALETTE_START = 0x400;
constexpr uint16_t COLOUR_NUMBERS = 0x800;

struct VideoHardware {
    // The pixel of a layer's map that shows in the picture's top left corner, before it wraps.
    Position layerOrigin(size_t layer, uint16_t scrollX, uint16_t scrollY) const {
        return {scrollX - registers.tileOffsetX - layerOffsets[layer].x,
                scrollY - registers.tileOffsetY - layerOffsets[layer].y};
    }

    VideoMemory memory;
    VideoRegisters registers;
    std::array<Position, 4> layerOffsets;  // Fixed by the board's wiring.
    std::array<gfxChrClass, 4> characters;
    gfxPaletteClass bgPalette, spritePalette;
};
