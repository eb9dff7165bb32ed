// The places in the title program's work RAM that the host reads and writes, and the values that they may take.
#pragma once

#include <cstdint>

namespace title_memory {

// A word that holds one coordinate of the ship, and the edges of the field on that axis.
struct ShipAxis {
    uint32_t address;
    int32_t lowest;
    int32_t highest;
};

constexpr ShipAxis SHIP_X{0x30024, 1920, 28800};
// Larger is higher on the screen.
constexpr ShipAxis SHIP_Y{0x30026, 3840, 36608};

constexpr uint32_t SHIP_POWER = 0x3004A;
constexpr uint16_t FULL_POWER = 40;

constexpr uint32_t BOMB_STOCK = 0x3004C;

// Eight BCD digits, the most significant first. The score's last digit is not stored.
constexpr uint32_t SCORE = 0x31526;
constexpr uint32_t SCORE_BYTES = 4;

}  // namespace title_memory
