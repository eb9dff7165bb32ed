/*
 * Runs the chip's two timers cycle by cycle and checks when they set their status flags and
 * interrupt the driver. Each test writes registers through Synth, feeds cycles to soundTimer, then
 * reads the status, the interrupt count or the saved counter. Counters carry on from call to call,
 * so an expected value depends on the calls before it.
 */
#include "tests/emulator/fmsound/fm_test.h"

namespace {

constexpr Field TIMER_1_COUNTER{CHIP + 44};

TEST(FmTimers, RunOutAfterExactlyTheirPeriod) {
    struct Case {
        int timer;
        // Negative for a register that is never written.
        int value;
        int period;
    };
    for (const Case c : {Case{1, 0xFF, 288},
                         {1, 0x9C, 28'800},
                         {1, 0, 73'728},
                         {1, -1, 73'728},
                         {2, 0xFF, 1152},
                         {2, 0, 294'912},
                         {2, -1, 294'912}}) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timer << ", value " << c.value);
        Synth synth;
        if (c.value >= 0) synth.write({{1 + c.timer, c.value}});
        for (int round = 1; round <= 3; ++round) {
            synth.write({{0x04, 0x80 | c.timer}});
            // The loop stops 4 cycles short, so with the 3 and the 1 below the flag has to come
            // exactly on the last cycle. Timer 1 at 0x9C takes (256 - 156) * 288 = 28,800.
            for (int cycles = 4; cycles < c.period; cycles += 4) synth.chip.soundTimer(4);
            synth.chip.soundTimer(3);
            EXPECT_EQ(synth.chip.readStatus(), 0);
            synth.chip.soundTimer(1);
            EXPECT_EQ(synth.chip.readStatus(), c.timer == 1 ? 0x40 : 0x20);
            EXPECT_EQ(synth.driver.interrupts, c.timer == 1 ? round : 0);
        }
    }
}

TEST(FmTimers, InterruptOnceACallAndWrapEvenWhenMasked) {
    Synth synth;
    synth.write({{0x02, 0xFF}, {0x03, 0xFF}, {0x04, 0x01}});
    synth.chip.soundTimer(600);
    // 600 cycles are two periods of 288 and 24 over, yet the driver is called once.
    EXPECT_EQ(synth.driver.interrupts, 1);
    EXPECT_EQ(synth.get(TIMER_1_COUNTER), 24);
    synth.chip.soundTimer(288);
    EXPECT_EQ(synth.driver.interrupts, 2) << "although the flag was still set";

    synth.write({{0x04, 0x80}});
    synth.chip.soundTimer(1000);
    synth.write({{0x04, 0x63}});
    synth.chip.soundTimer(1160);
    // 24 + 1160 is four periods and 32 over. Timer 2 passes its 1152 too, but both are masked.
    EXPECT_EQ(synth.get(TIMER_1_COUNTER), 24 + 8) << "it goes on from where it was stopped";
    EXPECT_EQ(synth.driver.interrupts, 2);
    EXPECT_EQ(synth.chip.readStatus(), 0);
}

TEST(FmTimers, KeepFractionsOfAClockWhichOnlyALoadDrops) {
    Synth synth{2 * CLOCK};
    synth.write({{0x04, 0x01}});
    synth.chip.soundTimer(7);
    const Record atThreeAndAHalf = synth.save();
    synth.chip.soundTimer(7);
    EXPECT_EQ(synth.get(TIMER_1_COUNTER), 7);

    synth.chip.loadState(atThreeAndAHalf.data());
    synth.chip.soundTimer(7);
    // The load kept 3 of the 3.5 clocks, so another 3.5 make 6.5, which reads as 6.
    EXPECT_EQ(synth.get(TIMER_1_COUNTER), 6);
}

}  // namespace
