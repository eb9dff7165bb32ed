// Whole frames of the busy title, and each part's share of such a frame on its own.
#include <array>

#include "bench/busy_title.h"
#include "bench/frame_benchmark.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/fmsound/ym3812b.h"
#include "emulator/rom/arc_file.h"
#include "emulator/tms32010/emu_tms32010.h"
#include "emulator/z80/z80.h"
#include "tests/support/rom_set.h"
#include "tools/pack/archive_writer.h"

namespace {

// At measureFrames' 0.018222 seconds a frame, this is about 7 million cycles a second, and the
// sound processor gets half as many.
constexpr int32_t MAIN_CYCLES = 127'555;
constexpr int32_t SOUND_CYCLES = 63'777;
constexpr int32_t FM_SAMPLES = 885;

void busyFrame(benchmark::State& state) {
    if (!busy::start()) return state.SkipWithError("The board could not be set up.");
    // The buffers come after busy::start because their constructor hands them to the current
    // board, and their destructor releases the emulator.
    HostBuffers buffers;
    measureFrames(state, [] { kelemu_execEmulator(true); });
}

// The scheduler's worst case: it takes some 32,000 steps while the main processor is stopped.
void stoppedFrame(benchmark::State& state) {
    HalvexRoms roms;
    // STOP #0x2700 halts the processor with the interrupt mask at 7, so ordinary interrupts do not
    // wake it and it stays stopped.
    roms.main(m68k::START, {0x4E72, 0x2700});
    roms.setupEmulator(TITLE_TYPE_HALVEX);
    HostBuffers buffers;
    measureFrames(state, [] { kelemu_execEmulator(true); });
}

void mainCpu(benchmark::State& state) {
    emu68000 cpu;
    // This core is separate from the board but works on the board's memory. The driver goes in
    // before hwReset, since a 68000 fetches its stack pointer and start address from memory on
    // reset.
    cpu.setTitleDriver(busy::start());
    cpu.initJumpTable();
    cpu.hwReset();
    measureFrames(state, [&] { cpu.execCode(MAIN_CYCLES); });
}

void soundCpu(benchmark::State& state) {
    busy::start();
    measureFrames(state, [] {
        // The last instruction may run a little past the budget. The excess is not carried over,
        // as each frame counts from 0 again.
        for (int32_t cycles = 0; cycles < SOUND_CYCLES;) cycles += Z80_ONE();
    });
}

void signalCpu(benchmark::State& state) {
    titleDriverBase* const board = busy::start();
    EMUTMS32010::emuTMS32010 cpu;
    cpu.setupModule(board);
    cpu.hwReset(SIGNAL_CLOCK);
    measureFrames(state, [&] {
        // The routine puts the processor to sleep at its end, so each frame has to request it
        // anew. The 2 * 25,750 = 51,500 cycles are a ceiling with room to spare.
        cpu.setInterruptFlag();
        cpu.execCode(2 * busy::SIGNAL_CYCLES);  // It goes to sleep when the routine is through.
    });
}

void fmChip(benchmark::State& state) {
    titleDriverBase owner;
    FMSOUND::ym3812b chip;
    chip.initializeChip(&owner, SOUND_CLOCK, SOUND_CLOCK, OUTPUT_RATE);
    chip.clearChipParameter();
    // These are the same writes that the sound program makes when it starts. The notes are held,
    // so later iterations still have nine channels to compute.
    for (const busy::FmWrite write : busy::fmWrites()) {
        chip.setRegAddress(write.address);
        chip.writeReg(write.value);
    }
    std::array<float, FM_SAMPLES> samples;
    measureFrames(state, [&] { chip.makeSoundData(samples.data(), FM_SAMPLES); });
}

void renderer(benchmark::State& state) {
    titleDriverBase* const board = busy::start();
    HostBuffers buffers;
    // Nothing is emulated between iterations, so the same picture is drawn each time.
    measureFrames(state, [&] { board->draw(buffers.pixels.data(), HostBuffers::WIDTH, HostBuffers::HEIGHT); });
}

// From the bytes of a packed archive with full graphics ROMs.
void setUp(benchmark::State& state) {
    const ArchiveSettings settings{{1, 2, 3}, 0, 7};
    // Packing happens once, outside the timed loop. Each iteration then unpacks with a fresh
    // reader and sets up a board.
    const Bytes file = archive::write(busy::roms().entries, settings);
    for ([[maybe_unused]] auto iteration : state) {
        arcFileClass reader;
        if (!reader.importArcFile(settings.readerInput(file)) ||
            !RomSet{reader.getEntries()}.setupEmulator(TITLE_TYPE_HALVEX)) {
            return state.SkipWithError("The board could not be set up.");
        }
    }
}

}  // namespace

BENCHMARK(busyFrame)->Name("frame/busy");
BENCHMARK(stoppedFrame)->Name("frame/stopped");
BENCHMARK(mainCpu)->Name("chip/68000");
BENCHMARK(soundCpu)->Name("chip/z80");
BENCHMARK(signalCpu)->Name("chip/tms32010");
BENCHMARK(fmChip)->Name("chip/ym3812");
BENCHMARK(renderer)->Name("video/renderer");
BENCHMARK(setUp)->Name("board/setup");
