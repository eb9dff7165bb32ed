/*
 * Tells the time, from the system's clocks or from a stepped one, and runs posted tasks on worker
 * threads once they fall due. A worker keeps its tasks sorted by due time and sleeps until the
 * first. In real time it wakes by itself; under a stepped clock it waits until `advance` hands it
 * the turn, runs one task and gives the turn back. One mutex guards all of this, and it is
 * released while a task runs, so that the task can post others.
 */
#include "platform/engine/system/time_source.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Sorts by due time, then by order of posting. Each posting number is used once in the process, so
// two tasks due together never collide as keys of the map.
struct Appointment {
    MonotonicTime due;
    uint64_t postedAs;

    auto operator<=>(const Appointment&) const = default;
};

struct SteppedTime {
    WallTime wallStart;
    MonotonicTime monotonicStart;
    Duration elapsed{};
};

// Its one mutex also guards the state of every worker, since stepping has to see them all at once.
struct Timeline {
    std::mutex mutex;
    std::optional<SteppedTime> stepped;
    std::vector<Worker::State*> workers;
    uint64_t tasksPosted = 0;
    // The worker that the stepped clock has woken to run one task.
    Worker::State* turn = nullptr;
    std::condition_variable turnOver;

    MonotonicTime now() const {
        return stepped ? stepped->monotonicStart + stepped->elapsed : std::chrono::steady_clock::now();
    }
};

// Never destroyed, because a worker may belong to an object that lives until the process ends.
Timeline& timeline() {
    static Timeline& instance = *new Timeline;
    return instance;
}

}  // namespace

struct Worker::State {
    std::map<Appointment, std::function<void()>> tasks;
    std::condition_variable wake;
    std::atomic<bool> stopping = false;
    std::thread thread;

    Appointment next() const { return tasks.begin()->first; }
    bool isDue() const { return !tasks.empty() && next().due <= timeline().now(); }

    void sleep(std::unique_lock<std::mutex>& lock) {
        while (!stopping && !(timeline().stepped ? timeline().turn == this : isDue())) {
            if (timeline().stepped || tasks.empty())
                wake.wait(lock);
            else
                wake.wait_until(lock, next().due);
        }
    }

    void run() {
        std::unique_lock lock{timeline().mutex};
        // Only a stopping worker comes out of `sleep` without tasks, so an empty map ends the
        // loop. Until then a stopping worker runs whatever waits, due or not.
        for (sleep(lock); !tasks.empty(); sleep(lock)) {
            const bool onTurn = timeline().turn == this;
            auto task = tasks.extract(tasks.begin());
            lock.unlock();
            // What the task has captured goes with it, outside the lock.
            std::exchange(task.mapped(), nullptr)();
            lock.lock();
            if (onTurn) {
                timeline().turn = nullptr;
                timeline().turnOver.notify_one();
            }
        }
        std::erase(timeline().workers, this);
    }

    void post(std::function<void()> task, Duration delay) {
        std::lock_guard lock{timeline().mutex};
        tasks.emplace(Appointment{timeline().now() + delay, timeline().tasksPosted++}, std::move(task));
        // The new task may be due before the one slept for, so the worker must work out its
        // deadline again. In stepped time `advance` finds the task itself.
        if (!timeline().stepped) wake.notify_one();
    }

    void repeat(const std::atomic<bool>& running, Duration delay, Duration pause, std::function<void()> pass) {
        auto task = [this, &running, pause, pass = std::move(pass)]() mutable {
            // Without the test of `stopping`, a closing worker would post itself another pass each
            // time and never run out of tasks. The next pass is posted after this one ends, so in
            // real time a 4 ms pass with a 10 ms pause starts about every 14 ms.
            if (stopping || !running) return;
            pass();
            repeat(running, pause, pause, std::move(pass));
        };
        post(std::move(task), delay);
    }
};

WallTime wallTime() {
    using std::chrono::floor, std::chrono::microseconds;
    std::lock_guard lock{timeline().mutex};
    // Rounds the whole sum, not each step, so three steps of 500 ns make 1 microsecond rather than
    // none.
    if (const auto& stepped = timeline().stepped) return stepped->wallStart + floor<microseconds>(stepped->elapsed);
    return floor<microseconds>(std::chrono::system_clock::now());
}

MonotonicTime monotonicTime() {
    std::lock_guard lock{timeline().mutex};
    return timeline().now();
}

SteppedClock::SteppedClock(WallTime start) {
    std::lock_guard lock{timeline().mutex};
    timeline().stepped = SteppedTime{start, timeline().now()};
}

SteppedClock::~SteppedClock() {
    std::lock_guard lock{timeline().mutex};
    timeline().stepped.reset();
    // They wait without a deadline under the stepped clock, and would sleep on if nothing made
    // them look at the real one.
    for (Worker::State* worker : timeline().workers) worker->wake.notify_one();
}

void SteppedClock::advance(Duration step) {
    Timeline& line = timeline();
    std::unique_lock lock{line.mutex};
    line.stepped->elapsed += step;
    for (;;) {
        // Picks the longest due task of all workers anew for each turn, so a task that another has
        // just posted without delay still runs within this call.
        for (Worker::State* worker : line.workers)
            if (worker->isDue() && (!line.turn || worker->next() < line.turn->next())) line.turn = worker;
        if (!line.turn) return;
        line.turn->wake.notify_one();
        line.turnOver.wait(lock, [&] { return !line.turn; });
    }
}

Worker::Worker() : state(std::make_unique<State>()) {
    std::lock_guard lock{timeline().mutex};
    timeline().workers.push_back(state.get());
    state->thread = std::thread{&State::run, state.get()};
}

Worker::~Worker() {
    {
        // Set under the mutex, so the worker cannot miss the wake between its check and its wait.
        // The lock must be gone before the join, since the thread needs it to finish.
        std::lock_guard lock{timeline().mutex};
        state->stopping = true;
        state->wake.notify_one();
    }
    state->thread.join();
}

void Worker::post(std::function<void()> task, Duration delay) { state->post(std::move(task), delay); }

void Worker::repeatWhile(const std::atomic<bool>& running, Duration pause, std::function<void()> pass) {
    // With no pause at all, the pass would be due again within the same step of the stepped clock, for ever.
    state->repeat(running, {}, std::max(pause, Duration{1}), std::move(pass));
}

}  // namespace engine
