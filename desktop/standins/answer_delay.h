// How long a stand-in takes over a request, by the game's clock. Any thread.
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/engine/system/config.h"

namespace desktop {

inline std::chrono::milliseconds answerDelay() {
    // Bounded, so that it cannot overflow the clock's count of nanoseconds.
    return std::chrono::milliseconds{std::clamp<int64_t>(engine::config::integer("standIns.delayMs"), 0, INT32_MAX)};
}

}  // namespace desktop
