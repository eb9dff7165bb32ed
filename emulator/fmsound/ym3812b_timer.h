// One of the FM chip's two timers. It counts chip clocks up to a period of 256 - value units.
// Used only on the thread that runs the emulator.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace FMSOUND {

template <int32_t UNIT>
class Timer {
public:
    // The period outlasts this, although the value that set it does not.
    void clear() {
        value = reserved = 0;
        counter = 0;
    }

    void set(uint8_t newValue) {
        value = newValue;
        period = (256 - newValue) * UNIT;
    }

    // Returns whether the period ran out, be it once or several times.
    bool advance(float clocks) {
        counter += clocks;
        if (counter < static_cast<float>(period)) [[likely]]
            return false;
        counter = std::fmod(counter, static_cast<float>(period));
        return true;
    }

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(value, reserved, period);
    }
    // The record keeps the counter apart from the rest, in whole clocks. Any walk over it drops the fraction.
    template <class Cursor>
    constexpr void counterField(Cursor& at) {
        auto whole = static_cast<int32_t>(std::clamp<float>(counter, 0, LONGEST_PERIOD));
        at(whole);
        counter = static_cast<float>(std::clamp(whole, 0, LONGEST_PERIOD));
    }
    // A record's period that no register value gives is replaced by the one that its own value gives.
    void constrain() {
        if (period < UNIT || period > LONGEST_PERIOD) set(static_cast<uint8_t>(value));
    }

private:
    static constexpr int32_t LONGEST_PERIOD = 256 * UNIT;

    uint32_t value = 0;
    uint32_t reserved = 0;
    int32_t period = LONGEST_PERIOD;
    float counter = 0;
};

}  // namespace FMSOUND
