// The scheduler's short cuts against a scheduler that takes none.
#include <algorithm>

#include "bench/busy_title.h"
#include "emulator/board/resampler.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/fmsound/ym3812b.h"
#include "emulator/tms32010/emu_tms32010.h"
#include "emulator/z80/z80.h"
#include "tests/emulator/board/board_test.h"

namespace {

using namespace m68k;

// All three processors take every step in turn, and each FM sample is rendered when it falls due.
class PlainBoard : public titleDriver_halvex {
public:
    int32_t exec(int32_t, float, bool) override {
        frame = {};
        samples.clear();
        runSlice({116'845, 58'422, 233'690});
        raiseVerticalBlankInterrupt();
        runSlice({10'710, 5'355, 21'421});
        resampleToStereo(samples, static_cast<int32_t>(samples.size()), 48'000 / std::bit_cast<float>(0x425B82ED),
                         host.sound);
        return 1;
    }

    void z80out(uint16_t port, uint8_t value) override {
        port == 0 ? fmChip->setRegAddress(value) : fmChip->writeReg(value);
    }

private:
    void runSlice(ProcessorCycles budget) {
        ProcessorCycles done;
        while (done.main < budget.main) {
            done.main += std::max(mainCpu->execCode(budget.main - done.main), 4);
            const double part = std::min(1.0, static_cast<double>(done.main) / budget.main);
            const auto soundTarget = static_cast<int32_t>(part * budget.sound);
            if (soundTarget - done.sound >= 4) {
                while (done.sound < soundTarget) done.sound += stepSoundCpu();
            }
            const int32_t signalOwed = static_cast<int32_t>(part * budget.signal) - done.signal;
            if (signalOwed >= 4) done.signal += signalCpu->execCode(signalOwed);
            ++frame.sliceLoops;
        }
        frame.cycles.main += done.main;
        frame.cycles.signal += done.signal;
    }

    int32_t stepSoundCpu() {
        const int32_t cycles = std::max(Z80_ONE(), 4);
        fmChip->soundTimer(cycles);
        frame.cycles.sound += cycles;
        if (frame.cycles.sound - 72 * std::ssize(samples) >= 72) fmChip->makeSoundData(&samples.emplace_back(), 1);
        return cycles;
    }

    std::vector<float> samples;
};

struct FrameResult {
    std::array<int32_t, 4> cyclesAndSteps;
    Bytes sound = Bytes(4 * 874);
    Bytes image = Bytes(titleDriver_halvex::STATE_IMAGE_SIZE);
};

template <class Driver>
std::vector<FrameResult> runFrames(const HalvexRoms& roms) {
    titleDriverBase* const board = roms.start<Driver>();
    getZ80_Reg()->r = 0;  // Random after a reset.
    std::vector<FrameResult> results(12);
    for (FrameResult& result : results) {
        kelemu_setSoundBuffer(result.sound.data(), 4 * 874);
        kelemu_execEmulator(false);
        const FrameCounters frame = board->frameCounters();
        result.cyclesAndSteps = {frame.cycles.main, frame.cycles.sound, frame.cycles.signal, frame.sliceLoops};
        board->saveState(result.image.data(), titleDriver_halvex::STATE_IMAGE_SIZE, nullptr);
    }
    kelemu_releaseEmulator();
    return results;
}

// Adds the word at `address` to a sum in work RAM.
Words sumOf(uint32_t address) { return Words{0x3039} + longWord(address) + Words{0xD179} + longWord(0x030020); }

void expectSameFrames(const HalvexRoms& roms) {
    const auto expected = runFrames<PlainBoard>(roms), actual = runFrames<titleDriver_halvex>(roms);
    for (size_t frame = 0; frame < actual.size(); ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ASSERT_EQ(actual[frame].cyclesAndSteps, expected[frame].cyclesAndSteps);
        ASSERT_TRUE(actual[frame].sound == expected[frame].sound);
        ASSERT_TRUE(actual[frame].image == expected[frame].image);
    }
}

TEST(Scheduler, ChangesNoCycleAndNoSample) {
    constexpr uint32_t LOOP = 0x1000;
    // The busy loop, then two that sum what they see of a word in sound RAM: all the time, and once after each STOP.
    const Words watch = sumOf(0x07A200);
    for (const Words& loop : {Words{}, watch + jmp(LOOP), Words{0x4E72, 0x2000} + watch + jmp(LOOP)}) {
        SCOPED_TRACE(testing::Message() << "loop of " << loop.size() << " words");
        HalvexRoms roms = busy::roms();
        roms.main(LOOP, loop);
        expectSameFrames(roms);
    }
}

TEST(Scheduler, ChangesNoCycleWhereverTheSignalProcessorLetsGo) {
    constexpr uint32_t LOOP = 0x1000;
    // The main processor keeps adding up the first word of work RAM.
    const Words watch = sumOf(halvex::WORK_RAM.start);
    // Selects the first word of work RAM through the link, then waits for over a thousand cycles, so that the main
    // processor is sure to be held.
    const auto loop = static_cast<uint16_t>(HalvexRoms::SIGNAL_ROUTINE + 6);
    const Words wait = Words{0x7E03, 0x5000, 0x2D00, 0x5001, 0x4801, 0x70FF} + Words(4, 0x7F80) + Words{0xF400, loop};
    // Clears that word and lets the main processor go; then writes 7 there; EINT; RET.
    const Words letGo{0x4904, 0x4B04};
    const Words writeSeven{0x7E07, 0x5005, 0x4905, 0x7F82, 0x7F8D};
    // NOPs, and perhaps a TBLR of three cycles, move both to every place in the scheduler's steps of eight cycles.
    for (const bool table : {false, true}) {
        for (int nops = 0; nops < 8; ++nops) {
            SCOPED_TRACE(testing::Message() << nops << " NOPs" << (table ? " and a TBLR" : ""));
            Words before(nops, 0x7F80);
            if (table) before.push_back(0x6700);
            HalvexRoms roms = busy::roms();
            roms.main(LOOP, watch + jmp(LOOP));
            roms.signal(HalvexRoms::SIGNAL_ROUTINE, wait + before + letGo + writeSeven);
            expectSameFrames(roms);
        }
    }
}

}  // namespace
