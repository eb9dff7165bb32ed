// What every FM chip has in common: timers that run on the sound processor's cycles.
// Used only on the thread that runs the emulator.
#pragma once

#include <cstdint>

namespace FMSOUND {

class fmSoundClass {
public:
    virtual ~fmSoundClass() = default;

    virtual void soundTimer(int32_t cycles) = 0;
};

}  // namespace FMSOUND
