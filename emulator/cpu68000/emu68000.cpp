// The run loop, exceptions, the status register and the state record.

#include "emulator/cpu68000/emu68000.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "emulator/cpu68000/m68k_ex_code_class.h"
#include "emulator/cpu68000/operands.h"

using namespace cpu68000;

namespace {

constexpr uint32_t RESET_STACK_ADDRESS = 0;
constexpr uint32_t RESET_PC_ADDRESS = 4;

// The vector of interrupt level n is AUTOVECTOR_BASE + n.
constexpr unsigned AUTOVECTOR_BASE = 24;

// The vectors that set the interrupt mask on entry, one bit each, and the masks that they set.
constexpr uint32_t MASKING_VECTORS = 0xFE00000F;
constexpr std::array<uint16_t, 32> vectorLevelTable{
    7, 7, 5, 6, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 1, 2, 3, 4, 5, 6, 7,
};

// Leaves the last instruction of a run room to overshoot without overflowing the count.
constexpr int MAX_BUDGET = std::numeric_limits<int32_t>::max() - 1024;

// Far more than a working program executes in a row, and few enough for a frame of a crashed one to end quickly.
constexpr int MAX_FREE_STREAK = 256;

constexpr uint16_t levelBit(int level) { return level >= 0 && level < 16 ? 1 << level : 0; }

}  // namespace

void emu68000::resetCpu(int clock) {
    clockRate = clock;
    registers = {};
    usp = ssp = pc = 0;
    sr = 0;
    loadFlags(sr);
    stopFlag = 0;
    holdLevels(0);
}

void emu68000::hwReset() {
    sr = SR_SUPERVISOR | SR_INTERRUPT_MASK;
    loadFlags(sr);
    stackPointer() = ssp = getLongWord(RESET_STACK_ADDRESS);
    pc = getLongWord(RESET_PC_ADDRESS);
}

inline void emu68000::dispatch(uint16_t opcode) {
    opCode = opcode;
    (this->*jumpTable[opcode])();
}

int emu68000::execCode(int budget) {
    syncRequestFlag = false;
    runBudget = std::min(budget, MAX_BUDGET);
    runCycles = 0;
    freeStreak = 0;

    checkHInt();
    if (haltRequest || stopFlag) endRun();
    while (runCycles < runBudget) {
        dispatch(getWordPp());
        if (syncRequestFlag) break;
    }

    execCycles += runCycles;
    return runCycles;
}

int emu68000::execOpCode(uint32_t, uint16_t opcode) {
    if (stopFlag) return 0;
    checkHInt();

    // Replaying the hook itself would call the driver again, and so on until the host's stack ran out.
    const int32_t cyclesBefore = runCycles;
    dispatch(opcode == HOOK_OPCODE ? NOP_OPCODE : opcode);
    return runCycles - cyclesBefore;
}

// Called by every handler that can cost nothing, since a loop of those would never reach the budget.
void emu68000::noteFreeInstruction() {
    if (runCycles != freeStreakCycles) {
        freeStreakCycles = runCycles;
        freeStreak = 0;
    }
    if (++freeStreak >= MAX_FREE_STREAK) endRun();
}

void emu68000::requestHalt() {
    haltRequest = true;
    endRun();
}

void emu68000::setStopFlag(int flag) {
    stopFlag = flag;
    if (flag) endRun();
}

int emu68000::calcExecClock(float seconds) const { return static_cast<int>(static_cast<float>(clockRate) * seconds); }

bool emu68000::startInterrupt(int level) {
    if (level <= interruptMask()) return false;
    interrupt(AUTOVECTOR_BASE + level);
    return true;
}

bool emu68000::startVInt(int level) { return titleDriver->getIntEnableFlag() != 0 && startInterrupt(level); }

void emu68000::interrupt(unsigned vector) {
    const uint32_t target = getLongWord(vector * 4);
    const uint16_t oldSr = composeSr();

    uint16_t newSr = (oldSr & ~SR_TRACE) | SR_SUPERVISOR;
    if (vector < vectorLevelTable.size() && (MASKING_VECTORS >> vector & 1)) {
        newSr = (newSr & ~SR_INTERRUPT_MASK) | vectorLevelTable[vector] << 8;
    }
    loadSr(newSr);

    push<Size::LONG>(pc);
    push<Size::WORD>(oldSr);
    pc = target & ADDRESS_MASK;
    stopFlag = 0;
}

void emu68000::setInterruptTrigger(int level) { holdLevels(interruptTrigger | levelBit(level)); }
void emu68000::clearInterruptTrigger(int level) { holdLevels(interruptTrigger & ~levelBit(level)); }

void emu68000::holdLevels(uint16_t levels) {
    interruptTrigger = levels;
    interruptTriggerLevel = std::bit_width((levels & 0xFFu) >> 1);
}

void emu68000::checkHInt() { startInterrupt(interruptTriggerLevel); }

uint16_t emu68000::composeSr() {
    sr = (sr & ~SR_FLAGS) | flagX << 4 | flagN << 3 | flagZ << 2 | flagV << 1 | flagC;
    return sr;
}

void emu68000::loadFlags(uint16_t value) {
    flagC = value & 1 << 0;
    flagV = value & 1 << 1;
    flagZ = value & 1 << 2;
    flagN = value & 1 << 3;
    flagX = value & 1 << 4;
}

// Changes the stack along with the mode.
void emu68000::loadSr(uint16_t value) {
    loadFlags(value);
    stackPointerCopy() = stackPointer();
    sr = value;
    stackPointer() = stackPointerCopy();
}

void emu68000::writeSr(uint16_t value) {
    loadSr(value);
    checkHInt();
}

int emu68000::saveState(uint32_t, uint8_t* buffer, int, uint8_t** cursor) {
    Record record{.usp = usp, .ssp = ssp, .pc = pc, .sr = composeSr()};
    for (int reg = 0; reg < 8; ++reg) {
        record.dataReg[reg] = dataReg(reg);
        record.adrsReg[reg] = adrsReg(reg);
    }
    record.runState = (stopFlag ? Record::STOPPED : 0) | (haltRequest ? Record::HALTED : 0);

    StateWriter writer{buffer};
    writer(record);
    if (cursor) *cursor = writer.position;
    return 0;
}

int emu68000::loadState(uint32_t, const uint8_t* buffer, int, const uint8_t** cursor) {
    Record record;
    StateReader reader{buffer};
    reader(record);
    if (cursor) *cursor = reader.position;

    for (int reg = 0; reg < 8; ++reg) {
        dataReg(reg) = record.dataReg[reg];
        adrsReg(reg) = record.adrsReg[reg];
    }
    usp = record.usp;
    ssp = record.ssp;
    pc = record.pc;
    sr = record.sr;
    loadFlags(sr);
    stopFlag = (record.runState & Record::STOPPED) != 0;
    haltRequest = record.runState & Record::HALTED;
    return 0;
}
