#include "services/data/bonus_timer.h"

#include <algorithm>
#include <limits>

BonusTimer BonusTimer::standInForUnreadable() {
    BonusTimer timer;
    timer.reset();
    return timer;
}

void BonusTimer::reset() {
    start_ = Clock::instance().now();
    first_ = false;
}

uint32_t BonusTimer::restOfWaitingSeconds() const {
    if (first_) return 0;

    // The stored start may be any 64-bit value, so the difference needs more bits than that.
    const __int128 now = Clock::instance().now().time_since_epoch().count();
    const __int128 elapsedSeconds = (now - start_.time_since_epoch().count()) / std::micro::den;
    const __int128 rest = WAIT_SECONDS - elapsedSeconds;
    return static_cast<uint32_t>(std::clamp<__int128>(rest, 0, std::numeric_limits<int32_t>::max()));
}
