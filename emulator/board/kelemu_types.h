// The values that pass between the host and a board: title types, keys, execute statuses and ROM patches.
#pragma once

#include <cstdint>

constexpr int32_t TITLE_TYPE_BRIMLOR = 1;
constexpr int32_t TITLE_TYPE_HALVEX = 2;

// Bits of the key-input word. Bits 0 to 6 reach the player port, the three system keys the system port.
constexpr uint32_t KEY_LEFT = 0x00000004;
constexpr uint32_t KEY_RIGHT = 0x00000008;
constexpr uint32_t KEY_SHOT = 0x00000010;
constexpr uint32_t KEY_BOMB = 0x00000020;
constexpr uint32_t KEY_SYSTEM_1 = 0x00010000;
constexpr uint32_t KEY_SYSTEM_2 = 0x00040000;
constexpr uint32_t KEY_SYSTEM_3 = 0x00080000;

// What kelemu_getExecuteStatus is asked for.
constexpr int32_t EXEC_KIND_STATUS = 0;
constexpr int32_t EXEC_KIND_FLAGS = 1;

// The last event that the program passed in a frame.
constexpr uint32_t EXEC_STATUS_NONE = 0;
constexpr uint32_t EXEC_STATUS_GAME_OVER = 3;
constexpr uint32_t EXEC_STATUS_PLAY_START = 256;
constexpr uint32_t EXEC_STATUS_CONTINUE_POINT = 257;
constexpr uint32_t EXEC_STATUS_STAGE_CLEAR = 258;
constexpr uint32_t EXEC_STATUS_PLAYER_MISS = 259;

// Set in the flag word of a frame in which the ship was under the player's control.
constexpr uint32_t EXEC_FLAG_IN_PLAY = 0x1;

// Bytes to put into the main processor's memory. A list of them ends with an entry whose length is 0 or less.
struct ROMPATCHDATA {
    uint32_t address;
    int32_t length;
    const uint8_t* data;
};
