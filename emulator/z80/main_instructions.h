// The sound processor's unprefixed instructions, which the DD and FD prefixes share. Private to this folder.
#pragma once

#include <cstdint>
#include <utility>

#include "emulator/z80/arithmetic.h"

namespace z80 {

template <Place to, Place from, Pair hl>
void load() {
    // Beside an indexed operand in memory, H and L are still the plain registers.
    constexpr Pair SOURCE_HL = to == AT_HL ? HL : hl;
    constexpr Pair TARGET_HL = from == AT_HL ? HL : hl;
    const uint8_t value = operand<from, SOURCE_HL>().read();
    operand<to, TARGET_HL>().write(value);
    cost(OperandCycles{4, 7, 19}.of(from == AT_HL ? from : to, hl));
}

template <Place place, Pair hl>
void loadImmediate() {
    const auto target = operand<place, hl>();
    target.write(fetchByte());
    cost(OperandCycles{7, 10, 19}.of(place, hl));
}

template <Pair pair>
void loadAThrough() {
    RegisterA::write(Z80_Read1(reg.*pair));
    cost(7);
}

template <Pair pair>
void storeAThrough() {
    Z80_Write1(reg.*pair, RegisterA::read());
    cost(7);
}

inline void loadA() {
    RegisterA::write(Z80_Read1(fetchWord()));
    cost(13);
}

inline void storeA() {
    Z80_Write1(fetchWord(), RegisterA::read());
    cost(13);
}

template <Pair pair>
void loadPairImmediate() {
    reg.*pair = fetchWord();
    cost(withPrefix(pair, 10));
}

template <Pair pair>
void loadPair() {
    reg.*pair = Z80_Read2(fetchWord());
    cost(pair == HL ? 16 : 20);
}

template <Pair pair>
void storePair() {
    Z80_Write2(fetchWord(), reg.*pair);
    cost(pair == HL ? 16 : 20);
}

template <Pair hl>
void loadStackPointer() {
    reg.sp = reg.*hl;
    cost(withPrefix(hl, 6));
}

template <Pair pair>
void pushPair() {
    push(reg.*pair);
    cost(withPrefix(pair, 11));
}

template <Pair pair>
void popPair() {
    reg.*pair = pop();
    cost(withPrefix(pair, 10));
}

inline void exchangeAf() {
    std::swap(reg.af, reg.altAf);
    cost(4);
}

inline void exchangeSets() {
    std::swap(reg.bc, reg.altBc);
    std::swap(reg.de, reg.altDe);
    std::swap(reg.hl, reg.altHl);
    cost(4);
}

inline void exchangeDeHl() {
    std::swap(reg.de, reg.hl);
    cost(4);
}

template <Pair hl>
void exchangeStackTop() {
    Z80_Write2(reg.sp, std::exchange(reg.*hl, Z80_Read2(reg.sp)));
    cost(withPrefix(hl, 19));
}

template <Operation operation, Place place, Pair hl>
void accumulateOperand() {
    accumulate<operation>(operand<place, hl>().read());
    cost(OperandCycles{4, 7, 19}.of(place, hl));
}

template <Operation operation>
void accumulateImmediate() {
    accumulate<operation>(fetchByte());
    cost(7);
}

template <Direction direction, Place place, Pair hl>
void stepOperand() {
    const auto target = operand<place, hl>();
    target.write(stepByOne<direction>(target.read()));
    cost(OperandCycles{4, 11, 23}.of(place, hl));
}

template <Direction direction, Pair pair>
void stepPair() {
    reg.*pair += direction;
    cost(withPrefix(pair, 6));
}

template <Pair hl, Pair pair>
void addPair() {
    const uint8_t kept = flags(RESULT_FLAGS);
    reg.*hl = sum<UP>(reg.*hl, reg.*pair);
    setFlags(kept | flags(HALF_CARRY | CARRY));
    cost(withPrefix(hl, 11));
}

template <Shift shift>
void rotateA() {
    constexpr uint8_t KEPT = RESULT_FLAGS | flagIf(shift == RLC || shift == RRC, SPARE_FLAGS);
    const uint8_t a = RegisterA::read();
    RegisterA::write(shifted<shift>(a));
    setFlags(flags(KEPT) | bitShiftedOut<shift>(a));
    cost(4);
}

// Not a stock Z80's correction table: the high digit is judged after the low one has been corrected.
inline void decimalAdjust() {
    const Direction direction = flags(SUBTRACTED) ? DOWN : UP;
    uint8_t a = RegisterA::read();
    const bool correctLow = (a & 0x0F) > 9 || flags(HALF_CARRY);
    if (correctLow) a += direction * 0x06;
    const bool correctHigh = a > 0x9F || flags(CARRY);
    if (correctHigh) a += direction * 0x60;
    RegisterA::write(logicResult(a, flags(SUBTRACTED) | flagIf(correctLow, HALF_CARRY) | flagIf(correctHigh, CARRY)));
    cost(4);
}

inline void complementA() {
    RegisterA::write(~RegisterA::read());
    setFlags(RegisterF::read() | HALF_CARRY | SUBTRACTED);
    cost(4);
}

inline void setCarry() {
    setFlags(flags(RESULT_FLAGS) | CARRY);
    cost(4);
}

inline void complementCarry() {
    setFlags(flags(RESULT_FLAGS) | (flags(CARRY) ? HALF_CARRY : CARRY));
    cost(4);
}

template <Condition condition>
void jump() {
    const uint16_t target = fetchWord();
    if (holds<condition>()) reg.pc = target;
    cost(10);
}

template <Pair hl>
void jumpThrough() {
    reg.pc = reg.*hl;
    cost(withPrefix(hl, 4));
}

inline void jumpRelativeIf(bool taken, int cyclesIfTaken, int cyclesIfNot) {
    const int8_t displacement = fetchDisplacement();
    if (taken) reg.pc += displacement;
    cost(taken ? cyclesIfTaken : cyclesIfNot);
}

template <Condition condition>
void jumpRelative() {
    jumpRelativeIf(holds<condition>(), 12, 7);
}

inline void countDownAndJump() { jumpRelativeIf(countDownB(), 13, 8); }

template <Condition condition>
void call() {
    const uint16_t target = fetchWord();
    if (!holds<condition>()) return cost(10);
    callRoutine(target);
    cost(17);
}

template <Condition condition>
void returnFromCall() {
    if (!holds<condition>()) return cost(5);
    reg.pc = pop();
    cost(condition == ALWAYS ? 10 : 11);
}

template <uint16_t address>
void restart() {
    callRoutine(address);
    cost(11);
}

// Port numbers are one byte: neither A here, nor B behind ED, reaches the high half of the bus.
inline void input() {
    RegisterA::write(Z80_In(fetchByte()));
    cost(11);
}

inline void output() {
    Z80_Out(fetchByte(), RegisterA::read());
    cost(11);
}

template <int cycles>
void noOperation() {
    cost(cycles);
}

// PC stays on the opcode until an interrupt moves it on.
inline void halt() {
    reg.halted = true;
    --reg.pc;
    cost(4);
}

inline void disableInterrupts() {
    reg.iff1 = reg.iff2 = 0;
    cost(4);
}

inline void enableInterrupts() {
    // The data byte of a refused request is not kept. This is the one that the board always sends.
    constexpr int WAITING_REQUEST_DATA = 0x38;

    reg.iff2 = 1;
    if (!reg.iff1) {
        reg.iff1 = 1;
        if (reg.interruptPending) {
            // The next instruction still comes before the interrupt, so that EI; RET returns first. It is free.
            dispatch<MAIN_TABLE>();
            Z80_Interrupt(WAITING_REQUEST_DATA);
        }
    }
    cost(4);
}

// An index prefix before an opcode that has no use for it: the next step executes that opcode on its own.
inline void dropPrefix() {
    --reg.pc;
    cost(4);
}

}  // namespace z80
