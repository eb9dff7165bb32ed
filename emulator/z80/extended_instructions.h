// The sound processor's instructions behind the ED prefix. Private to this folder.
#pragma once

#include <cstdint>

#include "emulator/z80/arithmetic.h"

namespace z80 {

// IN r,(C) is not wired to the bus on this processor: it reads 0 and the board sees nothing.
template <Place place>
void inputThroughC() {
    operand<place>().write(logicResult(0, flags(CARRY)));
    cost(place == A ? 11 : 12);
}

template <Place place>
void outputThroughC() {
    Z80_Out(RegisterC::read(), operand<place>().read());
    cost(place == A ? 11 : 12);
}

template <Direction direction, Pair pair>
void sumPairWithCarry() {
    reg.hl = sum<direction>(reg.hl, reg.*pair, flags(CARRY));
    cost(15);
}

inline void negateA() {
    RegisterA::write(sum<DOWN, uint8_t>(0, RegisterA::read()));
    cost(8);
}

// Unlike a stock Z80's, this RETI leaves IFF1 alone.
inline void returnFromInterrupt() {
    reg.pc = pop();
    cost(14);
}

inline void returnFromNmi() {
    reg.iff1 = reg.iff2;
    returnFromInterrupt();
}

template <uint8_t mode>
void setInterruptMode() {
    reg.interruptMode = mode;
    cost(8);
}

// `special` is I or R.
template <auto special>
void loadSpecialFromA() {
    reg.*special = RegisterA::read();
    cost(9);
}

template <auto special>
void loadAFromSpecial() {
    const auto value = static_cast<uint8_t>(reg.*special);
    RegisterA::write(value);
    setFlags(Z80_SZTable[value] | flagIf(reg.iff2, PARITY_OVERFLOW) | flags(CARRY));
    cost(9);
}

// Rotates three digits, the low one of A and the two at HL, by one place.
template <Shift shift>
void rotateDigits() {
    const uint8_t a = RegisterA::read();
    const unsigned digits = (a & 0x0F) << 8 | Z80_Read1(reg.hl);
    const unsigned rotated = shift == RL ? digits << 4 | digits >> 8 : digits >> 4 | digits << 8;
    Z80_Write1(reg.hl, rotated);
    RegisterA::write(logicResult((a & 0xF0) | (rotated >> 8 & 0x0F), flags(CARRY)));
    cost(18);
}

// One pass of a block instruction over the byte at HL. It returns whether a repeating form has more to do.
using BlockPass = bool (*)(Direction);

inline bool copyByte(Direction direction) {
    Z80_Write1(reg.de, Z80_Read1(reg.hl));
    reg.de += direction;
    const bool more = --reg.bc != 0;
    setFlags(flags(SIGN | ZERO | CARRY) | flagIf(more, PARITY_OVERFLOW));
    return more;
}

inline bool compareByte(Direction) {
    const uint8_t carry = flags(CARRY);
    const bool differs = sum<DOWN>(RegisterA::read(), Z80_Read1(reg.hl)) != 0;
    const bool more = --reg.bc != 0;
    setFlags(flags(SIGN | ZERO | HALF_CARRY | SUBTRACTED) | flagIf(more, PARITY_OVERFLOW) | carry);
    return more && differs;
}

inline bool countPortByte() {
    const bool more = countDownB();
    setFlags(flags(SIGN | HALF_CARRY | PARITY_OVERFLOW | CARRY) | flagIf(!more, ZERO) | SUBTRACTED);
    return more;
}

inline bool inputByte(Direction) {
    Z80_Write1(reg.hl, Z80_In(RegisterC::read()));
    return countPortByte();
}

inline bool outputByte(Direction) {
    const bool more = countPortByte();
    Z80_Out(RegisterC::read(), Z80_Read1(reg.hl));
    return more;
}

// A repeating form goes back to its own prefix, so that interrupts can come between its passes.
template <BlockPass pass, Direction direction, bool repeats>
void block() {
    const bool again = pass(direction) && repeats;
    reg.hl += direction;
    if (again) reg.pc -= 2;
    cost(again ? 21 : 16);
}

}  // namespace z80
