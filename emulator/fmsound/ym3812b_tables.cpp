/*
 * Fills the tables that `wave` and `frequencyIncrement` look up; until `build` has run, both
 * return zero.
 */
#include "emulator/fmsound/ym3812b_tables.h"

#include <cmath>
#include <numbers>

namespace FMSOUND {

namespace {

// An even entry leaves the lowest bit free to carry the sign.
int32_t roundUpToEven(int32_t value) { return value + (value & 1); }

}  // namespace

void WaveTables::build(double frequencyBase) {
    for (uint32_t i = 0; i < frequency.size(); ++i) frequency[i] = static_cast<uint32_t>(i * 64 * frequencyBase * 64);

    for (int32_t i = 0; i < SINE_SIZE; ++i) {
        // Sampling between the points keeps clear of the zero crossings, which have no logarithm.
        const double sine = std::sin((2 * i + 1) * std::numbers::pi / SINE_SIZE);
        const double steps = STEPS_PER_HALVING * std::log(1 / std::abs(sine)) / std::numbers::ln2;
        logSine[i] = static_cast<uint16_t>(roundUpToEven(static_cast<int32_t>(2 * steps)) + (sine < 0));
    }

    for (int32_t step = 0; step < STEPS_PER_HALVING; ++step) {
        const auto exact = static_cast<int32_t>(65536 / std::exp2((step + 1.0) / STEPS_PER_HALVING));
        // Step 0 gives 65358 >> 4 = 4084, the peak of the wave. Each further halving lies 512
        // entries on, so entry 512 holds 2042 and entry 513 its negative.
        const int32_t loudest = roundUpToEven(exact >> 4);
        for (int32_t halving = 0; halving < HALVINGS; ++halving) {
            const int32_t at = 2 * (halving * STEPS_PER_HALVING + step);
            amplitude[at] = static_cast<int16_t>(loudest >> halving);
            amplitude[at + 1] = static_cast<int16_t>(-amplitude[at]);
        }
    }
}

}  // namespace FMSOUND
