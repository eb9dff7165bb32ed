// Traps, the status register, the user stack pointer, STOP, and the words that are no instructions. Nothing here
// checks for supervisor mode.

#include "emulator/cpu68000/opcode_rows.h"
#include "emulator/cpu68000/operands.h"

using namespace cpu68000;
using enum Size;

namespace {

constexpr unsigned TRAPV_VECTOR = 7;
constexpr unsigned LINE_A_VECTOR = 10;
constexpr unsigned LINE_F_VECTOR = 11;
// The low four bits of the opcode are added to this, so TRAP #3 goes to vector 35 and the last one
// is 47.
constexpr unsigned FIRST_TRAP_VECTOR = 32;

constexpr Timing MOVE_TO_STATUS = Timing::plusAddressing(12);
constexpr Timing MOVE_FROM_STATUS = Timing::plusAddressing(6, 8);
constexpr int LOGIC_ON_STATUS = 20;
constexpr int TRAP = 34;
constexpr int TRAP_NOT_TAKEN = 4;
constexpr int MOVE_USP = 4;
constexpr int STOP = 4;
constexpr int RESET = 132;
constexpr int NOP = 4;
constexpr int FREE = 0;

}  // namespace

void emu68000::trap() {
    interrupt(FIRST_TRAP_VECTOR + (opCode & 0xF));
    runCycles += TRAP;
}

void emu68000::trapv() {
    if (flagV) interrupt(TRAPV_VECTOR);
    // The flag is read a second time after the exception is raised, so interrupt must leave flagV
    // as it was, or the wrong time would be charged.
    runCycles += flagV ? TRAP : TRAP_NOT_TAKEN;
}

// The exception handler is given the address of the word itself, so that it can look at it.
void emu68000::refuseOpcode(unsigned vector) {
    // pc has already moved past the opcode word. It has to be set back before interrupt is called,
    // because the handler gets its address from there.
    pc -= 2;
    interrupt(vector);
    noteFreeInstruction();
}

void emu68000::line1010() { refuseOpcode(LINE_A_VECTOR); }
void emu68000::line1111() { refuseOpcode(LINE_F_VECTOR); }

// CHK is not carried out in any mode: it only steps over its extension words.
void emu68000::chk_mode0() {
    const int modeBits = (opCode >> 3) & 7;
    // Modes 0 to 6 are their own number, and mode 7 is split by its register field: 7 with
    // register 4 gives Mode 11, the immediate. Because the mode is decoded here and not in a
    // template parameter, one handler serves all the rows of CHK.
    pc += addressExtensionBytes(Mode{modeBits == 7 ? modeBits + regY() : modeBits});
    noteFreeInstruction();
}

template <Mode mode>
void emu68000::move_ea_ccr() {
    // The operand is a whole word even though only the condition codes are wanted; the SR form
    // below hands its word to writeSr instead.
    loadFlags(readOperand<WORD, mode>(regY()));
    runCycles += MOVE_TO_STATUS.of(mode);
}

template <Mode mode>
void emu68000::move_ea_sr() {
    writeSr(readOperand<WORD, mode>(regY()));
    runCycles += MOVE_TO_STATUS.of(mode);
}

template <Mode mode>
void emu68000::move_sr_ea() {
    writeOperand<WORD, mode>(regY(), composeSr());
    runCycles += MOVE_FROM_STATUS.of(mode);
}

void emu68000::andi_ccr() {
    // C++ does not fix which of the two calls runs first, here and in the five handlers that
    // follow, so fetching the immediate word must not affect what composeSr returns.
    loadFlags(composeSr() & getWordPp());
    runCycles += LOGIC_ON_STATUS;
}

void emu68000::andi_sr() {
    // An immediate of 0xF8FF clears bits 8 to 10, the interrupt mask, and keeps the rest.
    writeSr(composeSr() & getWordPp());
    runCycles += LOGIC_ON_STATUS;
}

void emu68000::eori_ccr() {
    loadFlags(composeSr() ^ getWordPp());
    runCycles += LOGIC_ON_STATUS;
}

void emu68000::eori_sr() {
    writeSr(composeSr() ^ getWordPp());
    runCycles += LOGIC_ON_STATUS;
}

void emu68000::ori_ccr() {
    loadFlags(composeSr() | getWordPp());
    runCycles += LOGIC_ON_STATUS;
}

void emu68000::ori_sr() {
    writeSr(composeSr() | getWordPp());
    runCycles += LOGIC_ON_STATUS;
}

void emu68000::move_an_usp() {
    usp = adrsReg(regY());
    runCycles += MOVE_USP;
}

void emu68000::move_usp_an() {
    // The active pointer is noted first, since the register written next may be A7 itself. In user
    // mode the active pointer is the user's own, so it is read in place of usp.
    if (isSupervisor()) ssp = stackPointer();
    adrsReg(regY()) = isSupervisor() ? usp : stackPointer();
    runCycles += MOVE_USP;
}

// A held level is looked at only once the processor has stopped, so that taking it wakes the processor again.
void emu68000::stop() {
    // The new status word, with its interrupt mask, has to be in place before checkHInt looks for
    // a held level.
    loadSr(getWordPp());
    setStopFlag(1);
    checkHInt();
    runCycles += STOP;
}

// No device of the board listens to the reset line.
void emu68000::reset() { runCycles += RESET; }

void emu68000::nop() { runCycles += NOP; }

void emu68000::illegalCode() { noteFreeInstruction(); }

// The code that the driver gets is the hook's opcode word.
void emu68000::callHook() {
    // pc has moved past the hook's word, so pc - 2 is the address of the hook itself. titleDriver
    // must be set before a program can reach one.
    titleDriver->exec68kExCode(pc - 2, opCode);
    noteFreeInstruction();
}

void emu68000::exCode_0008() { callHook(); }
void emu68000::exCode_0009() { callHook(); }
void emu68000::exCode_000A() { noteFreeInstruction(); }
void emu68000::exCode_000B() { noteFreeInstruction(); }

void emu68000::addSystemRows(OpcodeRows& rows) {
    rows.add({"0100 1110 0100 yyyy", TRAP}, &emu68000::trap);
    rows.add({"0100 1110 0111 0110", TRAP_NOT_TAKEN}, &emu68000::trapv);
    rows.add({"1010 yyyy yyyy yyyy", FREE}, &emu68000::line1010);
    rows.add({"1111 yyyy yyyy yyyy", FREE}, &emu68000::line1111);
    rows.addModes({"0100 xxx1 10ee eeee", FREE}, DATA_MODES, [](auto) { return &emu68000::chk_mode0; });

    rows.addModes({"0100 0100 11ee eeee", MOVE_TO_STATUS, FlagClass::SPECIAL}, DATA_MODES,
                  [](auto m) { return &emu68000::move_ea_ccr<m>; });
    rows.addModes({"0100 0110 11ee eeee", MOVE_TO_STATUS, FlagClass::SPECIAL}, DATA_MODES,
                  [](auto m) { return &emu68000::move_ea_sr<m>; });
    rows.addModes({"0100 0000 11ee eeee", MOVE_FROM_STATUS}, DATA_ALTERABLE,
                  [](auto m) { return &emu68000::move_sr_ea<m>; });
    // These six words name an immediate as the destination, mode 7 with register 4. The ordinary
    // ANDI, EORI and ORI cannot have one, so none of their forms is lost.
    rows.add({"0000 0010 0011 1100", LOGIC_ON_STATUS, FlagClass::SPECIAL}, &emu68000::andi_ccr);
    rows.add({"0000 0010 0111 1100", LOGIC_ON_STATUS, FlagClass::SPECIAL}, &emu68000::andi_sr);
    rows.add({"0000 1010 0011 1100", LOGIC_ON_STATUS, FlagClass::SPECIAL}, &emu68000::eori_ccr);
    rows.add({"0000 1010 0111 1100", LOGIC_ON_STATUS, FlagClass::SPECIAL}, &emu68000::eori_sr);
    rows.add({"0000 0000 0011 1100", LOGIC_ON_STATUS, FlagClass::SPECIAL}, &emu68000::ori_ccr);
    rows.add({"0000 0000 0111 1100", LOGIC_ON_STATUS, FlagClass::SPECIAL}, &emu68000::ori_sr);

    rows.add({"0100 1110 0110 0yyy", MOVE_USP}, &emu68000::move_an_usp);
    rows.add({"0100 1110 0110 1yyy", MOVE_USP}, &emu68000::move_usp_an);
    rows.add({"0100 1110 0111 0010", STOP, FlagClass::SPECIAL}, &emu68000::stop);
    rows.add({"0100 1110 0111 0000", RESET}, &emu68000::reset);
    rows.add({"0100 1110 0111 0001", NOP}, &emu68000::nop);

    // In the chip's encoding these four would be ORI.B to an address register, which does not
    // exist, so the hooks take no real instruction's place.
    rows.add({"0000 0000 0000 1000", FREE}, &emu68000::exCode_0008);
    rows.add({"0000 0000 0000 1001", FREE}, &emu68000::exCode_0009);
    rows.add({"0000 0000 0000 1010", FREE}, &emu68000::exCode_000A);
    rows.add({"0000 0000 0000 1011", FREE}, &emu68000::exCode_000B);
}
