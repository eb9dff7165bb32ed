// NEG, NEGX, NOT, CLR, TST, TAS, EXT and SWAP.

#include <bit>

#include "emulator/cpu68000/alu.h"
#include "emulator/cpu68000/opcode_rows.h"

using namespace cpu68000;
using enum Size;
using enum Mode;

namespace {

// A long at (An) costs 12 + 8 = 20 cycles, a long in a register 6.
constexpr Timing IN_PLACE = Timing::plusAddressing({4, 6}, {8, 12});
constexpr Timing TST = Timing::plusAddressing(4);
constexpr Timing TAS = Timing::plusAddressing(4, 10);
constexpr int EXT = 4;
constexpr int SWAP = 4;

}  // namespace

template <Size size, Mode mode>
void emu68000::neg() {
    // The operand is the source and 0 the destination, so the result is 0 minus the operand: byte
    // 0x01 becomes 0xFF. The order of the two arguments therefore matters.
    writeOperand<size, mode>(regY(), operate<Operation::SUB, size>(peekOperand<size, mode>(regY()), 0));
    runCycles += IN_PLACE.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::negx() {
    // SUBX takes the X flag off as well, so that a negation can run over several operands, the
    // lowest first.
    writeOperand<size, mode>(regY(), operate<Operation::SUBX, size>(peekOperand<size, mode>(regY()), 0));
    runCycles += IN_PLACE.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::not_ea() {
    combine<Operation::EOR, size, mode>(regY(), 0xFFFFFFFF);
    runCycles += IN_PLACE.of(size, mode);
}

// Unlike the chip, this does not read the operand first.
template <Size size, Mode mode>
void emu68000::clr() {
    writeOperand<size, mode>(regY(), logicResult<size>(0));
    runCycles += IN_PLACE.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::tst() {
    // Called for the flags alone: the value it returns is dropped and nothing is written back.
    logicResult<size>(readOperand<size, mode>(regY()));
    runCycles += TST.of(size, mode);
}

template <Mode mode>
void emu68000::tas() {
    // The flags describe the byte before bit 7 is set, so the 0x80 must stay outside logicResult:
    // 0x00 tests as zero and is stored as 0x80.
    writeOperand<BYTE, mode>(regY(), logicResult<BYTE>(peekOperand<BYTE, mode>(regY())) | 0x80);
    runCycles += TAS.of(mode);
}

void emu68000::ext_w() {
    // Written as a word, while ext_l below assigns the whole register. A low byte of 0x80 gives
    // the word 0xFF80.
    writeOperand<WORD, DATA_REGISTER>(regY(), logicResult<WORD>(signExtend<BYTE>(dataReg(regY()))));
    runCycles += EXT;
}

void emu68000::ext_l() {
    dataReg(regY()) = logicResult<LONG>(signExtend<WORD>(dataReg(regY())));
    runCycles += EXT;
}

void emu68000::swap() {
    // 0x12345678 becomes 0x56781234, and the flags are taken from all 32 bits of the swapped
    // value.
    dataReg(regY()) = logicResult<LONG>(std::rotl(dataReg(regY()), 16));
    runCycles += SWAP;
}

void emu68000::addSingleOperandRows(OpcodeRows& rows) {
    rows.addForms({"0100 0100 ssee eeee", IN_PLACE, FlagClass::SUBTRACT}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::neg<s, m>; });
    rows.addForms({"0100 0000 ssee eeee", IN_PLACE, FlagClass::EXTENDED}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::negx<s, m>; });
    rows.addForms({"0100 0110 ssee eeee", IN_PLACE, FlagClass::LOGIC}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::not_ea<s, m>; });
    rows.addForms({"0100 0010 ssee eeee", IN_PLACE, FlagClass::LOGIC}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::clr<s, m>; });
    rows.addForms({"0100 1010 ssee eeee", TST, FlagClass::LOGIC}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::tst<s, m>; });
    // A size field of 11 stands for no size, which leaves these words free for TAS next to the
    // rows of TST.
    rows.addModes({"0100 1010 11ee eeee", TAS, FlagClass::LOGIC}, DATA_ALTERABLE,
                  [](auto m) { return &emu68000::tas<m>; });
    rows.add({"0100 1000 1000 0yyy", EXT, FlagClass::LOGIC}, &emu68000::ext_w);
    rows.add({"0100 1000 1100 0yyy", EXT, FlagClass::LOGIC}, &emu68000::ext_l);
    rows.add({"0100 1000 0100 0yyy", SWAP, FlagClass::LOGIC}, &emu68000::swap);
}
