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

int32_t share(double progress, int32_t budget) { return static_cast<int32_t>(progress * budget); }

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
    const ProcessorCycles budget = slice.budget;
    ProcessorCycles& done = slice.done;
    for (bool finished = false; !finished; ++frame.sliceLoops) {
        const int32_t run = mainCpu->execCode(budget.main - done.main);
        const int32_t mainCycles = run != 0 ? run : IDLE_CYCLES;
        done.main += mainCycles;
        frame.cycles.main += mainCycles;
        finished = done.main >= budget.main;
        const double progress = finished ? 1.0 : static_cast<double>(done.main) / budget.main;

        const int32_t soundOwed = share(progress, budget.sound) - done.sound;
        if (soundOwed >= LEAST_CATCH_UP) runSoundCpu(soundOwed);

        const int32_t signalOwed = share(progress, budget.signal) - done.signal;
        if (signalCpu && signalOwed >= LEAST_CATCH_UP) {
            const int32_t signalCycles = signalCpu->isAsleep() ? signalOwed : signalCpu->execCode(signalOwed);
            done.signal += signalCycles;
            frame.cycles.signal += signalCycles;
        }
    }
    return true;
}

// One instruction at a time, because each may be followed by a timer interrupt.
void titleDriverBase::runSoundCpu(int32_t cycles) {
    const int32_t start = frame.cycles.sound;
    int32_t now = start;
    while (now - start < cycles) {
        const int32_t run = Z80_ONE();
        const int32_t step = run >= 1 ? run : IDLE_CYCLES;
        fmChip->soundTimer(step);
        now += step;
        if (now - frame.sampleClockBase >= timing.soundCyclesPerFmSample) {
            frame.sampleClockBase += timing.soundCyclesPerFmSample;
            renderFmSamples(1);
        }
    }
    frame.cycles.sound = now;
    slice.done.sound += now - start;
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
