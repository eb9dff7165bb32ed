// The sibling title's board and program by address.
#pragma once

#include <cstdint>

#include "emulator/board/address_range.h"

namespace brimlor {

constexpr AddressRange PROGRAM_ROM{0x000000, 0x03FFFF};
constexpr AddressRange SECOND_ROM{0x040000, 0x04FFFF};
constexpr AddressRange WORK_RAM{0x080000, 0x083FFF};

constexpr uint32_t FRAME_DONE = 0x0C0000;
constexpr uint32_t SPRITE_OFFSET = 0x0C0002;
constexpr uint32_t SPRITE_DATA = 0x0C0004;
constexpr uint32_t SPRITE_SIZE_DATA = 0x0C0006;
constexpr uint32_t BCU_FLIP = 0x100000;
constexpr uint32_t TILE_OFFSET = 0x100002;
constexpr uint32_t TILE_DATA = 0x100004;
constexpr AddressRange SCROLL_REGISTERS{0x100010, 0x10001F};  // X and Y of each layer.
constexpr uint32_t INTERRUPT_ENABLE = 0x140000;               // Also at the next word.
constexpr AddressRange BACKGROUND_PALETTE{0x144000, 0x1447FF};
constexpr AddressRange SPRITE_PALETTE{0x146000, 0x1467FF};
constexpr AddressRange SHARED_SOUND_RAM{0x180000, 0x180FFF};
constexpr uint32_t TILE_ORIGIN = 0x1C0000;
constexpr uint32_t FCU_FLIP = 0x1C0006;
constexpr uint32_t SOUND_RESET = 0x1D0000;

// The sound processor's ports.
constexpr uint16_t PLAYER_PORT = 0x00;
constexpr uint16_t SYSTEM_PORT = 0x20;
constexpr uint16_t OTHER_DIP_PORT = 0x40;
constexpr uint16_t FM_ADDRESS_PORT = 0x60;  // Reads the status.
constexpr uint16_t FM_DATA_PORT = 0x61;

constexpr uint32_t HOOK_GAME_OVER = 0x0003A8;
constexpr uint32_t HOOK_CONTINUE_WAIT = 0x000BD2;
constexpr uint32_t HOOK_FLAG_0 = 0x002878;
constexpr uint32_t HOOK_FLAG_1 = 0x005190;

constexpr uint32_t CONTINUE_WORDS = 0x081824;  // Two; the program sets one when play goes on.
constexpr uint32_t PROGRESS_WORD = 0x081D1C;
constexpr uint32_t HIGH_SCORE_BCD = 0x0819DE;    // Twice over.
constexpr uint32_t HIGH_SCORE_CELLS = 0x081C50;  // Eight map entries.

}  // namespace brimlor
