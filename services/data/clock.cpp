/*
 * Adds the monotonic time since `start` to the wall time read then, cut to whole seconds: 2.9 s
 * later adds 2 s.
 */
#include "services/data/clock.h"

#include "platform/engine/system/time_source.h"

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

void Clock::start() {
    wallBase = engine::wallTime();
    monotonicBase = engine::monotonicTime().time_since_epoch();
}

Clock::TimePoint Clock::now() const {
    // Before `start`, subtracting the minimum `monotonicBase` could overflow.
    if (wallBase == NEVER) return NEVER;
    const auto elapsed = engine::monotonicTime().time_since_epoch() - monotonicBase;
    return wallBase + std::chrono::duration_cast<std::chrono::seconds>(elapsed);
}
