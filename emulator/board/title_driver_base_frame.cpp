// The frame scheduler. Within a time slice the main processor leads, and after each of its runs the other two catch up
// to the same fraction of the slice. The sound processor's cycles clock the FM chip.
#include <algorithm>

#include "emulator/board/resampler.h"
#include "emulator/board/title_driver_base.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/fmsound/ym3812b.h"
#include "emulator/tms32010/emu_tms32010.h"
#include "emulator/z80/z80.h"

namespace {

// What a processor that does nothing is charged for a step, so that every slice ends.
constexpr int32_t IDLE_CYCLES = 4;
// A processor that lags by less is not worth starting.
constexpr int32_t LEAST_CATCH_UP = 4;

// How much of its `budget` a processor should have used when the main processor has used `mainDone` of its own.
int32_t share(int32_t budget, int32_t mainDone, int32_t mainBudget) {
    return mainDone >= mainBudget ? budget : static_cast<int32_t>(static_cast<double>(mainDone) / mainBudget * budget);
}

}  // namespace

int32_t titleDriverBase::exec(int32_t, float, bool) {
    frame.fmSamples = 0;
    ++framesRun;
    return 0;
}

bool titleDriverBase::draw(void* pixels, int32_t width, int32_t height) {
    if (!compositor.setDrawSurface(pixels, width, height)) return false;
    compositor.drawSurface();
    return true;
}

void titleDriverBase::copyToDispSpriteRam() {
    VideoMemory& memory = video.memory;
    memory.displaySpriteRam = memory.spriteRam;
    memory.displaySpriteSizeRam = memory.spriteSizeRam;
}

void titleDriverBase::clearExecuteStatus() {
    executeStatus = EXEC_STATUS_NONE;
    executeFlags = 0;
    frame.sliceLoops = 0;
}

void titleDriverBase::clearSyncExecMultiCpu() {
    frame = {};
    mainCpu->clearExecCycles();
    timing.fmSamplesPerFrame = static_cast<int32_t>(timing.fmSampleRate / timing.frameRate);
}

void titleDriverBase::setupSyncExecMultiCpu(float seconds) {
    slice = {
        .budget = {mainCpu->calcExecClock(seconds), Z80_calcExecClock(seconds),
                   signalCpu ? signalCpu->calcExecClock(seconds) : 0},
        .done = {},
        .fmTopUpTarget = static_cast<int32_t>(static_cast<float>(timing.fmSamplesPerFrame) * seconds),
    };
}

bool titleDriverBase::_syncExecMultiCpu(bool) {
    do {
        const int32_t cycles = mainCpu->execCode(slice.budget.main - slice.done.main);
        if (cycles == 0) {
            passIdleSteps();
        } else {
            countMainSteps(cycles, 1);
            catchUpSoundCpu(slice.done.main);
            catchUpSignalCpu(slice.done.main);
        }
    } while (slice.done.main < slice.budget.main);
    renderDueFmSamples();
    return true;
}

// Takes steps for as long as the main processor waits. Only through it do the other two see anything of each other, so
// each can take all its steps in one go, which is much faster than their taking turns every few instructions.
void titleDriverBase::passIdleSteps() {
    int32_t position = slice.done.main;
    do {
        // Nothing else can end the wait within a slice, so without the signal processor only the last step is in doubt.
        const bool waitsOutSlice = mainCpu->isWaiting() && (!signalCpu || signalCpu->isAsleep());
        const int32_t stepsBeforeLast = (slice.budget.main - slice.done.main - 1) / IDLE_CYCLES;
        countMainSteps(IDLE_CYCLES, waitsOutSlice ? std::max(stepsBeforeLast, 1) : 1);
        catchUpSignalCpu(slice.done.main);
    } while (mainCpu->isWaiting() && slice.done.main < slice.budget.main);
    while (position < slice.done.main) catchUpSoundCpu(position += IDLE_CYCLES);
}

void titleDriverBase::countMainSteps(int32_t cycles, int32_t steps) {
    slice.done.main += cycles * steps;
    frame.cycles.main += cycles * steps;
    frame.sliceLoops += steps;
}

// One instruction at a time, because each may be followed by a timer interrupt.
inline void titleDriverBase::catchUpSoundCpu(int32_t mainPosition) {
    const int32_t target = share(slice.budget.sound, mainPosition, slice.budget.main);
    if (target - slice.done.sound < LEAST_CATCH_UP) return;
    do {
        const int32_t run = Z80_ONE();
        const int32_t cycles = run >= 1 ? run : IDLE_CYCLES;
        fmChip->soundTimer(cycles);
        slice.done.sound += cycles;
        frame.cycles.sound += cycles;
    } while (slice.done.sound < target);
}

inline void titleDriverBase::catchUpSignalCpu(int32_t mainPosition) {
    if (!signalCpu) return;
    const int32_t owed = share(slice.budget.signal, mainPosition, slice.budget.main) - slice.done.signal;
    if (owed < LEAST_CATCH_UP) return;
    const int32_t cycles = signalCpu->isAsleep() ? owed : signalCpu->execCode(owed);
    slice.done.signal += cycles;
    frame.cycles.signal += cycles;
}

void titleDriverBase::writeFmRegister(uint8_t value) {
    renderDueFmSamples();
    fmChip->writeReg(value);
}

// Only a register write changes what the chip plays, so the samples between two writes can be rendered together. No
// instruction is as long as a sample, so the sample clock never falls behind.
void titleDriverBase::renderDueFmSamples() {
    const int32_t due = (frame.cycles.sound - frame.sampleClockBase) / timing.soundCyclesPerFmSample;
    frame.sampleClockBase += due * timing.soundCyclesPerFmSample;
    renderFmSamples(due);
}

void titleDriverBase::renderFmSamples(int32_t count) {
    count = std::min(count, static_cast<int32_t>(fmSamples.size()) - frame.fmSamples);
    if (count <= 0) return;
    fmChip->makeSoundData(&fmSamples[frame.fmSamples], count);
    frame.fmSamples += count;
}

void titleDriverBase::topUpFmSamples() { renderFmSamples(slice.fmTopUpTarget - frame.fmSamples); }

bool titleDriverBase::copySoundData(int32_t outputRate) {
    const float outputFrames = static_cast<float>(outputRate) / timing.frameRate;
    frame.outputFrames = resampleToStereo(fmSamples, frame.fmSamples, outputFrames, host.sound);
    return true;
}
