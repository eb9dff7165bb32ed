// Reset, cycle counting, interrupts, sleep and the state record.
#include <algorithm>
#include <numeric>
#include <random>
#include <string_view>

#include "tests/emulator/tms32010/tms32010_fixture.h"

namespace EMUTMS32010 {
namespace {

using SignalCore = SignalProcessorTest;

// The reset value with bit 0x2000 clear. DINT sets that bit, EINT clears it, and a request is
// taken only while it is clear.
constexpr uint16_t UNMASKED_ST = 0x5EFE;

TEST_F(SignalCore, ResetKeepsOnlyTheAuxiliaryRegisters) {
    start({}, {1, 2, 3, 4, 5, 6, 7, {8, 9}, {10, 11, 12, 13}, 14, 15, 1, 1});
    cpu.hwReset(14'000'000);
    EXPECT_EQ(reg, (Registers{.st = 0x7EFE, .ar = {8, 9}, .programMask = 0x0FFF}));
    // The clock is the seconds times the 14,000,000 given to hwReset, cut to a whole number: the
    // second product is about 21,421.6 and must not round up.
    EXPECT_EQ(cpu.calcExecClock(0.016692169f), 233'690);
    EXPECT_EQ(cpu.calcExecClock(0.0015301156f), 21'421);
}

TEST_F(SignalCore, EveryRowCostsItsCyclesAndUnusedOnesNothing) {
    // One digit per row: the first 256 stand for the high byte of the word, with a low byte of
    // zero, and the last 32 for 0x7F80 to 0x7F9F. A 0 marks an unused word.
    constexpr std::string_view CYCLES =
        "1111111111111111"   // 00
        "1111111111111111"   // 10
        "1111111111111111"   // 20
        "1100000011000000"   // 30
        "2222222222222222"   // 40
        "1000000011111111"   // 50
        "1111111311111111"   // 60
        "1100000011111311"   // 70, of which 7F00 is NOP
        "1111111111111111"   // 80
        "1111111111111111"   // 90
        "1000000000000000"   // A0
        "0000000000000000"   // B0
        "0000000000000000"   // C0
        "0000000000000000"   // D0
        "0000000000000000"   // E0
        "0000111022111111"   // F0
        "1110000011112211"   // 7F80
        "1000000000002200";  // 7F90
    for (size_t row = 0; row < CYCLES.size(); ++row) {
        const auto word = static_cast<uint16_t>(row < 256 ? row << 8 : 0x7F80 + row - 256);
        SCOPED_TRACE(testing::Message() << std::hex << word);
        const int cycles = step({word, NOP});
        if (CYCLES[row] == '0') {
            // An unused word adds nothing to the count, so the budget of 1 is still open and the
            // NOP at address 1 pays for it.
            EXPECT_EQ(cycles, 1);
            EXPECT_EQ(reg, Registers{.pc = 2}) << "the NOP behind it runs too";
        } else {
            EXPECT_EQ(cycles, CYCLES[row] - '0');
            EXPECT_TRUE(reg.pc != 2 || row >= 0xF4) << "it runs alone";
        }
    }
}

TEST_F(SignalCore, RunsToTheFirstInstructionBoundaryPastTheBudget) {
    // Budget 2 is not met by the NOP's single cycle, so the three-cycle TBLR runs too and the
    // count ends at 4. Zero and negative budgets run nothing.
    for (auto [budget, counted] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {2, 4}, {4, 4}, {5, 5}}) {
        start({NOP, 0x6700, NOP});
        EXPECT_EQ(cpu.execCode(budget), counted) << "budget " << budget;
    }
}

TEST_F(SignalCore, AProgramOfUnusedWordsStillEndsItsRun) {
    // Unused words are free, so a program of nothing else would never use up a budget. The run
    // must still return, with the budget counted as spent.
    start(Words(PROGRAM_WORDS, 0xB000));
    EXPECT_EQ(cpu.execCode(8), 8);

    bus.program.back() = 0x7E2A;  // LACK, which a run must still reach.
    start(bus.program, {.pc = 0x8000});
    EXPECT_EQ(cpu.execCode(1), 1);
    EXPECT_EQ(reg.acc, 0x2A);
}

TEST_F(SignalCore, AnInterruptWaitsBehindMultiplicationAndEint) {
    struct Case {
        uint16_t previous;
        bool delays;
    };
    // 0x7FE2 also enables interrupts, yet it does not hold the request back as 0x7F82 does.
    for (const Case& row : {Case{NOP, false},
                            {0x6C00, false},
                            {0x6D00, true},
                            {0x8000, true},
                            {0x9FFF, true},
                            {EINT, true},
                            {0x7FE2, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.previous);
        step({NOP, NOP, NOP, NOP, row.previous, NOP}, {.pc = 4, .st = UNMASKED_ST});
        cpu.setInterruptFlag();
        if (row.delays) {
            EXPECT_EQ(cpu.execCode(1), 1);
        }
        // Entry costs 3 cycles and the NOP at the vector, address 2, one more. Entry also masks
        // interrupts again, so ST is back at its default. A held request lets the NOP at 5 run
        // first, which makes the return address 6.
        EXPECT_EQ(cpu.execCode(1), 3 + 1);
        EXPECT_EQ(reg, (Registers{.pc = 3, .stack = {0, 0, 0, static_cast<uint16_t>(5 + row.delays)}}));
    }
}

TEST_F(SignalCore, SleepsUntilAnInterruptAndAgainAfterIt) {
    // The branch skips the handler at 2 to 4 and reaches SLEEP at 5. PC stays on SLEEP, so RET
    // comes back to it and the core falls asleep a second time.
    start({0xF900, 0x0005, 0x7E2A, EINT, RET, SLEEP});
    EXPECT_FALSE(cpu.isAsleep());
    for (int budget : {1000, 8}) {
        EXPECT_EQ(cpu.execCode(budget), budget);
        EXPECT_EQ(reg, (Registers{.pc = 5, .st = UNMASKED_ST}));
        EXPECT_TRUE(cpu.isAsleep());
    }

    cpu.setInterruptFlag();
    EXPECT_FALSE(cpu.isAsleep());
    EXPECT_EQ(cpu.execCode(4), 4);
    EXPECT_FALSE(cpu.isAsleep());
    EXPECT_EQ(cpu.execCode(50), 50);
    EXPECT_EQ(reg, (Registers{.pc = 5, .st = UNMASKED_ST, .acc = 0x2A}));
    EXPECT_TRUE(cpu.isAsleep());
}

TEST_F(SignalCore, AMaskedRequestIsKeptAndDeniesSleep) {
    start({NOP, SLEEP, NOP});
    cpu.setInterruptFlag();
    cpu.execCode(10);
    // SLEEP clears the interrupt mask but, with a request pending, does not go to sleep. PC stays
    // on it at 1, and the request is still there when the run ends.
    EXPECT_EQ(reg, (Registers{.pc = 1, .st = UNMASKED_ST, .interruptRequest = 1}));
    EXPECT_FALSE(cpu.isAsleep());
}

TEST_F(SignalCore, LoadingAndResettingEndSleep) {
    Record record{};
    step({SLEEP});
    cpu.loadState(record.data(), 0, nullptr);
    EXPECT_FALSE(cpu.isAsleep());
    step({SLEEP});
    cpu.hwReset(1);
    EXPECT_FALSE(cpu.isAsleep());
}

TEST_F(SignalCore, TheRecordHasEveryFieldAtItsOffset) {
    for (uint8_t arp : {0, 1}) {
        Record record{}, saved;
        // Counting bytes make each little-endian field distinct, so a swapped field or byte cannot
        // pass: the first two bytes, 1 and 2, read as 0x0201.
        std::iota(record.begin(), record.begin() + 38, 1);
        record[38] = arp;
        record[40] = !arp;

        uint8_t* next = nullptr;
        ASSERT_TRUE(cpu.loadState(record.data(), 0, &next));
        EXPECT_EQ(next, record.data() + 42);
        const Registers expected{0x0201,     0x0403,           0x08070605,
                                 0x0C0B0A09, 0x100F0E0D,       0x14131211,
                                 0x1615,     {0x1817, 0x1A19}, {0x1C1B, 0x1E1D, 0x201F, 0x2221},
                                 0x2423,     0x2625,           arp,
                                 !arp};
        EXPECT_EQ(reg, expected);

        ASSERT_TRUE(cpu.saveState(saved.data(), 0, &next));
        EXPECT_EQ(next, saved.data() + 42);
        EXPECT_EQ(saved, record);
    }
}

// The bus refuses data words that do not exist, and the sanitizers watch the rest.
TEST_F(SignalCore, RandomProgramsFromRandomRecordsUseTheirBudgets) {
    std::mt19937 random{32010};
    bus.program.resize(PROGRAM_WORDS);
    std::generate(bus.program.begin(), bus.program.end(), std::ref(random));
    for (int round = 0; round < 5000; ++round) {
        Record record;
        std::generate(record.begin(), record.end(), std::ref(random));
        cpu.loadState(record.data(), 0, nullptr);
        ASSERT_LT(reg.arp, reg.ar.size());
        if (round % 2) cpu.setInterruptFlag();
        const int counted = cpu.execCode(100);
        // The limit leaves room for a run at 99 cycles that takes an interrupt and then a
        // three-cycle instruction: 99 + 3 + 3 = 105.
        ASSERT_TRUE(counted >= 100 && counted <= 105) << counted;
    }
}

}  // namespace
}  // namespace EMUTMS32010
