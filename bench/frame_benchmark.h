// What the benchmarks share. In each of them one iteration is one frame's worth of work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "emulator/board/kelemu.h"

// The buffers that a host gives the current board. The board goes when they do.
struct HostBuffers {
    static constexpr int32_t WIDTH = 512;
    static constexpr int32_t HEIGHT = 256;

    HostBuffers() {
        kelemu_setDrawBuffer(pixels.data(), WIDTH, HEIGHT);
        kelemu_setSoundBuffer(sound.data(), static_cast<int32_t>(sound.size()));
    }
    HostBuffers(const HostBuffers&) = delete;
    ~HostBuffers() { kelemu_releaseEmulator(); }

    std::vector<uint32_t> pixels = std::vector<uint32_t>(WIDTH * HEIGHT);
    std::vector<uint8_t> sound = std::vector<uint8_t>(4096);
};

// Times `frame()`, and reports the multiple of real time: the emulated seconds that pass in one of the host's.
template <class Frame>
void measureFrames(benchmark::State& state, Frame frame) {
    constexpr double FRAME_SECONDS = 0.018222;
    for ([[maybe_unused]] auto iteration : state) frame();
    state.counters["x real time"] = {FRAME_SECONDS, benchmark::Counter::kIsIterationInvariantRate};
}
