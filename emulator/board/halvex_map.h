// The main title's board and program by address: the memory map, the ports of the other two processors, and the places
// in the program that the driver watches or writes to.
#pragma once

#include <cstdint>

#include "emulator/board/address_range.h"

namespace halvex {

constexpr AddressRange PROGRAM_ROM{0x000000, 0x02FFFF};
constexpr AddressRange WORK_RAM{0x030000, 0x033FFF};
constexpr AddressRange SPRITE_RAM{0x040000, 0x040FFF};
constexpr AddressRange PALETTE_RAM{0x050000, 0x050DFF};
constexpr AddressRange SHARED_SOUND_RAM{0x07A000, 0x07AFFF};

// Each tile layer has a group of three registers, and a data port onto the word of its RAM that the third selects.
enum Layer : uint32_t { TEXT, BACKGROUND, FOREGROUND, LAYER_COUNT };
constexpr AddressRange LAYER_REGISTERS{0x070000, 0x075FFF};
constexpr uint32_t LAYER_REGISTER_STRIDE = 0x2000;
constexpr uint32_t SCROLL_X = 0;
constexpr uint32_t SCROLL_Y = 2;
constexpr uint32_t RAM_OFFSET = 4;
constexpr uint32_t TEXT_DATA = 0x07E000;
constexpr uint32_t BACKGROUND_DATA = 0x07E002;
constexpr uint32_t FOREGROUND_DATA = 0x07E004;

// Words. The last two also answer as a byte at the next address.
constexpr uint32_t PLAYER_PORT = 0x078004;
constexpr uint32_t VERTICAL_BLANK_PORT = 0x078008;
constexpr uint32_t CONTROL_PORT = 0x07800C;

enum Control : uint8_t {
    INTERRUPT_OFF = 4,
    INTERRUPT_ON = 5,
    BACKGROUND_BANK_0 = 8,
    BACKGROUND_BANK_1 = 9,
    FOREGROUND_TILE_BANK_0 = 10,
    FOREGROUND_TILE_BANK_1 = 11,
    START_SIGNAL_CPU = 13,
};

// The sound processor's ports.
constexpr uint16_t FM_ADDRESS_PORT = 0x00;  // Reads the status.
constexpr uint16_t FM_DATA_PORT = 0x01;
constexpr uint16_t SYSTEM_PORT = 0x10;

// The signal processor's ports.
constexpr uint16_t LINK_ADDRESS_PORT = 0;
constexpr uint16_t LINK_DATA_PORT = 1;
constexpr uint16_t LINK_CONTROL_PORT = 3;

constexpr uint32_t HOOK_GAME_OVER = 0x02070C;
constexpr uint32_t HOOK_PLAY_START = 0x021186;
constexpr uint32_t HOOK_CONTINUE_POINT = 0x023DD0;
constexpr uint32_t HOOK_PLAYER_MISS = 0x022162;
constexpr uint32_t HOOK_STAGE_CLEAR = 0x025D16;
constexpr uint32_t HOOK_UNREPORTED = 0x0265AC;
constexpr uint32_t HOOK_IN_PLAY = 0x023868;

constexpr uint32_t HIGH_SCORE_BCD = 0x031280;    // Twice over.
constexpr uint32_t HIGH_SCORE_CELLS = 0x03148E;  // Eight words for the text layer.

}  // namespace halvex
