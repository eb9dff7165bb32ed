#include "emulator/fmsound/ym3812b_generators.h"

#include <algorithm>

#include "emulator/fmsound/ym3812b_channel.h"

namespace FMSOUND {

namespace {

constexpr uint32_t NOMINAL_TREMOLO_STEP = 1 << 18;
constexpr uint32_t NOMINAL_VIBRATO_STEP = 1 << 14;
constexpr uint8_t TREMOLO_PEAK = 26;

}  // namespace

// A triangle with four positions to a level, but seven at the foot and three at the peak.
constinit const std::array<uint8_t, Generators::TREMOLO_POSITIONS> Generators::TREMOLO_WAVE = [] {
    std::array<uint8_t, TREMOLO_POSITIONS> wave{};
    auto next = wave.begin() + 7;
    for (uint8_t level = 1; level < TREMOLO_PEAK; ++level) next = std::fill_n(next, 4, level);
    next = std::fill_n(next, 3, TREMOLO_PEAK);
    for (uint8_t level = TREMOLO_PEAK - 1; level > 0; --level) next = std::fill_n(next, 4, level);
    return wave;
}();

void Generators::initialize(double frequencyBase) {
    envelopeStep = noiseStep = static_cast<uint32_t>(frequencyBase * TICK);
    envelopeOverflow = TICK;
    noiseRegister = 1;
    noisePhase = 0;
    tremoloStep = static_cast<uint32_t>(frequencyBase * NOMINAL_TREMOLO_STEP);
    vibratoStep = static_cast<uint32_t>(frequencyBase * NOMINAL_VIBRATO_STEP);
}

void Generators::clear() {
    envelopeCounter = envelopeTimer = 0;
    tremoloValue = 0;
    lfoPosition = tremoloCounter = vibratoCounter = 0;
}

void Generators::constrain() {
    // The frequency base only makes up for the fraction cut off the sample rate, so no clock takes it as far as 2.
    envelopeStep = std::min(envelopeStep, 2 * TICK);
    noiseStep = std::min(noiseStep, 2 * TICK);
    tremoloStep = std::min(tremoloStep, 2 * NOMINAL_TREMOLO_STEP);

    envelopeOverflow = TICK;
    envelopeTimer %= TICK;
    noisePhase %= TICK;
    tremoloValue = std::clamp<int32_t>(tremoloValue, 0, TREMOLO_PEAK);
    tremoloCounter %= TREMOLO_CYCLE;
    lfoPosition %= ym3812b_channel::VIBRATO_POSITIONS;
}

}  // namespace FMSOUND
