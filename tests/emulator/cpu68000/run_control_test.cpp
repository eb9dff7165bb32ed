/*
 * Tests how a run of the processor begins and ends, and how its state is reset, saved and
 * restored. A run takes a budget of cycles and stops at an instruction boundary once the budget is
 * reached, or earlier through a sync request, a halt or a stopped state. The tests raise such
 * requests from the bus callback, in the middle of an instruction, and judge the outcome by the
 * returned cycles. The record tests fix the byte layout that saved states depend on.
 */
#include <limits>
#include <numeric>

#include "tests/emulator/cpu68000/machine.h"

namespace cpu68000 {
namespace {

using Cpu68000Run = MachineTest;
using Cpu68000Record = MachineTest;

constexpr uint16_t NOP = NOP_OPCODE;

TEST_F(Cpu68000Run, EndsAtTheFirstInstructionBoundaryThatReachesTheBudget) {
    const Words code{NOP, 0x3010, 0x2010, NOP};  // 4, 8, 12 and 4 cycles
    int total = 0;
    // Whole instructions are executed until the sum reaches the budget: 10 needs 4 + 8 = 12, and
    // 13 is not yet reached at 12, so the third instruction brings it to 24. A budget of 0 or less
    // executes nothing.
    for (auto [budget, cycles] : {std::pair{-5, 0}, {0, 0}, {1, 4}, {4, 4}, {10, 12}, {12, 12}, {13, 24}}) {
        load(code);
        EXPECT_EQ(cpu.execCode(budget), cycles) << "budget " << budget;
        // The counter runs on across runs and loads until it is cleared explicitly.
        EXPECT_EQ(cpu.getExecCycles(), total += cycles);
    }
    cpu.clearExecCycles();
    EXPECT_EQ(cpu.getExecCycles(), 0);
    // Without a budget the processor must not even fetch an opcode.
    EXPECT_EQ(accessesOf([&] { cpu.execCode(0); }), "");
}

TEST_F(Cpu68000Run, TheLargestBudgetDoesNotOverflowTheCount) {
    // Expensive instructions keep the test short, since at 158 cycles each some 13.6 million of
    // them use up the budget. The last one may cross the largest int, and a sum that wrapped to a
    // negative number would fail the comparison.
    load(Words(1000, 0x81C1));                  // divs d1,d0
    storeWords(START + 2000, {0x4EF8, START});  // jmp START
    EXPECT_GT(cpu.execCode(std::numeric_limits<int>::max()), 2'000'000'000);
}

TEST_F(Cpu68000Run, ASyncRequestEndsOnlyTheRunInProgress) {
    load({NOP, 0x31C0, 0x3000, NOP, NOP, NOP});  // move.w d0,$3000
    onAccess = [&](uint32_t address) {
        if (address == 0x3000) cpu.setSyncRequestFlag();
    };
    // The move finishes after its write raised the request, so 4 + 12 cycles are counted and the
    // following NOPs wait.
    EXPECT_EQ(cpu.execCode(1000), 16);
    // Three NOPs run in full, which shows that the old request was used up.
    EXPECT_EQ(cpu.execCode(12), 12);
}

TEST_F(Cpu68000Run, AHaltFinishesTheInstructionAndOutlastsAReset) {
    load({0x3038, 0x3000, NOP});  // move.w $3000,d0
    store(0x3000, 2, 0x1234);
    onAccess = [&](uint32_t address) {
        if (address == 0x3000) cpu.requestHalt();
    };
    // The halt arrives during the operand read, but the value still has to reach D0.
    EXPECT_EQ(cpu.execCode(1000), 12);
    EXPECT_EQ(state().dataReg[0], 0x1234u);
    EXPECT_EQ(accessesOf([&] { EXPECT_EQ(cpu.execCode(1000), 0); }), "");

    // Vector 1 supplies the program counter at reset. It points past the two-word move to the NOP,
    // which the resumed processor then executes.
    store(4, 4, START + 4);
    cpu.resetCpu(7'000'000);
    cpu.hwReset();
    EXPECT_EQ(cpu.execCode(1000), 0);
    cpu.requestResumeHalt();
    EXPECT_EQ(cpu.execCode(4), 4);
}

TEST_F(Cpu68000Run, ALoopThatCostsNothingStillReturns) {
    // Line A, line F, ILLEGAL, CHK, the idle hooks, and a hook that replays line F. Wherever the processor reads,
    // vectors included, it finds the word again.
    store(0x00080008, 2, 0xF000);
    // Memory repeats every 64 KiB, so this is the word at address 8. The word 0xF000 has to be
    // there first, because the hook remembers it as the original.
    hook(0x00080008);
    for (uint16_t word : {0xA000, 0xF000, 0x4AFC, 0x4180, 0x0009, 0x000A, 0x000B, 0x0008}) {
        Record record = initial();
        record.pc = 0x00080008;
        load({}, record);
        // Each read finds the word twice in a row. A vector read as 0x00080008 therefore leads
        // back to the hooked address, and one read as 0xA000A000 to a place that will again hold
        // 0xA000.
        onAccess = [&](uint32_t address) { storeWords(address, {word, word}); };
        EXPECT_EQ(cpu.execCode(100), 0) << std::hex << word;
    }
}

TEST_F(Cpu68000Run, FreeInstructionsAmongOthersDoNotShortenARun) {
    load({0x4AFC, 0x4AFC, 0x60FA});  // illegal; illegal; bra START
    // The branch goes back by 6 bytes and costs 10 cycles, the two illegal words cost nothing. It
    // takes 10,000 rounds to use the budget, so the guard against free loops must not count free
    // instructions over the whole run.
    EXPECT_EQ(cpu.execCode(100'000), 100'000);
}

TEST_F(Cpu68000Run, ResetClearsTheRegistersAndReadsTheFirstTwoVectors) {
    // Trace bit and all flags set in user mode, so each part of the status register has something
    // to lose.
    Record dirty = initial(0x801F);
    dirty.dataReg.fill(5);
    dirty.adrsReg.fill(6);
    dirty.runState = Record::STOPPED;
    load({}, dirty);
    cpu.setInterruptTrigger(5);
    cpu.resetCpu(7'000'000);
    EXPECT_EQ(cpu.execCode(0), 0);
    EXPECT_EQ(state(), Record{});

    storeWords(0, {0x0008, 0x4000, 0xAB00, 0x0400});
    // Exactly two long reads, first the stack pointer and then the program counter.
    EXPECT_EQ(accessesOf([&] { cpu.hwReset(); }), "r4:0 r4:4");
    EXPECT_EQ(state(),
              (Record{.adrsReg = {0, 0, 0, 0, 0, 0, 0, 0x84000}, .ssp = 0x84000, .pc = 0xAB000400, .sr = 0x2700}));
    EXPECT_EQ(cpu.getExecCycles(), 0);
}

TEST_F(Cpu68000Run, ConvertsSecondsToCyclesInSinglePrecision) {
    for (auto [clock, picture, blank] : {std::tuple{7'000'000, 116'845, 10'710}, {10'000'000, 166'921, 15'301}}) {
        cpu.resetCpu(clock);
        // The fraction is dropped: 7,000,000 * 0.0015301156 is about 10,710.8 and must give
        // 10,710.
        EXPECT_EQ(cpu.calcExecClock(0.016692169f), picture);
        EXPECT_EQ(cpu.calcExecClock(0.0015301156f), blank);
    }
}

TEST_F(Cpu68000Record, IsEightyTwoPackedLittleEndianBytes) {
    std::array<uint8_t, 82> image{};
    static_assert(emu68000::RECORD_SIZE == image.size());
    // Every byte holds its own offset, so a loaded field reveals where it was read. D1 at offset 4
    // becomes 0x07060504.
    std::iota(image.begin(), image.end(), 0);

    const uint8_t* readUpTo = nullptr;
    // The whole record is read although the size is given as 0, and the end pointer confirms it.
    EXPECT_EQ(cpu.loadState(0, image.data(), 0, &readUpTo), 0);
    EXPECT_EQ(readUpTo, image.end());
    const Record loaded = state();
    EXPECT_EQ(loaded.dataReg[1], 0x07060504u);
    EXPECT_EQ(loaded.adrsReg[7], 0x3F3E3D3Cu);
    EXPECT_EQ(loaded.usp, 0x43424140u);
    EXPECT_EQ(loaded.ssp, 0x47464544u);
    EXPECT_EQ(loaded.pc, 0x4B4A4948u);
    EXPECT_EQ(loaded.sr, 0x4D4C);

    // Of the run state 0x51504F4E only the two defined bits come back.
    std::array<uint8_t, 82> saved{};
    uint8_t* writtenUpTo = nullptr;
    EXPECT_EQ(cpu.saveState(0, saved.data(), 0, &writtenUpTo), 0);
    EXPECT_EQ(writtenUpTo, saved.end());
    // The lowest byte of the run state is 0x4E, and its two low bits leave 2. All other bytes must
    // return exactly as loaded.
    image[78] = 0x02;
    image[79] = image[80] = image[81] = 0;
    EXPECT_EQ(saved, image);
}

TEST_F(Cpu68000Record, RestoresWhetherTheProcessorRuns) {
    // Any run state other than 0 keeps the processor from executing, and running must not alter
    // it.
    for (auto [runState, cycles] : {std::pair{1u, 0}, {2u, 0}, {3u, 0}, {0u, 4}}) {
        Record record = initial();
        record.runState = runState;
        load({NOP}, record);
        EXPECT_EQ(cpu.execCode(4), cycles) << runState;
        EXPECT_EQ(state().runState, runState);
    }
}

}  // namespace
}  // namespace cpu68000
