// MULU, MULS, DIVU and DIVS.

#include <utility>

#include "emulator/cpu68000/alu.h"
#include "emulator/cpu68000/opcode_rows.h"

using namespace cpu68000;
using enum Size;

namespace {

// The chip's worst cases, whatever the operands.
constexpr Timing MULTIPLY = Timing::plusAddressing(70);
constexpr Timing DIVU = Timing::plusAddressing(140);
constexpr Timing DIVS = Timing::plusAddressing(158);

}  // namespace

template <Mode mode>
void emu68000::mulu() {
    const uint32_t source = readOperand<WORD, mode>(regY());
    // The upper half of Dx is ignored as a factor, then overwritten by the product. The largest,
    // 0xFFFF * 0xFFFF = 0xFFFE0001, still fits in 32 unsigned bits.
    dataReg(regX()) = logicResult<LONG>(source * truncate<WORD>(dataReg(regX())));
    runCycles += MULTIPLY.of(mode);
}

template <Mode mode>
void emu68000::muls() {
    const int32_t source = signExtend<WORD>(readOperand<WORD, mode>(regY()));
    // The extreme product, -32768 * -32768 = 0x40000000, fits in a signed 32-bit integer.
    dataReg(regX()) = logicResult<LONG>(source * signExtend<WORD>(dataReg(regX())));
    runCycles += MULTIPLY.of(mode);
}

// The operands have 64 bits because -2^31 / -1 would trap the host in 32.
template <class Quotient>
void emu68000::divide(int64_t dividend, int64_t divisor) {
    // Tested first, because integer division by zero is undefined in C++.
    if (divisor == 0) {
        dataReg(regX()) = logicResult<LONG>(0);
    } else if (const int64_t quotient = dividend / divisor; std::in_range<Quotient>(quotient)) {
        // The remainder goes into the upper word and the quotient into the lower, and the flags
        // follow the quotient alone. C++ rounds towards zero, so the remainder has the sign of the
        // dividend: -7 / 2 gives -3 and -1, stored as 0xFFFFFFFD.
        dataReg(regX()) = truncate<WORD>(dividend % divisor) << 16 | logicResult<WORD>(truncate<WORD>(quotient));
    } else {
        // The quotient is too wide, as in 0x10000 / 1 for DIVU. The register keeps the dividend
        // and Z keeps its value.
        flagV = flagN = true;
        flagC = false;
    }
}

template <Mode mode>
void emu68000::divu() {
    const uint32_t divisor = readOperand<WORD, mode>(regY());
    divide<uint16_t>(dataReg(regX()), divisor);
    runCycles += DIVU.of(mode);
}

template <Mode mode>
void emu68000::divs() {
    const int32_t divisor = signExtend<WORD>(readOperand<WORD, mode>(regY()));
    // The sign extension makes the register a signed number before it widens to 64 bits; otherwise
    // 0xFFFFFFF9 would arrive as 4294967289 instead of -7.
    divide<int16_t>(signExtend<LONG>(dataReg(regX())), divisor);
    runCycles += DIVS.of(mode);
}

// By convention the rows of these four hold a quarter of the cycle count.
void emu68000::addMultiplyDivideRows(OpcodeRows& rows) {
    // Only the row is quartered; the handler charges the full count.
    rows.addModes({"1100 xxx0 11ee eeee", MULTIPLY.quartered(), FlagClass::LOGIC}, DATA_MODES,
                  [](auto m) { return &emu68000::mulu<m>; });
    rows.addModes({"1100 xxx1 11ee eeee", MULTIPLY.quartered(), FlagClass::LOGIC}, DATA_MODES,
                  [](auto m) { return &emu68000::muls<m>; });
    rows.addModes({"1000 xxx0 11ee eeee", DIVU.quartered(), FlagClass::DIVIDE}, DATA_MODES,
                  [](auto m) { return &emu68000::divu<m>; });
    rows.addModes({"1000 xxx1 11ee eeee", DIVS.quartered(), FlagClass::DIVIDE}, DATA_MODES,
                  [](auto m) { return &emu68000::divs<m>; });
}
