// The sound processor's arithmetic and logic, and the flags that they leave. Private to this folder.
//
// Bits 3 and 5 of F are never computed: an operation clears them unless it is seen to keep them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "emulator/z80/operands.h"

namespace z80 {

constexpr uint8_t SIGN = 0x80;
constexpr uint8_t ZERO = 0x40;
constexpr uint8_t HALF_CARRY = 0x10;
constexpr uint8_t PARITY_OVERFLOW = 0x04;
constexpr uint8_t SUBTRACTED = 0x02;
constexpr uint8_t CARRY = 0x01;
constexpr uint8_t SPARE_FLAGS = 0x28;
constexpr uint8_t RESULT_FLAGS = SIGN | ZERO | PARITY_OVERFLOW;

constexpr uint8_t flagIf(bool condition, uint8_t flag) { return condition ? flag : 0; }

constexpr std::array<uint8_t, 256> makeFlagTable(uint8_t parityFlag) {
    std::array<uint8_t, 256> table{};
    for (unsigned value = 0; value < table.size(); ++value)
        table[value] = (value & SIGN) | flagIf(value == 0, ZERO) | flagIf(std::popcount(value) % 2 == 0, parityFlag);
    return table;
}

inline constexpr auto Z80_SZTable = makeFlagTable(0);
inline constexpr auto Z80_SZPTable = makeFlagTable(PARITY_OVERFLOW);

inline uint8_t flags(uint8_t mask) { return RegisterF::read() & mask; }
inline void setFlags(uint8_t value) { RegisterF::write(value); }

enum Condition { IF_NZ, IF_Z, IF_NC, IF_C, IF_PO, IF_PE, IF_P, IF_M, ALWAYS };

template <Condition condition>
bool holds() {
    if constexpr (condition == ALWAYS) {
        return true;
    } else {
        constexpr uint8_t TESTED = std::array{ZERO, CARRY, PARITY_OVERFLOW, SIGN}[condition / 2];
        return (flags(TESTED) != 0) == (condition % 2 != 0);
    }
}

enum Direction { UP = 1, DOWN = -1 };

// Adds or subtracts bytes or words, and sets every flag. A word takes its flags from its high byte, all but Z.
template <Direction direction, class Value>
Value sum(Value left, Value right, unsigned carry = 0) {
    constexpr int TO_HIGH_BYTE = 8 * (sizeof(Value) - 1);
    const unsigned wide = direction == UP ? left + right + carry : left - right - carry;
    const auto result = static_cast<Value>(wide);

    // Each bit is the carry or borrow into that position. The sign overflows when it passes on other than it got.
    const unsigned carries = (left ^ right ^ wide) >> TO_HIGH_BYTE;
    const uint8_t signAndZero =
        sizeof(Value) == 1 ? Z80_SZTable[result & 0xFF] : (result >> TO_HIGH_BYTE & SIGN) | flagIf(result == 0, ZERO);
    setFlags(signAndZero | (carries & HALF_CARRY) | flagIf((carries ^ carries >> 1) & SIGN, PARITY_OVERFLOW) |
             flagIf(direction == DOWN, SUBTRACTED) | (carries >> 8 & CARRY));
    return result;
}

template <Direction direction>
uint8_t stepByOne(uint8_t value) {
    const uint8_t carry = flags(CARRY);
    const uint8_t result = sum<direction, uint8_t>(value, 1);
    setFlags(flags(0xFF ^ CARRY) | carry);
    return result;
}

// Leaves the flags alone, and returns whether there is more to count.
inline bool countDownB() {
    RegisterB::write(RegisterB::read() - 1);
    return RegisterB::read() != 0;
}

inline uint8_t logicResult(uint8_t result, uint8_t otherFlags = 0) {
    setFlags(Z80_SZPTable[result] | otherFlags);
    return result;
}

enum Operation { ADD, ADC, SUB, SBC, AND, XOR, OR, CP };

template <Operation operation>
void accumulate(uint8_t value) {
    const uint8_t a = RegisterA::read();
    switch (operation) {
        case ADD: return RegisterA::write(sum<UP>(a, value));
        case ADC: return RegisterA::write(sum<UP>(a, value, flags(CARRY)));
        case SUB: return RegisterA::write(sum<DOWN>(a, value));
        case SBC: return RegisterA::write(sum<DOWN>(a, value, flags(CARRY)));
        case AND: return RegisterA::write(logicResult(a & value, HALF_CARRY));
        case XOR: return RegisterA::write(logicResult(a ^ value));
        case OR: return RegisterA::write(logicResult(a | value));
        case CP: sum<DOWN>(a, value);
    }
}

// Even ones go left and odd ones right.
enum Shift { RLC, RRC, RL, RR, SLA, SRA, SLL, SRL };

template <Shift shift>
uint8_t bitShiftedOut(uint8_t value) {
    return shift % 2 == 0 ? value >> 7 : value & 1;
}

template <Shift shift>
uint8_t bitShiftedIn(uint8_t value) {
    if (shift == RLC || shift == RRC) return bitShiftedOut<shift>(value);
    if (shift == RL || shift == RR) return flags(CARRY);
    if (shift == SRA) return value >> 7;
    return shift == SLL;
}

template <Shift shift>
uint8_t shifted(uint8_t value) {
    const uint8_t in = bitShiftedIn<shift>(value);
    return shift % 2 == 0 ? value << 1 | in : value >> 1 | in << 7;
}

}  // namespace z80
