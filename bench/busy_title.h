// A made-up title that keeps every part of the main board as busy as a game ever would.
//
// The main processor runs mixed instructions all frame, except for the tenth of it in which the signal processor holds
// it. The sound processor never rests and takes timer interrupts, and nine FM channels sound. Three layers are full of
// random tiles with half their pixels transparent, under 512 sprites.
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/board/title_driver_halvex.h"
#include "tests/support/rom_set.h"

namespace busy {

// The program counts in these what it has done.
constexpr uint32_t FRAME_COUNT = 0x030010;
constexpr uint32_t TIMER_INTERRUPT_COUNT = 0x07A000;

// What the signal processor's routine takes: a tenth of a frame, and the little by which it lags when it is started.
constexpr int32_t SIGNAL_CYCLES = 25'750;

struct FmWrite {
    uint8_t address;
    uint8_t value;
};

// Sets nine notes sounding and starts timer 1.
std::vector<FmWrite> fmWrites();

HalvexRoms roms();

// Makes a board with the title current, and runs it until everything is going. Null if the set-up fails.
titleDriver_halvex* start();

}  // namespace busy
