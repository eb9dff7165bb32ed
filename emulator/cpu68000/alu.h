// The results and condition flags that several instruction families share. Only the processor's own source files
// include this.
#pragma once

#include "emulator/cpu68000/operands.h"

// Sets the flags of a move or a logical operation, and passes the value on.
template <emu68000::Size size>
inline uint32_t emu68000::logicResult(uint32_t value) {
    resLatch = cpu68000::truncate<size>(value);
    flagN = cpu68000::topBit<size>(resLatch);
    flagZ = resLatch == 0;
    flagV = flagC = false;
    return resLatch;
}

// Latches the operands and their sum, and sets N, V and C. Z and X differ from one instruction to another.
template <emu68000::Size size>
inline void emu68000::latchSum(uint32_t source, uint32_t destination, bool carry) {
    srcLatch = cpu68000::truncate<size>(source);
    dstLatch = cpu68000::truncate<size>(destination);
    const uint64_t sum = uint64_t{dstLatch} + srcLatch + carry;
    resLatch = cpu68000::truncate<size>(sum);
    flagN = cpu68000::topBit<size>(resLatch);
    flagV = cpu68000::topBit<size>((srcLatch ^ resLatch) & (dstLatch ^ resLatch));
    flagC = (sum >> bitsIn(size)) & 1;
}

template <emu68000::Size size>
inline void emu68000::latchDifference(uint32_t source, uint32_t destination, bool borrow) {
    srcLatch = cpu68000::truncate<size>(source);
    dstLatch = cpu68000::truncate<size>(destination);
    const uint64_t difference = uint64_t{dstLatch} - srcLatch - borrow;
    resLatch = cpu68000::truncate<size>(difference);
    flagN = cpu68000::topBit<size>(resLatch);
    flagV = cpu68000::topBit<size>((srcLatch ^ dstLatch) & (dstLatch ^ resLatch));
    flagC = (difference >> bitsIn(size)) & 1;
}

template <emu68000::Size size>
inline void emu68000::compare(uint32_t source, uint32_t destination) {
    latchDifference<size>(source, destination, false);
    flagZ = resLatch == 0;
}

// Returns the result of the operation and sets its flags.
template <emu68000::Operation operation, emu68000::Size size>
inline uint32_t emu68000::operate(uint32_t source, uint32_t destination) {
    if constexpr (operation == Operation::AND) {
        return logicResult<size>(destination & source);
    } else if constexpr (operation == Operation::OR) {
        return logicResult<size>(destination | source);
    } else if constexpr (operation == Operation::EOR) {
        return logicResult<size>(destination ^ source);
    } else if constexpr (operation == Operation::ABCD) {
        return decimalSum(source, destination);
    } else if constexpr (operation == Operation::SBCD) {
        return decimalDifference(source, destination);
    } else {
        constexpr bool EXTENDED = operation == Operation::ADDX || operation == Operation::SUBX;
        if constexpr (operation == Operation::ADD || operation == Operation::ADDX) {
            latchSum<size>(source, destination, EXTENDED && flagX);
        } else {
            latchDifference<size>(source, destination, EXTENDED && flagX);
        }
        // An extended operation never sets Z, so that after a chain of them Z speaks for the whole number.
        flagZ = resLatch == 0 && (!EXTENDED || flagZ);
        flagX = flagC;
        return resLatch;
    }
}

// Replaces the operand at `mode` and `reg` with the result of the operation on it.
template <emu68000::Operation operation, emu68000::Size size, emu68000::Mode mode>
inline void emu68000::combine(int reg, uint32_t source) {
    writeOperand<size, mode>(reg, operate<operation, size>(source, peekOperand<size, mode>(reg)));
}
