// The families of ADD, SUB and CMP.

#include "emulator/cpu68000/alu.h"
#include "emulator/cpu68000/opcode_rows.h"

using namespace cpu68000;
using enum Size;
using enum Mode;

namespace {

// In a pair the first number is for bytes and words and the second for long words. Where there are
// two arguments, the second is for operands in memory, whose addressing time is added.
constexpr Timing INTO_ADDRESS = Timing::plusAddressing(8, {8, 6});
constexpr Timing EXTENDED_IN_REGISTERS{Cycles{4, 8}};
constexpr Timing EXTENDED_IN_MEMORY{Cycles{18, 30}};
constexpr Timing CMP = Timing::plusAddressing({4, 6});
constexpr Timing CMPA = Timing::plusAddressing(6);
// A data register takes 8 or 14 cycles. An operand in memory takes 8 or 12 and its addressing
// time.
constexpr Timing CMPI = Timing::plusAddressing({8, 14}, {8, 12});
constexpr Timing CMPM{Cycles{12, 20}};

}  // namespace

// regX names the register that takes the result and regY belongs to the operand. The forms that
// write to the operand swap these roles.
template <Size size, Mode mode>
void emu68000::add_ea_dn() {
    combine<Operation::ADD, size, DATA_REGISTER>(regX(), readOperand<size, mode>(regY()));
    runCycles += INTO_REGISTER.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::add_dn_ea() {
    // The whole register is passed, and operate cuts it to the instruction's size: with 0x12345 in
    // the register, the byte form adds 0x45.
    combine<Operation::ADD, size, mode>(regY(), dataReg(regX()));
    runCycles += INTO_OPERAND.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::adda() {
    // The operand is read in a statement of its own because reading it may step the very register
    // that takes the sum. With (A0)+ added to A0, the sum starts from the stepped A0. A word is
    // widened with its sign, so 0x8000 adds 0xFFFF8000. The flags stay as they were.
    const uint32_t source = signExtend<size>(readOperand<size, mode>(regY()));
    adrsReg(regX()) += source;
    runCycles += INTO_ADDRESS.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::addi() {
    // The immediate value comes before the operand's own extension words in the program. As an
    // argument it is read before combine touches the operand, which keeps the two in step.
    combine<Operation::ADD, size, mode>(regY(), readImmediate<size>());
    runCycles += IMMEDIATE_INTO_OPERAND.of(size, mode);
}

// An address register changes as a whole and sets no flags. It is timed like a data register, which makes the word
// form four cycles faster than the chip's.
template <Size size, Mode mode>
void emu68000::addq() {
    if constexpr (mode == ADDRESS_REGISTER) {
        adrsReg(regY()) += quickValue();
    } else {
        combine<Operation::ADD, size, mode>(regY(), quickValue());
    }
    runCycles += INTO_OPERAND.of(size, mode);
}

template <Size size>
void emu68000::addx_dx_dn() {
    // The carry comes in through X and goes out through it, so long numbers are added from their
    // low end up. For 0x1FFFFFFFF + 1 the low halves give 0 and set X, and the high halves then
    // give 1 + 0 + 1 = 2, which clears Z. The program has to set Z before such a chain.
    combine<Operation::ADDX, size, DATA_REGISTER>(regX(), dataReg(regY()));
    runCycles += EXTENDED_IN_REGISTERS.of(size);
}

template <Size size>
void emu68000::addx_ax_an() {
    // The source address steps down and is read before the destination's. If both name the same
    // register, the source is the upper item and the destination the one below it. Stepping down
    // suits the chain, as the low end of a number has the highest address.
    combine<Operation::ADDX, size, PREDECREMENT>(regX(), readOperand<size, PREDECREMENT>(regY()));
    runCycles += EXTENDED_IN_MEMORY.of(size);
}

template <Size size, Mode mode>
void emu68000::sub_ea_dn() {
    // The operand is subtracted from the register, not the other way round. latchDifference
    // depends on that order of source and destination.
    combine<Operation::SUB, size, DATA_REGISTER>(regX(), readOperand<size, mode>(regY()));
    runCycles += INTO_REGISTER.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::sub_dn_ea() {
    combine<Operation::SUB, size, mode>(regY(), dataReg(regX()));
    runCycles += INTO_OPERAND.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::suba() {
    // Read first for the same reason as in adda. A word of 0xFFFF widens to -1, so subtracting it
    // adds 1 to the register.
    const uint32_t source = signExtend<size>(readOperand<size, mode>(regY()));
    adrsReg(regX()) -= source;
    runCycles += INTO_ADDRESS.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::subi() {
    // As in addi, the immediate value has to leave the program stream before the operand is
    // addressed.
    combine<Operation::SUB, size, mode>(regY(), readImmediate<size>());
    runCycles += IMMEDIATE_INTO_OPERAND.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::subq() {
    if constexpr (mode == ADDRESS_REGISTER) {
        // The word form too works on all 32 bits: 1 taken from 0x00010000 leaves 0x0000FFFF.
        // Through combine it would also set flags, which must not happen for an address register.
        adrsReg(regY()) -= quickValue();
    } else {
        combine<Operation::SUB, size, mode>(regY(), quickValue());
    }
    runCycles += INTO_OPERAND.of(size, mode);
}

template <Size size>
void emu68000::subx_dx_dn() {
    // X is the borrow here, taken in and passed on. A zero result leaves Z as it was, and any
    // other clears it.
    combine<Operation::SUBX, size, DATA_REGISTER>(regX(), dataReg(regY()));
    runCycles += EXTENDED_IN_REGISTERS.of(size);
}

template <Size size>
void emu68000::subx_ax_an() {
    // Source before destination, as in addx_ax_an.
    combine<Operation::SUBX, size, PREDECREMENT>(regX(), readOperand<size, PREDECREMENT>(regY()));
    runCycles += EXTENDED_IN_MEMORY.of(size);
}

template <Size size, Mode mode>
void emu68000::cmp_ea_dn() {
    const uint32_t source = readOperand<size, mode>(regY());
    // compare sets N, Z, V and C but leaves X alone, unlike operate with SUB. A comparison can
    // therefore stand inside an ADDX or SUBX chain without losing the carry, though it does change
    // Z.
    compare<size>(source, dataReg(regX()));
    runCycles += CMP.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::cmpa() {
    const uint32_t source = signExtend<size>(readOperand<size, mode>(regY()));
    // The comparison covers 32 bits in the word form too, after the sign is extended: a word of
    // 0xFFFF equals an address register that holds 0xFFFFFFFF. The source is read first, so (A0)+
    // compared with A0 sees the stepped register.
    compare<LONG>(source, adrsReg(regX()));
    runCycles += CMPA.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::cmpi() {
    // This must stay a separate statement. C++ does not fix the order in which two arguments are
    // evaluated, and the immediate value has to be read before the operand's extension words.
    const uint32_t source = readImmediate<size>();
    compare<size>(source, readOperand<size, mode>(regY()));
    runCycles += CMPI.of(size, mode);
}

template <Size size>
void emu68000::cmpm_ry_rx() {
    // Both reads step an address register, so their order shows when the two registers are the
    // same: the source is then the first item and the destination the next. Put together as
    // arguments of one call, they could run in either order.
    const uint32_t source = readOperand<size, POSTINCREMENT>(regY());
    compare<size>(source, readOperand<size, POSTINCREMENT>(regX()));
    runCycles += CMPM.of(size);
}

// In the patterns, xxx and yyy are the register fields, s or ss the size and eeeeee the addressing
// mode with its register. Each row names the same timing that its handler adds to runCycles, so
// the two must be changed together. The lambdas receive size and mode as compile-time constants
// and pick the matching instance of the handler.
void emu68000::addArithmeticRows(OpcodeRows& rows) {
    rows.addForms({"1101 xxx0 ssee eeee", INTO_REGISTER, FlagClass::ADD}, ALL_SIZES, ALL_MODES,
                  [](auto s, auto m) { return &emu68000::add_ea_dn<s, m>; });
    // Memory modes alone, because the same bits with a register mode are ADDX, which has its own
    // rows below.
    rows.addForms({"1101 xxx1 ssee eeee", INTO_OPERAND, FlagClass::ADD}, ALL_SIZES, MEMORY_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::add_dn_ea<s, m>; });
    // Size bits 11 are free in the rows above and mark the address form, with the s in bit 8
    // telling word from long. No flag class is given, since adda changes no flags.
    rows.addForms({"1101 xxxs 11ee eeee", INTO_ADDRESS}, WORD_AND_LONG, ALL_MODES,
                  [](auto s, auto m) { return &emu68000::adda<s, m>; });
    rows.addForms({"0000 0110 ssee eeee", IMMEDIATE_INTO_OPERAND, FlagClass::ADD}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::addi<s, m>; });
    // Here xxx is the small value to add and not a register, and bit 8 tells ADDQ from SUBQ.
    rows.addForms({"0101 xxx0 ssee eeee", INTO_OPERAND, FlagClass::ADD}, ALL_SIZES, ALTERABLE,
                  [](auto s, auto m) { return &emu68000::addq<s, m>; });
    // These fill the two register modes that add_dn_ea leaves out: 000 works on data registers and
    // 001 on memory with predecrement. Their flag class is separate because the result depends on
    // the old X and Z.
    rows.addSizes({"1101 xxx1 ss00 0yyy", EXTENDED_IN_REGISTERS, FlagClass::EXTENDED}, ALL_SIZES,
                  [](auto s) { return &emu68000::addx_dx_dn<s>; });
    rows.addSizes({"1101 xxx1 ss00 1yyy", EXTENDED_IN_MEMORY, FlagClass::EXTENDED}, ALL_SIZES,
                  [](auto s) { return &emu68000::addx_ax_an<s>; });

    rows.addForms({"1001 xxx0 ssee eeee", INTO_REGISTER, FlagClass::SUBTRACT}, ALL_SIZES, ALL_MODES,
                  [](auto s, auto m) { return &emu68000::sub_ea_dn<s, m>; });
    // The encodings with a register mode are left for SUBX, as with ADD and ADDX.
    rows.addForms({"1001 xxx1 ssee eeee", INTO_OPERAND, FlagClass::SUBTRACT}, ALL_SIZES, MEMORY_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::sub_dn_ea<s, m>; });
    rows.addForms({"1001 xxxs 11ee eeee", INTO_ADDRESS}, WORD_AND_LONG, ALL_MODES,
                  [](auto s, auto m) { return &emu68000::suba<s, m>; });
    rows.addForms({"0000 0100 ssee eeee", IMMEDIATE_INTO_OPERAND, FlagClass::SUBTRACT}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::subi<s, m>; });
    rows.addForms({"0101 xxx1 ssee eeee", INTO_OPERAND, FlagClass::SUBTRACT}, ALL_SIZES, ALTERABLE,
                  [](auto s, auto m) { return &emu68000::subq<s, m>; });
    rows.addSizes({"1001 xxx1 ss00 0yyy", EXTENDED_IN_REGISTERS, FlagClass::EXTENDED}, ALL_SIZES,
                  [](auto s) { return &emu68000::subx_dx_dn<s>; });
    rows.addSizes({"1001 xxx1 ss00 1yyy", EXTENDED_IN_MEMORY, FlagClass::EXTENDED}, ALL_SIZES,
                  [](auto s) { return &emu68000::subx_ax_an<s>; });

    rows.addForms({"1011 xxx0 ssee eeee", CMP, FlagClass::COMPARE}, ALL_SIZES, ALL_MODES,
                  [](auto s, auto m) { return &emu68000::cmp_ea_dn<s, m>; });
    // Unlike ADDA and SUBA this form has a flag class, because a comparison exists for its flags.
    rows.addForms({"1011 xxxs 11ee eeee", CMPA, FlagClass::COMPARE}, WORD_AND_LONG, ALL_MODES,
                  [](auto s, auto m) { return &emu68000::cmpa<s, m>; });
    rows.addForms({"0000 1100 ssee eeee", CMPI, FlagClass::COMPARE}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::cmpi<s, m>; });
    // Mode 001 with bit 8 set is CMPM. The other modes under these bits belong to EOR, which is
    // not in the families added here.
    rows.addSizes({"1011 xxx1 ss00 1yyy", CMPM, FlagClass::COMPARE}, ALL_SIZES,
                  [](auto s) { return &emu68000::cmpm_ry_rx<s>; });
}
