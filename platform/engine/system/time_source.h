// The time that the whole game goes by, real or stepped, and threads that sleep by it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace engine {

using Duration = std::chrono::nanoseconds;
using WallTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
using MonotonicTime = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// Any thread.
WallTime wallTime();
MonotonicTime monotonicTime();

// While one exists, time stands still and workers do nothing except within `advance`, which makes a run repeatable
// however fast the machine is. Create it before the workers, and only one at a time.
class SteppedClock {
public:
    explicit SteppedClock(WallTime start = wallTime());
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;
    ~SteppedClock();

    // Moves time on in one jump, then wakes the workers that are due, one at a time and the longest due first, and
    // returns once all sleep again. A repeated pass therefore runs at most once a call. Not from a worker.
    void advance(Duration step);
};

// A thread that sleeps until one of its tasks is due.
class Worker {
public:
    Worker();
    // Cuts the sleep short, runs the posted tasks that are still waiting, and joins the thread.
    ~Worker();

    // Any thread. Tasks that are due at the same time run in the order posted.
    void post(std::function<void()> task, Duration delay = {});

    // Runs `pass` now and again after every `pause`, while the flag is set. The flag must outlive the worker.
    void repeatWhile(const std::atomic<bool>& running, Duration pause, std::function<void()> pass);

    struct State;

private:
    std::unique_ptr<State> state;
};

}  // namespace engine
