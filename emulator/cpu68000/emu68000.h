// The board's main processor: an interpreter of the 68000 instruction set. Each opcode word selects a handler that
// executes the whole instruction, sets the flags and counts its cycles. Every memory access is one call of the title
// driver, which may ask for a sync or a halt from inside it.
//
// Traps and autovectored interrupts are modelled. Bus and address errors, privilege, tracing and the exceptions of
// CHK, of a zero divisor and of an illegal instruction are not.
//
// Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "emulator/board/state_cursor.h"
#include "emulator/cpu68000/forms.h"

class titleDriverBase;

namespace cpu68000 {

class OpcodeRows;

// The processor's part of a state image.
struct Record {
    static constexpr uint32_t STOPPED = 1 << 0;
    static constexpr uint32_t HALTED = 1 << 1;

    std::array<uint32_t, 8> dataReg{};
    std::array<uint32_t, 8> adrsReg{};
    uint32_t usp = 0;
    uint32_t ssp = 0;
    uint32_t pc = 0;
    uint16_t sr = 0;
    uint32_t runState = 0;

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(dataReg, adrsReg, usp, ssp, pc, sr, runState);
    }

    bool operator==(const Record&) const = default;
};

}  // namespace cpu68000

class emu68000 {
public:
    static constexpr size_t RECORD_SIZE = recordSize<cpu68000::Record>();

    // Set-up, in this order. A reset of the board repeats the last two.
    void setTitleDriver(titleDriverBase* driver) { titleDriver = driver; }
    bool initJumpTable();
    void resetCpu(int clock);
    void hwReset();

    // Runs until the budget is reached, or a sync, a halt or STOP ends the run, and returns the cycles used: 0 while
    // halted or stopped. A long streak of instructions that cost nothing also ends the run.
    int execCode(int budget);

    // Executes the word that a hook replaced, with pc already behind it. Its cycles are returned, and are also
    // counted in the run in progress.
    int execOpCode(uint32_t address, uint16_t opcode);

    // Each of these ends the run in progress after the current instruction.
    void setSyncRequestFlag() { syncRequestFlag = true; }
    void requestHalt();
    void setStopFlag(int flag);

    void requestResumeHalt() { haltRequest = false; }
    // Halted or stopped.
    bool isWaiting() const { return haltRequest || stopFlag; }

    // Takes an autovectored interrupt if its level exceeds the mask. A refused request is not remembered.
    bool startInterrupt(int level);
    // The vertical blank's request: `startInterrupt` of the level, if the title driver's interrupt-enable word is set.
    bool startVInt(int level);
    void interrupt(unsigned vector);

    // A held level is taken whenever a run starts, or SR is written, with the mask below it.
    void setInterruptTrigger(int level);
    void clearInterruptTrigger(int level);
    void checkHInt();

    void clearExecCycles() { execCycles = 0; }
    int getExecCycles() const { return static_cast<int>(execCycles); }
    int calcExecClock(float seconds) const;

    uint32_t getPc() const { return pc; }

    // The buffer must have RECORD_SIZE bytes; the cursor, if given, is left behind them. Both return 0.
    int saveState(uint32_t, uint8_t* buffer, int, uint8_t** cursor = nullptr);
    int loadState(uint32_t, const uint8_t* buffer, int, const uint8_t** cursor = nullptr);

    using Handler = void (emu68000::*)();

    // A row of the opcode template: one handler and the opcode words that reach it.
    struct OPCODETABLE {
        static constexpr uint16_t TERMINATOR = 0xFFFF;
        static constexpr uint16_t SPAN_PRESENT = 0x8000;

        Handler handler;
        uint16_t base;
        uint16_t regShift;   // Where a three-bit field takes every value, or 0.
        int16_t span;        // SPAN_PRESENT plus the mask of the low bits that take every value, or 0.
        uint8_t baseCycles;  // Execution reads neither this nor the flag class.
        cpu68000::FlagClass flagClass;
    };

    // The rows that the handler table is built from, up to and including the terminator. A later row wins.
    static std::span<const OPCODETABLE> opcodeTemplate();
    Handler handlerOf(uint16_t opcode) const { return jumpTable[opcode]; }

    // The handlers of the words that are no instructions.
    void illegalCode();
    void exCode_0008();
    void exCode_0009();
    void exCode_000A();
    void exCode_000B();

private:
    using Size = cpu68000::Size;
    using Mode = cpu68000::Mode;
    using Operation = cpu68000::Operation;
    using BitOperation = cpu68000::BitOperation;
    using Shift = cpu68000::Shift;
    using Condition = cpu68000::Condition;
    using OpcodeRows = cpu68000::OpcodeRows;

    static constexpr uint16_t SR_TRACE = 0x8000;
    static constexpr uint16_t SR_SUPERVISOR = 0x2000;
    static constexpr uint16_t SR_INTERRUPT_MASK = 0x0700;
    static constexpr uint16_t SR_FLAGS = 0x001F;

    // emu68000.cpp
    inline void dispatch(uint16_t opcode);
    void endRun() { runBudget = runCycles; }
    void noteFreeInstruction();
    void holdLevels(uint16_t levels);
    bool isSupervisor() const { return sr & SR_SUPERVISOR; }
    int interruptMask() const { return (sr & SR_INTERRUPT_MASK) >> 8; }
    uint32_t& stackPointerCopy() { return isSupervisor() ? ssp : usp; }
    uint16_t composeSr();
    void loadFlags(uint16_t value);
    void loadSr(uint16_t value);
    void writeSr(uint16_t value);

    // opcode_table.cpp
    bool allocJumpTable();
    void setRegBit(std::span<const OPCODETABLE> rows, size_t index, uint16_t opcode, uint16_t regShift);

    // One declaration a line keeps the lists below readable as lists.
    // clang-format off

    // operands.h
    uint32_t& dataReg(int number) { return registers[number]; }
    uint32_t& adrsReg(int number) { return registers[8 + number]; }
    uint32_t& stackPointer() { return adrsReg(7); }
    // The opcode's two register fields. Y is the one that belongs to the effective address.
    int regX() const { return (opCode >> 9) & 7; }
    int regY() const { return opCode & 7; }
    int quickValue() const { return regX() == 0 ? 8 : regX(); }
    inline uint8_t getByte(uint32_t address);
    inline uint16_t getWord(uint32_t address);
    inline uint32_t getLongWord(uint32_t address);
    inline void setByte(uint32_t address, uint8_t value);
    inline void setWord(uint32_t address, uint16_t value);
    inline void setLongWord(uint32_t address, uint32_t value);
    inline uint16_t getWordCd();
    inline uint16_t getWordPp();
    inline uint32_t getLongWordCd();
    inline uint32_t getLongWordPp();
    inline uint32_t indexedAddress(uint32_t base, uint16_t indexWord) const;
    inline uint8_t f_bsMode6(int reg);
    inline uint16_t f_wsMode6(int reg);
    inline uint32_t f_lsMode6(int reg);
    inline uint8_t f_bsMode10();
    inline uint16_t f_wsMode10();
    inline uint32_t f_lsMode10();
    template <Size> uint32_t readMemory(uint32_t address);
    template <Size> void writeMemory(uint32_t address, uint32_t value);
    template <Size> uint32_t readImmediate();
    template <Mode> uint32_t peekAddress(int reg);
    template <Mode> uint32_t takeAddress(int reg);
    template <Size, Mode> uint32_t readOperand(int reg);
    template <Size, Mode> uint32_t peekOperand(int reg);
    template <Size, Mode> void writeOperand(int reg, uint32_t value);
    template <Size> void push(uint32_t value);
    template <Size> uint32_t pop();

    // alu.h
    template <Size> uint32_t logicResult(uint32_t value);
    template <Size> void latchSum(uint32_t source, uint32_t destination, bool carry);
    template <Size> void latchDifference(uint32_t source, uint32_t destination, bool borrow);
    template <Size> void compare(uint32_t source, uint32_t destination);
    template <Operation, Size> uint32_t operate(uint32_t source, uint32_t destination);
    template <Operation, Size, Mode> void combine(int reg, uint32_t source);

    // The handlers, by source file. A name is the mnemonic, then the source and the destination where the mnemonic has
    // several forms, with "ea" for the operand that the Mode argument describes: ADD.B (A0),D1 is
    // add_ea_dn<BYTE, INDIRECT>. Each file lists the rows of its own handlers, and so instantiates them.

    // movement.cpp
    static void addMovementRows(OpcodeRows& rows);
    template <Size, Mode source, Mode destination> void move();
    template <Size, Mode> void movea();
    void moveq();
    template <Size, Mode> void movem_reg_ea();
    template <Size, Mode> void movem_ea_reg();
    template <Size> void storeRegistersDownwards(uint16_t list);
    template <Size> void loadRegistersUpwards(uint16_t list);
    template <Size> void movep_ay_dx();
    template <Size> void movep_dx_ay();
    template <Mode> void lea();
    template <Mode> void pea();
    void exg_dn_dn();
    void exg_an_an();
    void exg_dn_an();
    void link();
    void unlk();

    // arithmetic.cpp
    static void addArithmeticRows(OpcodeRows& rows);
    template <Size, Mode> void add_ea_dn();
    template <Size, Mode> void add_dn_ea();
    template <Size, Mode> void adda();
    template <Size, Mode> void addi();
    template <Size, Mode> void addq();
    template <Size> void addx_dx_dn();
    template <Size> void addx_ax_an();
    template <Size, Mode> void sub_ea_dn();
    template <Size, Mode> void sub_dn_ea();
    template <Size, Mode> void suba();
    template <Size, Mode> void subi();
    template <Size, Mode> void subq();
    template <Size> void subx_dx_dn();
    template <Size> void subx_ax_an();
    template <Size, Mode> void cmp_ea_dn();
    template <Size, Mode> void cmpa();
    template <Size, Mode> void cmpi();
    template <Size> void cmpm_ry_rx();

    // single_operand.cpp
    static void addSingleOperandRows(OpcodeRows& rows);
    template <Size, Mode> void neg();
    template <Size, Mode> void negx();
    template <Size, Mode> void not_ea();
    template <Size, Mode> void clr();
    template <Size, Mode> void tst();
    template <Mode> void tas();
    void ext_w();
    void ext_l();
    void swap();

    // multiply_divide.cpp
    static void addMultiplyDivideRows(OpcodeRows& rows);
    template <Mode> void mulu();
    template <Mode> void muls();
    template <Mode> void divu();
    template <Mode> void divs();
    template <class Quotient> void divide(int64_t dividend, int64_t divisor);

    // decimal.cpp
    static void addDecimalRows(OpcodeRows& rows);
    void abcd_dy_dx();
    void abcd_ay_ax();
    void sbcd_dn_dn();
    void sbcd_an_an();
    template <Mode> void nbcd();
    uint32_t decimalSum(uint32_t source, uint32_t destination);
    uint32_t decimalDifference(uint32_t source, uint32_t destination);
    uint32_t decimalResult(int value, bool carry);

    // logic.cpp
    static void addLogicRows(OpcodeRows& rows);
    template <Size, Mode> void and_ea_dn();
    template <Size, Mode> void and_dn_ea();
    template <Size, Mode> void andi();
    template <Size, Mode> void or_ea_dn();
    template <Size, Mode> void or_dn_ea();
    template <Size, Mode> void ori();
    template <Size, Mode> void eor();
    template <Size, Mode> void eori();

    // bits.cpp
    static void addBitRows(OpcodeRows& rows);
    template <BitOperation, Mode> void bit_dn();
    template <BitOperation, Mode> void bit_data();
    template <BitOperation, Mode> void operateOnBit(uint32_t number);

    // shifts.cpp
    static void addShiftRows(OpcodeRows& rows);
    template <Shift, Size> void shift_imm_dn();
    template <Shift, Size> void shift_dx_dn();
    template <Shift, Mode> void shift_w_ea();
    template <Shift, Size, Mode> void shiftOperand(int count);

    // flow.cpp
    static void addFlowRows(OpcodeRows& rows);
    template <Condition> bool holds() const;
    template <Condition> void bcc_b();
    template <Condition> void bcc_w();
    void bra_b();
    void bra_w();
    void bsr_b();
    void bsr_w();
    template <Condition> void dbcc();
    template <Condition, Mode> void scc();
    template <Mode> void jmp();
    template <Mode> void jsr();
    void rts();
    void rtr();
    void rte();

    // system.cpp
    static void addSystemRows(OpcodeRows& rows);
    void trap();
    void trapv();
    void line1010();
    void line1111();
    void chk_mode0();
    template <Mode> void move_ea_ccr();
    template <Mode> void move_ea_sr();
    template <Mode> void move_sr_ea();
    void andi_ccr();
    void andi_sr();
    void eori_ccr();
    void eori_sr();
    void ori_ccr();
    void ori_sr();
    void move_an_usp();
    void move_usp_an();
    void stop();
    void reset();
    void nop();
    void refuseOpcode(unsigned vector);
    void callHook();

    // clang-format on

    uint32_t clockRate = 0;

    // D0-D7, then A0-A7, as index words and MOVEM number them. A7 is the stack pointer of the current mode, whose
    // copy below is stale until the mode changes.
    std::array<uint32_t, 16> registers{};
    uint32_t usp = 0;
    uint32_t ssp = 0;
    uint32_t pc = 0;
    uint16_t sr = 0;  // Its flag bits are up to date only after composeSr.
    uint16_t opCode = 0;
    bool flagC = false;
    bool flagV = false;
    bool flagZ = false;
    bool flagN = false;
    bool flagX = false;
    int32_t runCycles = 0;

    // What the flags are computed from. They carry nothing from one instruction to the next.
    uint32_t srcLatch = 0;
    uint32_t dstLatch = 0;
    uint32_t resLatch = 0;

    std::unique_ptr<Handler[]> jumpTable;
    bool haltRequest = false;
    int32_t stopFlag = 0;
    int32_t runBudget = 0;
    uint32_t execCycles = 0;
    bool syncRequestFlag = false;
    uint16_t interruptTrigger = 0;
    uint16_t interruptTriggerLevel = 0;
    titleDriverBase* titleDriver = nullptr;

    // How many instructions in a row have cost nothing, and the value of runCycles while they did.
    int freeStreak = 0;
    int32_t freeStreakCycles = 0;
};
