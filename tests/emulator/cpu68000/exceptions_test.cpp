/*
 * Checks how the 68000 core enters and leaves exceptions: interrupts, traps, STOP and writes to
 * the status register. Each test loads a few words with a chosen register record, steps or
 * requests an interrupt, and compares the whole state or the stack frame. Some expectations differ
 * from a real 68000 on purpose of the test, such as status writes that need no privilege, so they
 * describe this core and not the manual.
 */
#include <tuple>

#include "tests/emulator/cpu68000/machine.h"

namespace cpu68000 {
namespace {

constexpr uint16_t STOP = 0x4E72;
constexpr uint16_t RTE = 0x4E73;
constexpr uint16_t MOVE_TO_SR = 0x46FC;

class Cpu68000Exceptions : public MachineTest {
protected:
    // The frame is six bytes, the old SR below the old PC. This holds only for a single entry that
    // began with the supervisor stack at its initial value.
    void expectEntered(unsigned vector, uint16_t sr, uint16_t pushedSr, uint32_t pushedPc) {
        const Record now = state();
        EXPECT_EQ(now.pc, handlerAddress(vector));
        EXPECT_EQ(now.sr, sr);
        EXPECT_EQ(now.runState, 0u);
        EXPECT_EQ(now.adrsReg[7], SUPERVISOR_STACK - 6);
        EXPECT_EQ(fetch(SUPERVISOR_STACK - 6, 2), pushedSr);
        EXPECT_EQ(fetch(SUPERVISOR_STACK - 4, 4), pushedPc);
    }
};

TEST_F(Cpu68000Exceptions, AnInterruptMustExceedTheMaskAndIsNotRemembered) {
    // The new SR has mask 3, which would admit level 4. The request refused before it must not
    // come back, so the step ends at the next instruction.
    load({MOVE_TO_SR, 0xA315}, initial(0x2400));
    EXPECT_FALSE(cpu.startInterrupt(4));
    EXPECT_EQ(state(), initial(0x2400));
    step();
    EXPECT_EQ(state().pc, START + 4);

    cpu.clearExecCycles();
    EXPECT_TRUE(cpu.startInterrupt(4));
    // Autovectors are 24 plus the level, so level 4 uses 28. Entry clears the trace bit and raises
    // the mask to the level: 0xA315 becomes 0x2415. It adds no cycles.
    expectEntered(28, 0x2415, 0xA315, START + 4);
    EXPECT_EQ(cpu.getExecCycles(), 0);
}

TEST_F(Cpu68000Exceptions, TheVerticalBlankIsTakenOnlyWhileTheDriverEnablesIt) {
    // Any enable value other than 0 counts, even one with its low bit clear such as 0x8000.
    for (auto [enable, mask, taken] : {std::tuple{0, 3, false}, {1, 3, true}, {0x8000, 3, true}, {1, 4, false}}) {
        SCOPED_TRACE(enable);
        load({}, initial(0x2000 | mask << 8));
        setIntEnableFlag(enable);
        EXPECT_EQ(cpu.startVInt(4), taken);
        EXPECT_EQ(state().pc, taken ? handlerAddress(28) : START);
    }
}

TEST_F(Cpu68000Exceptions, EntryReducesTheStackAndTheVectorButPushesTheWholePc) {
    Record record = initial(0x2001);
    // The high bytes show what is cut: the stack accesses and the loaded vector lose theirs, while
    // A7 itself and the pushed PC keep them.
    record.adrsReg[7] = 0xFF008000;
    record.pc = 0xAB001000;
    load({}, record);
    store(0x70, 4, 0xCD004000);
    EXPECT_EQ(accessesOf([&] { cpu.startInterrupt(4); }), "r4:70 w4:7ffc=ab001000 w2:7ffa=2001");
    EXPECT_EQ(state().pc, 0x4000u);
    EXPECT_EQ(state().adrsReg[7], 0xFF007FFAu);
}

TEST_F(Cpu68000Exceptions, OnlyTheFirstFourVectorsAndTheAutovectorsSetTheMask) {
    // Vectors 0 to 3 set the masks 7, 7, 5 and 6, and 25 to 31 set their own level. The others, 24
    // included, leave the mask at 3.
    for (auto [vector, mask] : {std::pair{0u, 7}, {1, 7}, {2, 5}, {3, 6}, {4, 3}, {24, 3}, {25, 1}, {31, 7}, {32, 3}}) {
        load({}, initial(0x2300));
        cpu.interrupt(vector);
        EXPECT_EQ(state().sr, 0x2000 | mask << 8) << "vector " << vector;
    }
}

TEST_F(Cpu68000Exceptions, UserModeLeavesItsStackAndReturnsToIt) {
    // Moving the user stack by 2 first makes the saved pointer differ from its initial value, so a
    // stale one would show.
    load({0x558F}, initial(X));  // subq.l #2,a7
    storeWords(handlerAddress(26), {0x7000, RTE});
    step();
    cpu.startInterrupt(2);
    expectEntered(26, 0x2200 | X, X, START + 2);
    EXPECT_EQ(state().usp, USER_STACK - 2);

    // MOVEQ takes 4 cycles and RTE 20. The zero flag that MOVEQ sets must vanish when RTE restores
    // the old SR.
    EXPECT_EQ(cpu.execCode(24), 24);
    Record expected = initial(X);
    expected.pc = START + 2;
    expected.usp = expected.adrsReg[7] = USER_STACK - 2;
    EXPECT_EQ(state(), expected);
}

TEST_F(Cpu68000Exceptions, TrapsPushTheRightAddressAndKeepTheMask) {
    struct Row {
        uint16_t word;
        unsigned vector;
        uint32_t pushedPc;
        int cycles;
    };
    // The traps push the address after them, but the words starting with A and F push their own
    // address and cost no cycles. V is set because TRAPV does nothing without it.
    for (Row row : {Row{0x4E40, 32, START + 2, 34},
                    {0x4E4F, 47, START + 2, 34},
                    {0x4E76, 7, START + 2, 34},
                    {0xA123, 10, START, 0},
                    {0xF123, 11, START, 0}}) {
        SCOPED_TRACE(row.vector);
        load({row.word}, initial(0x8300 | V));
        EXPECT_EQ(step(), row.cycles);
        expectEntered(row.vector, 0x2300 | V, 0x8300 | V, row.pushedPc);
    }
}

TEST_F(Cpu68000Exceptions, StopWaitsForAnInterruptAboveItsMask) {
    load({STOP, 0x2304, NOP_OPCODE});
    // STOP itself takes 4 cycles and gives up the rest of the budget; after that each call returns
    // 0 until an interrupt above mask 3 arrives.
    EXPECT_EQ(cpu.execCode(1000), 4);
    EXPECT_FALSE(cpu.startInterrupt(3));
    EXPECT_EQ(cpu.execCode(1000), 0);
    EXPECT_EQ(state().runState, Record::STOPPED);

    EXPECT_TRUE(cpu.startInterrupt(4));
    expectEntered(28, 0x2404, 0x2304, START + 4);
    EXPECT_GT(cpu.execCode(1), 0);
}

TEST_F(Cpu68000Exceptions, TheHighestHeldLevelIsTakenAsSoonAsTheMaskAllows) {
    // Levels outside the valid range leave nothing behind. With 6 cleared, 5 is the highest held,
    // and being taken doesn't release it: every case below enters vector 29 again.
    for (int level : {-1, 0, 2, 5, 6, 9, 40}) cpu.setInterruptTrigger(level);
    cpu.clearInterruptTrigger(6);

    // MOVE to SR, ANDI to SR, EORI to SR and STOP.
    for (const Words& code : {Words{MOVE_TO_SR, 0x2100}, {0x027C, 0x2100}, {0x0A7C, 0x0600}, {STOP, 0x2100}}) {
        SCOPED_TRACE(code[0]);
        load(code);
        step();
        expectEntered(29, 0x2500, 0x2100, START + 4);
    }

    load({}, initial(0x2400));
    // A budget of 0 is enough for a held level to be taken.
    cpu.execCode(0);
    expectEntered(29, 0x2500, 0x2400, START);

    // Only 2 is still held, and it doesn't exceed a mask of 2.
    cpu.clearInterruptTrigger(5);
    load({}, initial(0x2200));
    cpu.execCode(0);
    EXPECT_EQ(state().pc, START);
}

TEST_F(Cpu68000Exceptions, StatusWritesNeedNoPrivilegeAndSwitchStacks) {
    struct Row {
        const char* name;
        Words code;
        uint16_t before;
        uint16_t after;
        uint32_t stack;
    };
    // Writes to SR keep all 16 bits, so 0x0003 turns into 0xFFFC, but writes to CCR reach only the
    // low five. Changing the supervisor bit swaps A7 at once. RTR pops six bytes yet restores only
    // the flags.
    for (const Row& row : std::vector<Row>{
             {"andi #$00ff,sr", {0x027C, 0x00FF}, 0x2715, 0x0015, USER_STACK},
             {"ori #$2000,sr", {0x007C, 0x2000}, 0x0001, 0x2001, SUPERVISOR_STACK},
             {"eori #$ffff,sr", {0x0A7C, 0xFFFF}, 0x0003, 0xFFFC, SUPERVISOR_STACK},
             {"move #$ffff,ccr", {0x44FC, 0xFFFF}, 0x0000, 0x001F, USER_STACK},
             {"andi #$05,ccr", {0x023C, 0x0005}, 0x27FF, 0x27E5, SUPERVISOR_STACK},
             {"ori #$ffe2,ccr", {0x003C, 0xFFE2}, 0x0001, 0x0003, USER_STACK},
             {"eori #$ff,ccr", {0x0A3C, 0x00FF}, 0x0001, 0x001E, USER_STACK},
             {"rtr", {0x4E77}, 0x271F, 0x2700, SUPERVISOR_STACK + 6},
             {"move usp,a7", {0x4E6F}, 0x2700, 0x2700, USER_STACK},
         }) {
        load(row.code, initial(row.before));
        step();
        EXPECT_EQ(state().sr, row.after) << row.name;
        EXPECT_EQ(state().adrsReg[7], row.stack) << row.name;
    }
}

TEST_F(Cpu68000Exceptions, InUserModeTheUserStackPointerIsA7) {
    load({0x4E60, 0x4E69, 0x4E40}, initial(0));  // move a0,usp; move usp,a1; trap #0
    // The two moves take 8 cycles, so a budget of 9 lets the TRAP run as well. Its entry saves A7
    // as the user stack pointer, replacing what the first move stored from A0.
    cpu.execCode(9);
    EXPECT_EQ(state().adrsReg[1], USER_STACK);
    EXPECT_EQ(state().usp, USER_STACK);
}

}  // namespace
}  // namespace cpu68000
