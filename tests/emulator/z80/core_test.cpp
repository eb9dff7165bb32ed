// Reset, fetching, the two ways to run, interrupts and the state record.
#include <climits>
#include <random>

#include "tests/emulator/z80/z80_fixture.h"

namespace {

using Z80Core = Z80Test;

constexpr uint8_t NOP = 0x00, INC_A = 0x3C, HALT = 0x76, DI = 0xF3, EI = 0xFB;

TEST_F(Z80Core, ResetClearsAllButTheIndexRegistersAndTheHold) {
    reg = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, true, 1, 1, 2, 1};
    Z80_Halt = 1;
    Z80_Reset();
    EXPECT_EQ(registersWithoutR(), (Z80Registers{.ix = 0xFFFF, .iy = 0xFFFF}));
    EXPECT_EQ(GetHalt(), 1);
}

TEST_F(Z80Core, BudgetsAreTruncated) {
    Z80_setClock(3'500'000);
    EXPECT_EQ(Z80_calcExecClock(0.016692169f), 58'422);
    EXPECT_EQ(Z80_calcExecClock(0.0015301156f), 5'355);
}

TEST_F(Z80Core, FetchesBeyondTheBlockReadZero) {
    Z80_Build(bus.memory.data(), 0x8800);
    step({0x21, 0x34, 0x12, INC_A}, {.pc = 0x87FE});
    Z80_ONE();
    EXPECT_EQ(registersWithoutR(), (Z80Registers{.hl = 0x0034, .pc = 0x8802}));

    Z80_Build(nullptr);
    EXPECT_EQ(Z80(4 * 0x10001), 4 * 0x10001);
    EXPECT_EQ(reg.pc, 1);
}

TEST_F(Z80Core, RefreshCountsOpcodesAndPrefixesThroughBitSeven) {
    start({0xED, 0x4F, NOP, 0x3E, 0x00, 0xCB, 0x00, 0xFD, 0x23, 0xDD, NOP}, {.af = 0x7F00, .r = 0x1234});
    for (int expected : {0x7F, 0x80, 0x81, 0x83, 0x85, 0x87, 0x88}) {
        Z80_ONE();
        EXPECT_EQ(reg.r, expected);
    }
}

TEST_F(Z80Core, RunsToTheFirstInstructionBoundaryPastTheBudget) {
    for (auto [budget, executed] : {std::pair{-5, 0}, {0, 0}, {1, 4}, {4, 4}, {5, 14}, {15, 18}, {100, 102}}) {
        start({NOP, 0x01, 0x00, 0x00, HALT});
        EXPECT_EQ(Z80(budget), executed) << "budget " << budget;
    }
    EXPECT_EQ(reg.pc, 4);
}

TEST_F(Z80Core, NothingExecutesWhileHaltedOrHeld) {
    for (bool held : {false, true}) {
        start({INC_A}, {.halted = !held});
        Z80_Halt = held;
        const Z80Registers before = reg;
        EXPECT_EQ(Z80_ONE(), 0);
        EXPECT_EQ(Z80(77), 77);
        EXPECT_EQ(reg, before);
    }
}

TEST_F(Z80Core, InterruptsEndHaltAndEnterByMode) {
    struct Entry {
        uint8_t mode;
        int data, pc, cycles;
        const char* accesses;
    };
    for (const Entry& entry : {
             Entry{0, 0xD7, 0x0010, 6, "W8FFE=0101"},  // RST 10
             Entry{0, 0x38, 0x0122, 6, ""},            // JR C, by the byte behind the HALT
             Entry{1, 0xD7, 0x0038, 13, "W8FFE=0101"},
             Entry{2, 0x38, 0x1238, 19, "W8FFE=0101"},
             Entry{3, 0x38, 0x0101, 0, ""},
         }) {
        SCOPED_TRACE(+entry.mode);
        step({HALT, 0x20},
             {.af = FLAG_C, .pc = 0x100, .sp = 0x9000, .i = 0x12, .iff1 = 1, .iff2 = 1, .interruptMode = entry.mode});
        EXPECT_EQ(reg.pc, 0x100);
        EXPECT_EQ(GetHalt(), 1);

        Z80_Cycle = 0;
        Z80_Interrupt(entry.data);
        EXPECT_EQ(reg.pc, entry.pc);
        EXPECT_EQ(bus.accesses, entry.accesses);
        EXPECT_EQ(Z80_Cycle, -entry.cycles);
        EXPECT_EQ(GetHalt(), 0);
        EXPECT_EQ(reg.iff1, 0);
        EXPECT_EQ(reg.iff2, 1);
        EXPECT_EQ(reg.r, 1);
    }
}

TEST_F(Z80Core, ARefusedRequestIsTakenOneInstructionAfterEi) {
    const auto enableWithRequestWaiting = [&](uint8_t following) {
        start({EI, following}, {.sp = 0x9000, .i = 0x12, .interruptMode = 2});
        Z80_Interrupt(0x10);
        EXPECT_EQ(reg, (Z80Registers{.sp = 0x9000, .i = 0x12, .interruptMode = 2, .interruptPending = 1}));
        EXPECT_EQ(Z80_ONE(), 4);
    };

    enableWithRequestWaiting(0x03);  // INC BC
    EXPECT_EQ(reg,
              (Z80Registers{.bc = 1, .pc = 0x1238, .sp = 0x8FFE, .i = 0x12, .r = 2, .iff2 = 1, .interruptMode = 2}));
    EXPECT_EQ(bus.accesses, "W8FFE=0002");

    enableWithRequestWaiting(DI);
    EXPECT_EQ(reg.pc, 2);
    EXPECT_EQ(reg.interruptPending, 1);

    Z80_StopInterrupt();
    step({EI, INC_A}, reg);
    EXPECT_EQ(reg.pc, 3);
}

TEST_F(Z80Core, NmiIsTakenWithInterruptsDisabled) {
    step({HALT}, {.sp = 0x9000, .iff2 = 1});
    Z80_Cycle = INT_MIN;  // Where long stepping would take it.
    Z80_NMI();
    EXPECT_EQ(registersWithoutR(), (Z80Registers{.pc = 0x66, .sp = 0x8FFE, .iff2 = 1}));
    EXPECT_EQ(bus.accesses, "W8FFE=0001");
    EXPECT_EQ(Z80_Cycle, INT_MAX - 10);
}

TEST_F(Z80Core, TheRecordHasEveryFieldAtItsOffset) {
    for (uint8_t haltBits : {1, 2}) {
        const uint8_t other = haltBits == 2;
        Bytes record{'Z', '8', '0'};
        for (uint8_t byte = 1; byte <= 24; ++byte) record.push_back(byte);
        record.insert(record.end(), {0x19, 0, 0x1B, 0x1C, haltBits, other, 1, 2, !other});

        uint8_t* next = nullptr;
        ASSERT_TRUE(Z80LoadState(record.data(), &next));
        EXPECT_EQ(next, record.data() + 36);
        EXPECT_EQ(reg, (Z80Registers{0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x0C0B, 0x0E0D, 0x100F, 0x1211, 0x1413,
                                     0x1615, 0x1817, 0x19, 0x1C1B, haltBits == 1, other, 1, 2, !other}));
        EXPECT_EQ(Z80_Halt, other);

        Bytes saved(Z80_RECORD_SIZE, 0xEE);
        ASSERT_TRUE(Z80SaveStateData(saved.data(), &next));
        EXPECT_EQ(next, saved.data() + 36);
        EXPECT_EQ(saved, record);
    }
}

TEST_F(Z80Core, ARecordWithoutTheMagicChangesNothing) {
    const Z80Registers before = reg;
    Bytes record{'Z', '8', '1'};
    record.resize(Z80_RECORD_SIZE, 3);
    uint8_t* next = nullptr;
    EXPECT_FALSE(Z80LoadState(record.data(), &next));
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(reg, before);
    EXPECT_EQ(Z80_Halt, 0);
}

// This earns its keep under the sanitizers: the fetch block is an allocation of exactly its size.
TEST_F(Z80Core, RandomProgramsFromRandomRecordsKeepStepping) {
    std::mt19937 random{80};
    Bytes block(0x8800), record(Z80_RECORD_SIZE);
    std::generate(block.begin(), block.end(), std::ref(random));
    Z80_Build(block.data(), block.size());
    for (int round = 0; round < 2000; ++round) {
        Z80SaveStateData(record.data(), nullptr);
        std::generate(record.begin() + 3, record.end(), std::ref(random));
        ASSERT_TRUE(Z80LoadState(record.data(), nullptr));
        bus.accesses.clear();
        for (int i = 0; i < 100; ++i) {
            const bool halted = GetHalt();
            const int cycles = Z80_ONE();
            ASSERT_TRUE(halted ? cycles == 0 : cycles >= 4 && cycles <= 23) << cycles;
            if (i % 16 == 0) Z80_Interrupt(random() & 0xFF);
        }
    }
}

}  // namespace
