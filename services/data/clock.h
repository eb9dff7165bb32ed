// The clock that stamps the records. It reads the device's clock once and then counts whole seconds by itself, so
// that setting the device's clock forward does not shorten a wait. `start` comes before any other thread uses it.
#pragma once

#include <chrono>

class Clock {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

    static constexpr TimePoint NEVER = TimePoint::min();

    static Clock& instance();

    void start();
    // NEVER until the clock has been started.
    TimePoint now() const;

private:
    TimePoint wallBase = NEVER;
    std::chrono::nanoseconds monotonicBase = std::chrono::nanoseconds::min();
};
