// BTST, BCHG, BCLR and BSET.

#include "emulator/cpu68000/opcode_rows.h"
#include "emulator/cpu68000/operands.h"

using namespace cpu68000;
using enum BitOperation;

namespace {

// On a register these are the chip's worst cases, whatever the bit number.
constexpr Timing timingOf(BitOperation operation, int fetchCycles) {
    // A number held in the instruction adds its four fetch cycles to either figure: BCLR on a
    // register costs 4 + 10 = 14.
    const int onRegister = operation == BTST ? 6 : operation == BCLR ? 10 : 8;
    const int onMemory = operation == BTST ? 4 : 8;
    return Timing::plusAddressing(fetchCycles + onRegister, fetchCycles + onMemory);
}

template <BitOperation operation>
constexpr Timing NUMBER_IN_REGISTER = timingOf(operation, 0);
template <BitOperation operation>
constexpr Timing NUMBER_IN_WORD = timingOf(operation, 4);

}  // namespace

template <BitOperation operation, Mode mode>
void emu68000::operateOnBit(uint32_t number) {
    // Only a data register is handled as a long; any other operand is one byte. The bit number
    // wraps at that width, so 12 selects bit 12 of a register but bit 4 of a byte in memory.
    constexpr Size SIZE = mode == Mode::DATA_REGISTER ? Size::LONG : Size::BYTE;
    const uint32_t bit = 1u << number % bitsIn(SIZE);

    if constexpr (operation == BTST) {
        // The operand is only read, which is why BTST can also accept modes that cannot be
        // written.
        flagZ = !(readOperand<SIZE, mode>(regY()) & bit);
    } else {
        uint32_t value = peekOperand<SIZE, mode>(regY());
        // Z must be taken before the value changes, since it reports the old bit: BSET on a clear
        // bit leaves Z set.
        flagZ = !(value & bit);
        if constexpr (operation == BCHG) value ^= bit;
        if constexpr (operation == BCLR) value &= ~bit;
        if constexpr (operation == BSET) value |= bit;
        writeOperand<SIZE, mode>(regY(), value);
    }
}

template <BitOperation operation, Mode mode>
void emu68000::bit_dn() {
    operateOnBit<operation, mode>(dataReg(regX()));
    runCycles += NUMBER_IN_REGISTER<operation>.of(mode);
}

template <BitOperation operation, Mode mode>
void emu68000::bit_data() {
    // The number is the word right after the opcode, so it is fetched before the operand's own
    // extension words. Passing it as the argument guarantees that order.
    operateOnBit<operation, mode>(getWordPp());
    runCycles += NUMBER_IN_WORD<operation>.of(mode);
}

void emu68000::addBitRows(OpcodeRows& rows) {
    rows.addModes({"0000 xxx1 00ee eeee", NUMBER_IN_REGISTER<BTST>, FlagClass::BIT_TEST}, DATA_MODES,
                  [](auto m) { return &emu68000::bit_dn<BTST, m>; });
    rows.addModes({"0000 1000 00ee eeee", NUMBER_IN_WORD<BTST>, FlagClass::BIT_TEST}, DATA_ALTERABLE + PC_RELATIVE,
                  [](auto m) { return &emu68000::bit_data<BTST, m>; });

    // The enumerator's value goes straight into the opcode's two-bit field, so the order of
    // BitOperation must follow the encoding: 01 for BCHG, 10 for BCLR, 11 for BSET.
    between<BCHG, BSET>().forEach([&]<class O>(O) {
        const Pattern numberInRegister = Pattern{"0000 xxx1 ooee eeee"}.with('o', O::value);
        const Pattern numberInWord = Pattern{"0000 1000 ooee eeee"}.with('o', O::value);
        rows.addModes({numberInRegister, NUMBER_IN_REGISTER<O::value>, FlagClass::BIT_TEST}, DATA_ALTERABLE,
                      [](auto m) { return &emu68000::bit_dn<O::value, m>; });
        rows.addModes({numberInWord, NUMBER_IN_WORD<O::value>, FlagClass::BIT_TEST}, DATA_ALTERABLE,
                      [](auto m) { return &emu68000::bit_data<O::value, m>; });
    });
}
