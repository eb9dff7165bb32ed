// The families of AND, OR and EOR.

#include "emulator/cpu68000/alu.h"
#include "emulator/cpu68000/opcode_rows.h"

using namespace cpu68000;
using enum Mode;

namespace {

// ORI.L to memory takes two cycles more than on the chip.
constexpr Timing ORI = Timing::plusAddressing({8, 16}, {12, 22});

}  // namespace

template <Size size, Mode mode>
void emu68000::and_ea_dn() {
    // The source is read, with the side effects of its mode, before combine is entered.
    combine<Operation::AND, size, DATA_REGISTER>(regX(), readOperand<size, mode>(regY()));
    runCycles += INTO_REGISTER.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::and_dn_ea() {
    // The whole register is passed even for a byte or a word: values travel in the low bits, and
    // the size tells combine how many count.
    combine<Operation::AND, size, mode>(regY(), dataReg(regX()));
    runCycles += INTO_OPERAND.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::andi() {
    // The immediate stands between the opcode and the extension words of the destination, so pc
    // must be past it before the destination's address is worked out. As an argument it is read
    // before the call. ANDI.W #0x00FF,0x1234.W is 0x0278, 0x00FF, 0x1234.
    combine<Operation::AND, size, mode>(regY(), readImmediate<size>());
    runCycles += IMMEDIATE_INTO_OPERAND.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::or_ea_dn() {
    combine<Operation::OR, size, DATA_REGISTER>(regX(), readOperand<size, mode>(regY()));
    runCycles += INTO_REGISTER.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::or_dn_ea() {
    combine<Operation::OR, size, mode>(regY(), dataReg(regX()));
    runCycles += INTO_OPERAND.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::ori() {
    combine<Operation::OR, size, mode>(regY(), readImmediate<size>());
    runCycles += ORI.of(size, mode);
}

// EOR has no form with a memory source and a register destination, so the effective address is the
// destination even when it names a data register.
template <Size size, Mode mode>
void emu68000::eor() {
    combine<Operation::EOR, size, mode>(regY(), dataReg(regX()));
    runCycles += INTO_OPERAND.of(size, mode);
}

template <Size size, Mode mode>
void emu68000::eori() {
    combine<Operation::EOR, size, mode>(regY(), readImmediate<size>());
    runCycles += IMMEDIATE_INTO_OPERAND.of(size, mode);
}

void emu68000::addLogicRows(OpcodeRows& rows) {
    // Three sizes by eleven modes give 33 rows. AND.W (A3),D2 is 0xC453 and comes from the row
    // with base 0xC050. Size field 11 is not used here; it belongs to MULU.
    rows.addForms({"1100 xxx0 ssee eeee", INTO_REGISTER, FlagClass::LOGIC}, ALL_SIZES, DATA_MODES,
                  [](auto s, auto m) { return &emu68000::and_ea_dn<s, m>; });
    // The register modes are left out because their encodings have other meanings: 1100 xxx1 0100
    // 0yyy, for one, is EXG.
    rows.addForms({"1100 xxx1 ssee eeee", INTO_OPERAND, FlagClass::LOGIC}, ALL_SIZES, MEMORY_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::and_dn_ea<s, m>; });
    rows.addForms({"0000 0010 ssee eeee", IMMEDIATE_INTO_OPERAND, FlagClass::LOGIC}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::andi<s, m>; });

    rows.addForms({"1000 xxx0 ssee eeee", INTO_REGISTER, FlagClass::LOGIC}, ALL_SIZES, DATA_MODES,
                  [](auto s, auto m) { return &emu68000::or_ea_dn<s, m>; });
    rows.addForms({"1000 xxx1 ssee eeee", INTO_OPERAND, FlagClass::LOGIC}, ALL_SIZES, MEMORY_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::or_dn_ea<s, m>; });
    // Without address registers in the list, 0x0008 stays free. It would be ORI.B to A0, and it
    // serves as HOOK_OPCODE.
    rows.addForms({"0000 0000 ssee eeee", ORI, FlagClass::LOGIC}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::ori<s, m>; });

    rows.addForms({"1011 xxx1 ssee eeee", INTO_OPERAND, FlagClass::LOGIC}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::eor<s, m>; });
    rows.addForms({"0000 1010 ssee eeee", IMMEDIATE_INTO_OPERAND, FlagClass::LOGIC}, ALL_SIZES, DATA_ALTERABLE,
                  [](auto s, auto m) { return &emu68000::eori<s, m>; });
}
