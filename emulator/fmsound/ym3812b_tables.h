// The FM chip's computed tables: pitch, and a sine wave that is made in the logarithmic domain, where loudness is a
// sum and needs no multiplication. Used only on the thread that runs the emulator.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace FMSOUND {

class WaveTables {
public:
    static constexpr uint32_t HIGHEST_FREQUENCY_NUMBER = 1023;
    static constexpr uint32_t HIGHEST_BLOCK = 7;
    // Attenuations count in steps of 0.1875 dB.
    static constexpr int32_t SILENT_ATTENUATION = 384;

    void build(double frequencyBase);

    uint32_t frequencyIncrement(uint32_t frequencyNumber, uint32_t block) const {
        return frequency[frequencyNumber] >> (HIGHEST_BLOCK - block);
    }

    // The wave at a phase index, of which the low ten bits count. The attenuation is never negative.
    int32_t wave(uint32_t index, int32_t attenuation) const {
        if (attenuation >= SILENT_ATTENUATION) return 0;
        return amplitude[std::min(logSine[index % SINE_SIZE] + attenuation * 16, AMPLITUDE_SIZE)];
    }

private:
    static constexpr int32_t SINE_SIZE = 1024;
    static constexpr int32_t STEPS_PER_HALVING = 256;
    static constexpr int32_t HALVINGS = 12;
    static constexpr int32_t AMPLITUDE_SIZE = HALVINGS * STEPS_PER_HALVING * 2;

    std::array<uint32_t, HIGHEST_FREQUENCY_NUMBER + 1> frequency{};
    // An index into `amplitude`: twice the attenuation of the wave at this phase, plus one where it is negative.
    std::array<uint16_t, SINE_SIZE> logSine{};
    // The extra last entry stays zero and stands for everything too faint to hear.
    std::array<int16_t, AMPLITUDE_SIZE + 1> amplitude{};
};

}  // namespace FMSOUND
