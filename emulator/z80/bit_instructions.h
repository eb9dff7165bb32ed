// The sound processor's shifts and single-bit instructions, behind CB, DD CB and FD CB. Private to this folder.
#pragma once

#include <cstdint>

#include "emulator/z80/arithmetic.h"

namespace z80 {

// Behind DD CB and FD CB the displacement comes first and the operation last. Neither counts in R.
template <TableId table>
void dispatchIndexedBits() {
    TABLES[table][peekByte(reg.pc + 1)]();
    reg.pc += 2;
}

// Leaves PC on the displacement, which every indexed form has even if it makes no use of it.
template <Place place, Pair hl>
auto bitOperand() {
    if constexpr (place == AT_HL && hl != HL) {
        return indexed<hl>(peekByte(reg.pc));
    } else {
        return operand<place, hl>();
    }
}

template <Shift shift, Place place, Pair hl>
void shiftOperand() {
    const auto target = bitOperand<place, hl>();
    const uint8_t value = target.read();
    target.write(logicResult(shifted<shift>(value), bitShiftedOut<shift>(value)));
    cost(OperandCycles{8, 15, 23}.of(place, hl));
}

// Unlike a stock Z80, this processor always clears P/V here.
template <int bit, Place place, Pair hl>
void testBit() {
    const uint8_t value = bitOperand<place, hl>().read();
    setFlags(Z80_SZTable[value & 1 << bit] | HALF_CARRY | flags(CARRY));
    cost(OperandCycles{8, 12, 20, 13}.of(place, hl));
}

template <int bit, bool set, Place place, Pair hl>
void changeBit() {
    const auto target = bitOperand<place, hl>();
    target.write((target.read() & ~(1 << bit)) | int{set} << bit);
    cost(OperandCycles{8, 15, 23, 13}.of(place, hl));
}

}  // namespace z80
