// What tells one form of a 68000 instruction from another. These are the template arguments of the handlers.
#pragma once

#include <cstdint>

namespace cpu68000 {

// In the order of the usual two-bit size field.
enum class Size { BYTE, WORD, LONG };

// The addressing modes, numbered 0 to 11 in the order of their encodings.
enum class Mode {
    DATA_REGISTER,     // Dn
    ADDRESS_REGISTER,  // An
    INDIRECT,          // (An)
    POSTINCREMENT,     // (An)+
    PREDECREMENT,      // -(An)
    DISPLACED,         // d16(An)
    INDEXED,           // d8(An,Xn)
    ABSOLUTE_WORD,     // abs.W
    ABSOLUTE_LONG,     // abs.L
    PC_DISPLACED,      // d16(PC)
    PC_INDEXED,        // d8(PC,Xn)
    IMMEDIATE,         // #imm
};
constexpr int MODE_COUNT = 12;

// What an instruction makes of a source and a destination.
enum class Operation { ADD, ADDX, SUB, SUBX, ABCD, SBCD, AND, OR, EOR };

// These three are in the order of their opcode fields.
enum class BitOperation { BTST, BCHG, BCLR, BSET };
enum class Shift { ASR, ASL, LSR, LSL, ROXR, ROXL, ROR, ROL };
enum class Condition { T, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE };

// How an instruction computes the condition flags. It documents a row of the opcode template and nothing more.
enum class FlagClass : uint8_t {
    NONE,
    SPECIAL,
    LOGIC = 16,
    ADD,
    SUBTRACT,
    COMPARE,
    EXTENDED,
    DECIMAL,
    DIVIDE,
    BIT_TEST,
    SHIFT,
};

constexpr int bytesIn(Size size) { return 1 << static_cast<int>(size); }
constexpr int bitsIn(Size size) { return 8 * bytesIn(size); }

template <Size size>
constexpr uint32_t truncate(uint64_t value) {
    return static_cast<uint32_t>(value) & (0xFFFFFFFF >> (32 - bitsIn(size)));
}

template <Size size>
constexpr int32_t signExtend(uint32_t value) {
    constexpr int UNUSED_BITS = 32 - bitsIn(size);
    return static_cast<int32_t>(value << UNUSED_BITS) >> UNUSED_BITS;
}

template <Size size>
constexpr bool topBit(uint32_t value) {
    return (value >> (bitsIn(size) - 1)) & 1;
}

}  // namespace cpu68000
