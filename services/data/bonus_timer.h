// The wait between free bonuses. A plain value: BonusTimerRepository stores it.
#pragma once

#include <cstdint>

#include "services/data/clock.h"

class BonusTimer {
public:
    static constexpr uint32_t WAIT_SECONDS = 1800;

    // Stands in for a timer that was lost: whether a bonus was taken, and when, is unknown, so the next one waits the
    // whole time from now. Waiting loses the player nothing; a bonus at once may be one that was taken already.
    static BonusTimer standInForUnreadable();

    // Starts a new wait.
    void reset();
    // 0 when the bonus can be taken. More than WAIT_SECONDS if the device's clock was set back between launches.
    uint32_t restOfWaitingSeconds() const;

    bool operator==(const BonusTimer&) const = default;

    // The stored keys, in the stored order.
    template <class Visitor>
    void fields(Visitor&& field) {
        field("start_", start_);
        field("first_", first_);
    }

private:
    Clock::TimePoint start_ = Clock::instance().now();
    // The first bonus of an install needs no wait.
    bool first_ = true;
};
