// The wait between free bonuses. A plain value: BonusTimerRepository stores it.
#pragma once

#include <cstdint>

#include "services/data/clock.h"

class BonusTimer {
public:
    static constexpr uint32_t WAIT_SECONDS = 1800;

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
