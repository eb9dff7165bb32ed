// Cycle counts. An instruction family has one table of them, by size and addressing mode, which serves both its
// handlers and its rows of the opcode template. A count includes the opcode fetch and the extension words.
#pragma once

#include <array>

#include "emulator/cpu68000/forms.h"

namespace cpu68000 {

// Bytes and words always cost the same.
struct Cycles {
    constexpr Cycles(int anySize = 0) : word(anySize), longWord(anySize) {}
    constexpr Cycles(int byteOrWord, int longSize) : word(byteOrWord), longWord(longSize) {}

    constexpr int at(Size size) const { return size == Size::LONG ? longWord : word; }
    constexpr Cycles operator+(Cycles other) const { return {word + other.word, longWord + other.longWord}; }

    int word;
    int longWord;
};

class Timing {
public:
    constexpr explicit Timing(const std::array<Cycles, MODE_COUNT>& cycles) : byMode(cycles) {}

    // The same count in every mode.
    constexpr Timing(int anySize) : Timing(Cycles{anySize}) {}
    constexpr explicit Timing(Cycles cycles) { byMode.fill(cycles); }

    // The instruction's own time, which depends on where its operand is, plus the time to address that operand.
    static constexpr Timing plusAddressing(Cycles onRegister, Cycles onMemory);
    static constexpr Timing plusAddressing(Cycles anywhere) { return plusAddressing(anywhere, anywhere); }

    constexpr Cycles in(Mode mode) const { return byMode[static_cast<int>(mode)]; }
    constexpr int of(Size size, Mode mode = Mode::DATA_REGISTER) const { return in(mode).at(size); }
    constexpr int of(Mode mode) const { return of(Size::WORD, mode); }

    constexpr Timing quartered() const {
        Timing quarter = *this;
        for (Cycles& cycles : quarter.byMode) cycles = {cycles.word / 4, cycles.longWord / 4};
        return quarter;
    }

private:
    std::array<Cycles, MODE_COUNT> byMode;
};

// Computing an address and reading the operand there.
constexpr Timing ADDRESSING{{{
    {0, 0},    // Dn
    {0, 0},    // An
    {4, 8},    // (An)
    {4, 8},    // (An)+
    {6, 10},   // -(An)
    {8, 12},   // d16(An)
    {10, 14},  // d8(An,Xn)
    {8, 12},   // abs.W
    {12, 16},  // abs.L
    {8, 12},   // d16(PC)
    {10, 14},  // d8(PC,Xn)
    {4, 8},    // #imm
}}};

constexpr Timing Timing::plusAddressing(Cycles onRegister, Cycles onMemory) {
    Timing timing = ADDRESSING;
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        timing.byMode[mode] = timing.byMode[mode] + (Mode{mode} < Mode::INDIRECT ? onRegister : onMemory);
    }
    return timing;
}

// The timings that the arithmetic and the logical instructions share. The chip takes two cycles more for a long
// immediate INTO_REGISTER; this processor counts that operand as one in memory.
constexpr Timing INTO_REGISTER = Timing::plusAddressing({4, 8}, {4, 6});
constexpr Timing INTO_OPERAND = Timing::plusAddressing({4, 8}, {8, 12});
constexpr Timing IMMEDIATE_INTO_OPERAND = Timing::plusAddressing({8, 16}, {12, 20});

}  // namespace cpu68000
