// Sends a test's answers to a request at each of the moments at which the real ones can come.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

enum class Timing { BeforeTheCallReturns, AfterSomeSteps, FromAnotherThread };

inline void PrintTo(Timing timing, std::ostream* out) {
    constexpr const char* NAMES[] = {"BeforeTheCallReturns", "AfterSomeSteps", "FromAnotherThread"};
    *out << NAMES[static_cast<int>(timing)];
}

inline const auto EVERY_TIMING =
    testing::Values(Timing::BeforeTheCallReturns, Timing::AfterSomeSteps, Timing::FromAnotherThread);

// For use on the test's own thread.
class Answers {
public:
    explicit Answers(Timing when) : timing(when) {}

    void send(std::function<void()> answer) {
        switch (timing) {
            case Timing::BeforeTheCallReturns: answer(); break;
            case Timing::AfterSomeSteps: held.push_back(std::move(answer)); break;
            case Timing::FromAnotherThread: threads.emplace_back(std::move(answer)); break;
        }
    }

    // Takes steps until the goal is reached, letting the answers in on the way. Returns whether it was.
    bool stepUntil(const std::function<void()>& step, const std::function<bool()>& goal) {
        for (int count = 1; count <= MAX_STEPS && !goal(); ++count) {
            step();
            if (count % STEPS_WITHOUT_AN_ANSWER == 0) deliver();
        }
        deliver();
        return goal();
    }

private:
    static constexpr int STEPS_WITHOUT_AN_ANSWER = 5;
    static constexpr int MAX_STEPS = 200;

    void deliver() {
        threads.clear();
        for (const auto& answer : std::exchange(held, {})) answer();
    }

    Timing timing;
    std::vector<std::function<void()>> held;
    std::vector<std::jthread> threads;
};
