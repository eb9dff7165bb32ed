// What the fuzz targets of the boards share.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "tests/support/rom_set.h"

// Hands out the input a number at a time; once it is used up, the numbers are 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : bytes(data, size) {}

    template <class Number>
    Number take() {
        const auto number = readValue<Number>(bytes, position);
        position += sizeof number;
        return number;
    }

    Bytes takeRun() {
        Bytes run(take<uint8_t>());
        for (uint8_t& byte : run) byte = take<uint8_t>();
        return run;
    }

    bool isUsedUp() const { return position >= bytes.size(); }

private:
    std::span<const uint8_t> bytes;
    uint32_t position = 0;
};

// Runs the current board. The buffers are the smallest allowed, so that a stray write lands outside them.
inline void runFrames(int32_t soundFrames) {
    constexpr int32_t WIDTH = 336, HEIGHT = 256;
    std::vector<uint32_t> pixels(WIDTH * HEIGHT), sound(soundFrames);
    kelemu_setDrawBuffer(pixels.data(), WIDTH, HEIGHT);
    kelemu_setSoundBuffer(sound.data(), 4 * soundFrames);
    kelemu_execEmulator(false);
    kelemu_execEmulator(true);
    if (kelemu_getGeneratedSoundSampleCount() != soundFrames) __builtin_trap();
}

constexpr int32_t HALVEX_SOUND_FRAMES = 874;
constexpr int32_t BRIMLOR_SOUND_FRAMES = 833;
