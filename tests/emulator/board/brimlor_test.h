// The sibling title's board under test.
#pragma once

#include "emulator/board/title_driver_brimlor.h"
#include "tests/emulator/board/board_test.h"

// To begin with, the main processor idles and the sound processor halts.
struct BrimlorRoms : RomSet {
    static constexpr uint32_t START = 0x600;

    BrimlorRoms() {
        main(0, m68k::longWord(0x084000) + m68k::longWord(START));
        main(m68k::LEVEL_4_VECTOR, m68k::longWord(m68k::INTERRUPT_ROUTINE));
        main(START, m68k::IDLE);
        sound({0x76});
    }

    void main(uint32_t address, const Words& words) {
        for (const uint16_t word : words) {
            put(14, address, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
            address += 2;
        }
    }
    void sound(const Bytes& bytes) { put(9, 0, bytes); }
};

using BrimlorTest = BoardTest<titleDriver_brimlor, BrimlorRoms>;
