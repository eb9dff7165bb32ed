/*
 * Checks the hook words that are written over instructions to call the driver. The original word
 * goes into a store keyed by address, and when the hook is reached it is replayed from there, so
 * that registers and cycles come out as if nothing had been replaced.
 */
#include "tests/emulator/cpu68000/machine.h"

namespace cpu68000 {
namespace {

using Cpu68000Hooks = MachineTest;
using testing::ElementsAre;
using testing::Pair;

TEST_F(Cpu68000Hooks, AHookedProgramRunsExactlyLikeThePlainOne) {
    const Words code{
        0x23FC, 0x1234, 0x5678, 0x0000, 0x3000,  // move.l #$12345678,$3000
        0x41FA, 0x0010,                          // lea 16(pc),a0
        0x6002,                                  // bra.s over the next word
        0x7001,                                  // moveq #1,d0
        0x2238, 0x3000,                          // move.l $3000,d1
    };
    constexpr int CYCLES = 28 + 8 + 10 + 16;
    load(code);
    ASSERT_EQ(cpu.execCode(CYCLES), CYCLES);
    const Record plain = state();

    // Clears the first run's result, so that the hooked MOVE has to store it again.
    store(0x3000, 4, 0);
    load(code);
    for (uint32_t address : {START, START + 10, START + 14}) hook(address);
    cpu.clearExecCycles();
    EXPECT_EQ(cpu.execCode(CYCLES), CYCLES);
    EXPECT_EQ(state(), plain);
    EXPECT_EQ(cpu.getExecCycles(), CYCLES);
    // Only the three hooked instructions are replayed; the last MOVE.L with its 16 cycles runs
    // normally.
    EXPECT_EQ(replayedCycles, 28 + 8 + 10);
    EXPECT_THAT(hookCalls, ElementsAre(Pair(START, 8), Pair(START + 10, 8), Pair(START + 14, 8)));
}

TEST_F(Cpu68000Hooks, AnUnknownHookAndOneThatReplacedAHookBothReplayNop) {
    // The first hook has no stored word and the second has a hook word stored. Replaying NOP for
    // both keeps a hook from calling itself.
    load({HOOK_OPCODE, HOOK_OPCODE});
    hook(START + 2);
    EXPECT_EQ(cpu.execCode(8), 8);
    EXPECT_EQ(state().pc, START + 4);
    EXPECT_EQ(hookCalls.size(), 2u);
}

TEST_F(Cpu68000Hooks, OfTheOtherHookWordsOnlyNineReachesTheDriver) {
    load({0x000A, 0x0009, 0x000B, NOP_OPCODE});
    // The three hook words cost no cycles, so even a budget of 1 lasts until the NOP.
    EXPECT_EQ(cpu.execCode(1), 4);
    EXPECT_THAT(hookCalls, ElementsAre(Pair(START + 2, 9)));
}

TEST_F(Cpu68000Hooks, NothingIsReplayedWhileStopped) {
    load({});
    cpu.setStopFlag(1);
    const Record before = state();
    EXPECT_EQ(cpu.execOpCode(START, 0x7001), 0);
    EXPECT_EQ(state(), before);
}

TEST(Cpu68000HookStore, KeepsTheFirstWordForAnAddressUntilItIsFull) {
    m68kExCodeClass store;
    EXPECT_EQ(store.getOriginalCodeFromPC(0), 0x4E71);

    // Each address is entered twice, and duplicates use up room too. Address 127 gets 0x70FE and
    // then 0x70FF, and the lookup returns the first.
    for (int index = 0; index < 256; ++index) EXPECT_EQ(store.entryCode(index / 2, 0x7000 + index), index);
    // The 257th entry is refused with -1, and its address then reads as NOP like any unknown one.
    EXPECT_EQ(store.entryCode(0x500, 0x4E75), -1);
    EXPECT_EQ(store.getOriginalCodeFromPC(127), 0x70FE);
    EXPECT_EQ(store.getOriginalCodeFromPC(0x500), 0x4E71);
}

}  // namespace
}  // namespace cpu68000
