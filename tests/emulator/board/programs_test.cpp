// Small programs on the main title's three processors, run a frame at a time.
#include <algorithm>

#include "tests/emulator/board/board_test.h"

namespace {

using namespace m68k;
using Programs = HalvexTest;

// The Z80 sees one byte for each word of the shared RAM, the low one: SHARED is its address 0x8000
// and SHARED + 2 its 0x8001.
constexpr uint32_t RAM = 0x030000, CONTROL = 0x07800C, SHARED = 0x07A000;

// Z80 code that writes FM registers.
Bytes fmWrites(std::initializer_list<std::pair<uint8_t, uint8_t>> writes) {
    Bytes code;
    // Each pair becomes eight bytes: LD A,address; OUT (0),A; LD A,value; OUT (1),A. Port 0
    // selects the register and port 1 fills it, so the order matters.
    for (const auto& [address, value] : writes)
        code.insert(code.end(), {0x3E, address, 0xD3, 0x00, 0x3E, value, 0xD3, 0x01});
    return code;
}

TEST_F(Programs, AnUndisturbedFrameTakesOneRunForEachSlice) {
    start();
    run(2);
    // After two frames the expected totals are still those of a single one, because the counters
    // start again with each frame.
    const FrameCounters frame = board->frameCounters();
    EXPECT_EQ(frame.sliceLoops, 2);
    // Budgets of 116,845 and 10,710 in branches of 10 cycles; of 58,422 and 5,355 in idle steps of 4.
    EXPECT_EQ(frame.cycles.main, 116'850 + 10'710);
    EXPECT_EQ(frame.cycles.sound, 58'424 + 5'356);
    EXPECT_EQ(frame.cycles.signal, 233'690 + 21'421);
    // One sample falls due every 72 cycles of the Z80, and the part left over is dropped: 63,780 /
    // 72 gives 885.
    EXPECT_EQ(frame.fmSamples, (58'424 + 5'356) / 72);
    // The host gets 48,000 / 54.878 = 874.7 sample frames for each video frame, cut to 874.
    EXPECT_EQ(kelemu_getGeneratedSoundSampleCount(), 874);
    EXPECT_EQ(kelemu_get68000pc(), START);
}

TEST_F(Programs, AStoppedMainProcessorAdvancesByFourCyclesAStep) {
    roms.main(START, {0x4E72, 0x2700});
    start();
    run(2);
    const FrameCounters frame = board->frameCounters();
    // A stopped processor uses no cycles of its own, so each pass counts the least step of 4.
    // 116,845 / 4 rounds up to 29,212 passes and 10,710 / 4 to 2,678.
    EXPECT_EQ(frame.sliceLoops, 29'212 + 2'678);
    EXPECT_EQ(frame.cycles.main, 4 * frame.sliceLoops);
    // The others may be left owed up to 3 cycles at the end of each slice.
    EXPECT_NEAR(frame.cycles.sound, 58'422 + 5'355, 6);
    EXPECT_NEAR(frame.cycles.signal, 233'690 + 21'421, 6);
}

TEST_F(Programs, TheSignalProcessorMultipliesWhileTheMainProcessorWaits) {
    // The write of 13 to the control port starts the signal processor and holds the main one at
    // that point. The copy therefore runs only after the resume, and finds the square only if it
    // was stored before that. The 1 in the first word shows that the 0 expected there later was
    // really written.
    roms.main(START, poke(RAM, 1) + poke(RAM + 0x10, 123) + poke(CONTROL, 13) + copy(RAM + 0x10, RAM + 0x20) + IDLE);
    // The top three bits of a link address choose the memory and the rest count words, so RAM +
    // 0x10 is 0x6000 + 8 = 0x6008. Data word 4 is never set here, and the routine relies on its
    // being 0 when it writes the two zeros at the end.
    roms.signal(HalvexRoms::SIGNAL_ROUTINE,
                {
                    0x7E03, 0x5000, 0x2D00, 0x5001,  // Word 1 := 3 << 13, the link address of work RAM.
                    0x7E08, 0x0001, 0x5002, 0x4802,  // Select RAM + 0x10.
                    0x4103, 0x6A03, 0x6D03, 0x7F8E,  // Read it and square it.
                    0x5003, 0x4903,                  // Write it back.
                    0x4801, 0x4904, 0x4B04,          // 0 to the first word of RAM, then to the control port.
                    0x7F82, 0x7F8D,                  // EINT, RET.
                });
    start();
    run();
    EXPECT_EQ(word(RAM + 0x20), 123 * 123);
    EXPECT_EQ(word(RAM), 0);
    EXPECT_EQ(board->tms32010bioIn(), 1);
}

// The last write through the link decides. A 0 at 0x6000 followed by a 7 at 0x6005 no longer
// resumes the main processor, and neither does a 0 at word 0 of another memory, as at 0x4000.
TEST_F(Programs, OnlyAZeroInTheFirstTwoWordsOfRamArmsTheResume) {
    struct Case {
        std::vector<std::pair<uint16_t, uint16_t>> writes;  // Link address and value.
        bool resumes;
    };
    // The 1 is stored only once the main processor runs again, so this word tells whether it was
    // resumed.
    roms.main(START, poke(CONTROL, 13) + poke(RAM + 0x20, 1) + IDLE);
    // This routine returns without using the link, which leaves the test itself to play the signal
    // processor through ports 0, 1 and 3.
    roms.signal(HalvexRoms::SIGNAL_ROUTINE, {0x7F82, 0x7F8D});
    for (const auto& [writes, resumes] : {Case{{{0x6000, 0}}, true},
                                          {{{0x6001, 0}}, true},
                                          {{{0x6002, 0}}, false},
                                          {{{0x6000, 1}}, false},
                                          {{{0x4000, 0}}, false},
                                          {{{0x6000, 0}, {0x6005, 7}}, false}}) {
        start();
        run();
        for (const auto& [address, value] : writes) {
            board->tms32010out(0, address);
            board->tms32010out(1, value);
        }
        board->tms32010out(3, 0);
        run();
        EXPECT_EQ(word(RAM + 0x20), resumes) << std::hex << writes.back().first;
    }
}

TEST_F(Programs, TheSoundProcessorAnswersThroughSharedRamWithinTheFrame) {
    // The Z80 gets only the low byte of the request, 0x21, and answers with 0x42. The branch
    // 0x67F8 goes back 8 bytes to the read, and the answer is still in D0 when the loop ends.
    roms.main(START, poke(SHARED, 0x1221) + Words{0x3039} + longWord(SHARED + 2) +
                         Words{0x67F8} +  // Wait for an answer.
                         Words{0x33C0} + longWord(RAM) + copy(0x078008, RAM + 2) + IDLE);
    roms.sound(0, {
                      0x3A, 0x00, 0x80, 0xB7, 0x28, 0xFA,  // Wait for a request.
                      0x87, 0x32, 0x01, 0x80, 0x76,        // Answer with its double.
                  });
    start();
    // A value other than 0 beforehand shows that the main processor really copied the blanking
    // status, which reads 0 outside the blank and 0x80 within it.
    kelemu_setWord68000Memory(RAM + 2, 0xFFFF);
    run();
    EXPECT_EQ(word(RAM), 0x42);
    EXPECT_EQ(word(RAM + 2), 0) << "the answer came only with the vertical blank";
}

TEST_F(Programs, OnlyAccessesThatAnotherProcessorCanSeeEndTheRun) {
    const auto access = [](uint16_t opcode, uint32_t address) { return Words{opcode} + longWord(address); };
    // These are the MOVEs between D0 and an absolute long address, in the three widths.
    constexpr uint16_t READ_B = 0x1039, READ_W = 0x3039, READ_L = 0x2039, WRITE_B = 0x13C0, WRITE_W = 0x33C0,
                       WRITE_L = 0x23C0;
    // Width and byte both count. A word read of the shared RAM ends the run but a long read does
    // not, and a byte access to the control port does so only at its odd address. A long write
    // ends it once, though it covers two words.
    for (const auto& [code, syncs] : std::vector<std::pair<Words, bool>>{{access(READ_B, SHARED + 1), true},
                                                                         {access(READ_W, SHARED), true},
                                                                         {access(READ_L, SHARED), false},
                                                                         {access(WRITE_B, SHARED + 1), false},
                                                                         {access(WRITE_W, SHARED), true},
                                                                         {access(WRITE_L, SHARED), true},
                                                                         {access(READ_B, CONTROL + 1), true},
                                                                         {access(READ_W, CONTROL), true},
                                                                         {access(READ_B, CONTROL), false},
                                                                         {access(WRITE_B, CONTROL + 1), true},
                                                                         {access(WRITE_W, CONTROL), true},
                                                                         {access(READ_W, 0x078008), false}}) {
        roms.main(START, code + IDLE);
        start();
        run();
        // The two slices take one pass each, and an access that ends the run early adds a third.
        // The bool counts as 0 or 1.
        EXPECT_EQ(board->frameCounters().sliceLoops, 2 + syncs) << testing::PrintToString(code);
    }
}

TEST_F(Programs, TheVerticalBlankInterruptsOnlyWhenEnabledAndUnmasked) {
    struct Case {
        Words code;
        int interrupts;
    };
    // TST.B and a BEQ back to it spin until the status byte is no longer 0, that is, until the
    // blank has begun.
    const Words waitForBlank = Words{0x4A39} + longWord(0x078009) + Words{0x67F8};
    // Besides counting, the handler records the status it sees, which must show the blank.
    roms.main(INTERRUPT_ROUTINE, count(RAM) + copy(0x078008, RAM + 2) + RTE);
    for (const auto& [code, interrupts] : {
             // The interrupt has level 4, so a mask of 3 lets it in and a mask of 4 does not.
             // Writing 5 to the control port enables it and 4 disables it again. In the last case
             // the mask is still 7 when the first blank begins, so two of three frames count.
             Case{poke(CONTROL, 5) + setSr(0x2300), 3},
             {poke(CONTROL, 5) + setSr(0x2400), 0},
             {poke(CONTROL, 5) + poke(CONTROL, 4) + setSr(0x2000), 0},
             {poke(CONTROL, 5) + waitForBlank + setSr(0x2000), 2},  // The first is lost, not put off.
         }) {
        roms.main(START, code + IDLE);
        start();
        run(3);
        EXPECT_EQ(word(RAM), interrupts);
        EXPECT_EQ(word(RAM + 2), interrupts ? 0x80 : 0);
        EXPECT_EQ(word(0x078008), 0);
    }
}

TEST_F(Programs, TheFmTimerInterruptsTheSoundProcessorUnlessItIsHalted) {
    // The timer counts from 240 up to 256, 16 ticks of 288 cycles, so it runs out every 4,608
    // cycles: 63,777 / 4,608 gives 13 interrupts. The first wait is a JR to itself, the second a
    // HALT.
    for (const auto& [wait, interrupts] : {std::pair{Bytes{0x18, 0xFE}, 63'777 / (16 * 288)}, {Bytes{0x76}, 0}}) {
        const Bytes timer = fmWrites({{0x02, 256 - 16}, {0x04, 0x01}});
        // These are nine bytes, so the timer code starts at 9. With its 16 bytes and the wait it
        // ends well before the handler at 0x38.
        roms.sound(0, {0x31, 0x00, 0x88, 0x21, 0x00, 0x80, 0xED, 0x56, 0xFB});  // SP, HL, IM 1, EI.
        roms.sound(9, timer);
        roms.sound(9 + timer.size(), wait);
        roms.sound(0x38, {0x34, 0xFB, 0xC9});  // INC (HL), EI, RET.
        start();
        run();
        EXPECT_EQ(word(SHARED), interrupts);
    }
}

TEST_F(Programs, ANoteReachesTheHostAtItsPitch) {
    // Frequency number 0x244 in block 4 is 580 x 48,611 / 65,536 = 430.2 Hz.
    Bytes code =
        fmWrites({{0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x00}, {0x40, 0x3F}, {0xA0, 0x44}, {0xB0, 0x32}});
    code.push_back(0x76);
    roms.sound(0, code);
    start();
    int rises = 0;
    int16_t last = 0;
    for (int frame = 0; frame < 55; ++frame) {
        run();
        // The previous sample is carried over from frame to frame, so a rise at the border between
        // two buffers is counted too.
        for (int i = 0; i < 874; last = sound[2 * i++]) {
            ASSERT_EQ(sound[2 * i], sound[2 * i + 1]);
            rises += last < 0 && sound[2 * i] >= 0;
        }
    }
    EXPECT_NEAR(rises, 430.2 * 55 / 54.878, 2);
}

TEST_F(Programs, AResetRestartsTheProcessorsAndKeepsTheMemories) {
    // Each program adds 1 once and then idles. A total of 2 needs both a second start and a memory
    // that still held the first 1.
    roms.main(START, count(RAM) + IDLE);
    roms.sound(0, {0x21, 0x00, 0x80, 0x34, 0x76});
    start();
    run(2);
    board->reset();
    run(2);
    EXPECT_EQ(word(RAM), 2);
    EXPECT_EQ(word(SHARED), 2);
}

}  // namespace
