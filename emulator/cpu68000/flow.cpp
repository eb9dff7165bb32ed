// Branches, loops, conditional sets, jumps and returns.

#include "emulator/cpu68000/opcode_rows.h"
#include "emulator/cpu68000/operands.h"

using namespace cpu68000;
using enum Size;

namespace {

// Unlike on the chip, Bcc and Scc cost the same whatever the outcome, Scc in every mode, and BSR two cycles more.
constexpr int BCC_BYTE = 10;
constexpr int BCC_WORD = 8;
constexpr int BRA = 10;
constexpr int BSR = 20;
constexpr int SCC = 4;

constexpr int DBCC_CONDITION_TRUE = 12;
constexpr int DBCC_LOOPING = 10;
constexpr int DBCC_EXPIRED = 14;

// By mode number; 0 where there is no such form.
constexpr Timing JMP{{0, 0, 8, 0, 0, 10, 14, 10, 12, 10, 14, 0}};
constexpr Timing JSR{{0, 0, 16, 0, 0, 18, 22, 18, 20, 18, 22, 0}};

constexpr int RTS = 16;
constexpr int RTR = 20;
constexpr int RTE = 20;

}  // namespace

// The condition is a template argument, so each handler tests its own flags alone. HI, LS, CC and
// CS read a comparison as unsigned, GE to LE as signed. Comparing the byte 0x80 with 1 leaves
// 0x7F, with N clear and V set: LT holds, as -128 is below 1.
template <Condition condition>
bool emu68000::holds() const {
    switch (condition) {
        case Condition::T: return true;
        case Condition::F: return false;
        case Condition::HI: return !flagC && !flagZ;
        case Condition::LS: return flagC || flagZ;
        case Condition::CC: return !flagC;
        case Condition::CS: return flagC;
        case Condition::NE: return !flagZ;
        case Condition::EQ: return flagZ;
        case Condition::VC: return !flagV;
        case Condition::VS: return flagV;
        case Condition::PL: return !flagN;
        case Condition::MI: return flagN;
        case Condition::GE: return flagN == flagV;
        case Condition::LT: return flagN != flagV;
        case Condition::GT: return !flagZ && flagN == flagV;
        case Condition::LE: return flagZ || flagN != flagV;
    }
}

// On entry pc is already behind the opcode word, and the displacement is the opcode's own low
// byte. 0x66FA at 0x1000 branches to 0x1002 - 6 = 0x0FFC.
template <Condition condition>
void emu68000::bcc_b() {
    if (holds<condition>()) pc += signExtend<BYTE>(opCode);
    runCycles += BCC_BYTE;
}

// A displacement word is counted from its own address, exactly as in d16(PC).
template <Condition condition>
void emu68000::bcc_w() {
    // Taking the address steps pc over the displacement word in either case, so an untaken branch
    // goes on at the next instruction.
    const uint32_t target = takeAddress<Mode::PC_DISPLACED>(0);
    if (holds<condition>()) pc = target;
    runCycles += BCC_WORD;
}

void emu68000::bra_b() {
    pc += signExtend<BYTE>(opCode);
    runCycles += BRA;
}

void emu68000::bra_w() {
    pc = peekAddress<Mode::PC_DISPLACED>(0);
    runCycles += BRA;
}

void emu68000::bsr_b() {
    push<LONG>(pc);
    pc += signExtend<BYTE>(opCode);
    runCycles += BSR;
}

void emu68000::bsr_w() {
    // Taken before the push, so that the return address lies behind the displacement word. For BSR
    // at 0x1000 with 0x0010 in that word, the target is 0x1012 and 0x1004 is pushed.
    const uint32_t target = takeAddress<Mode::PC_DISPLACED>(0);
    push<LONG>(pc);
    pc = target;
    runCycles += BSR;
}

template <Condition condition>
void emu68000::dbcc() {
    if (holds<condition>()) {
        // The counter is left alone here; pc only has to skip the displacement word.
        pc += 2;
        runCycles += DBCC_CONDITION_TRUE;
        return;
    }

    // The counter is the low word of the register, and the upper half is kept. The test uses the
    // value before the decrement: 0 becomes 0xFFFF and ends the loop, so with DBcc at its end and
    // a counter of 3 the body runs four times.
    const uint32_t counter = readOperand<WORD, Mode::DATA_REGISTER>(regY());
    writeOperand<WORD, Mode::DATA_REGISTER>(regY(), counter - 1);
    if (counter != 0) {
        pc = peekAddress<Mode::PC_DISPLACED>(0);
        runCycles += DBCC_LOOPING;
    } else {
        pc += 2;
        runCycles += DBCC_EXPIRED;
    }
}

template <Condition condition, Mode mode>
void emu68000::scc() {
    // One byte is written, so a data register keeps its upper 24 bits.
    writeOperand<BYTE, mode>(regY(), holds<condition>() ? 0xFF : 0x00);
    runCycles += SCC;
}

template <Mode mode>
void emu68000::jmp() {
    pc = takeAddress<mode>(regY());
    runCycles += JMP.of(mode);
}

template <Mode mode>
void emu68000::jsr() {
    // The target comes first for two reasons: pc must be behind the extension words when it is
    // pushed, and JSR (A7) needs A7 as it was before the push.
    const uint32_t target = takeAddress<mode>(regY());
    push<LONG>(pc);
    pc = target;
    runCycles += JSR.of(mode);
}

void emu68000::rts() {
    pc = pop<LONG>();
    runCycles += RTS;
}

void emu68000::rtr() {
    loadFlags(pop<WORD>());
    pc = pop<LONG>();
    runCycles += RTR;
}

void emu68000::rte() {
    // Both pops come before the status is written, because its S bit selects the stack pointer on
    // the 68000 and the return address lies on the present stack.
    const uint16_t status = pop<WORD>();
    pc = pop<LONG>();
    writeSr(status);
    runCycles += RTE;
}

// A byte displacement of 0 announces a displacement word, so each word row follows the byte row that it overrides.
void emu68000::addFlowRows(OpcodeRows& rows) {
    rows.add({"0110 0000 yyyy yyyy", BRA}, &emu68000::bra_b);
    rows.add({"0110 0000 0000 0000", BRA}, &emu68000::bra_w);
    rows.add({"0110 0001 yyyy yyyy", BSR}, &emu68000::bsr_b);
    rows.add({"0110 0001 0000 0000", BSR}, &emu68000::bsr_w);
    // Starts at HI because the codes of T and F mean BRA and BSR in this group. EQ is 7, so its
    // byte row covers 0x6700 to 0x67FF and its word row then takes back 0x6700.
    between<Condition::HI, Condition::LE>().forEach([&]<class C>(C) {
        rows.add({Pattern{"0110 cccc yyyy yyyy"}.with('c', C::value), BCC_BYTE}, &emu68000::bcc_b<C::value>);
        rows.add({Pattern{"0110 cccc 0000 0000"}.with('c', C::value), BCC_WORD}, &emu68000::bcc_w<C::value>);
    });
    between<Condition::T, Condition::LE>().forEach([&]<class C>(C) {
        // DBcc occupies the encodings that Scc would have with an address register, a mode that
        // DATA_ALTERABLE leaves out.
        rows.add({Pattern{"0101 cccc 1100 1yyy"}.with('c', C::value), DBCC_CONDITION_TRUE}, &emu68000::dbcc<C::value>);
        rows.addModes({Pattern{"0101 cccc 11ee eeee"}.with('c', C::value), SCC}, DATA_ALTERABLE,
                      [](auto m) { return &emu68000::scc<C::value, m>; });
    });

    rows.addModes({"0100 1110 11ee eeee", JMP}, CONTROL_MODES, [](auto m) { return &emu68000::jmp<m>; });
    rows.addModes({"0100 1110 10ee eeee", JSR}, CONTROL_MODES, [](auto m) { return &emu68000::jsr<m>; });
    rows.add({"0100 1110 0111 0101", RTS}, &emu68000::rts);
    rows.add({"0100 1110 0111 0111", RTR, FlagClass::SPECIAL}, &emu68000::rtr);
    rows.add({"0100 1110 0111 0011", RTE, FlagClass::SPECIAL}, &emu68000::rte);
}
