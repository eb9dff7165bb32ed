// The operands that the fields of a Z80 opcode name. Private to this folder.
//
// Wherever a template takes `hl`, that is the pair standing in for HL: IX behind a DD prefix and IY behind FD.
#pragma once

#include <array>
#include <cstdint>

#include "emulator/z80/machine.h"

namespace z80 {

using Pair = uint16_t Z80Registers::*;
constexpr Pair AF = &Z80Registers::af;
constexpr Pair BC = &Z80Registers::bc;
constexpr Pair DE = &Z80Registers::de;
constexpr Pair HL = &Z80Registers::hl;
constexpr Pair SP = &Z80Registers::sp;
constexpr Pair IX = &Z80Registers::ix;
constexpr Pair IY = &Z80Registers::iy;

// The pairs of a two-bit field. The last is SP, except in PUSH and POP.
constexpr Pair pairOf(int field, Pair hl = HL, Pair last = SP) { return std::array{BC, DE, hl, last}[field]; }

// The operands of a three-bit field.
enum Place { B, C, D, E, H, L, AT_HL, A };

constexpr bool involvesHl(Place place) { return place == H || place == L || place == AT_HL; }

template <Pair pair, int shift>
struct Half {
    static uint8_t read() { return reg.*pair >> shift; }
    static void write(uint8_t value) { reg.*pair = (reg.*pair & ~(0xFF << shift)) | value << shift; }
};
template <Pair pair>
using HighHalf = Half<pair, 8>;
template <Pair pair>
using LowHalf = Half<pair, 0>;

using RegisterA = HighHalf<AF>;
using RegisterF = LowHalf<AF>;
using RegisterB = HighHalf<BC>;
using RegisterC = LowHalf<BC>;

struct MemoryByte {
    uint16_t address;

    uint8_t read() const { return Z80_Read1(address); }
    void write(uint8_t value) const { Z80_Write1(address, value); }
};

template <Pair index>
MemoryByte indexed(int8_t displacement) {
    return {static_cast<uint16_t>(reg.*index + displacement)};
}

// An operand in memory behind an index register fetches its displacement here.
template <Place place, Pair hl = HL>
auto operand() {
    if constexpr (place == A) {
        return RegisterA{};
    } else if constexpr (place != AT_HL) {
        return Half<pairOf(place / 2, hl), (place % 2 == 0 ? 8 : 0)>{};
    } else if constexpr (hl == HL) {
        return MemoryByte{reg.hl};
    } else {
        return indexed<hl>(fetchDisplacement());
    }
}

// What an instruction with a byte operand costs, by where the operand lies.
struct OperandCycles {
    int inRegister;
    int atHl;
    int atIndex;
    int inIndexHalf = 9;  // This processor does not charge a stock Z80's 8 and 11.

    constexpr int of(Place place, Pair hl) const {
        if (hl == HL) return place == AT_HL ? atHl : inRegister;
        return place == AT_HL ? atIndex : inIndexHalf;
    }
};

// An instruction on a whole index register costs what it does on HL, and its prefix.
constexpr int withPrefix(Pair pair, int cycles) { return pair == IX || pair == IY ? cycles + 4 : cycles; }

}  // namespace z80
