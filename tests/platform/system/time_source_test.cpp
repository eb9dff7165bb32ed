/*
 * Runs the stepped clock and the workers against exact expected times and letter sequences. With a
 * SteppedClock alive, time stands still until advance() moves it and runs the workers that have
 * come due, so a whole schedule can be compared as one string. Without one, a Worker runs on its
 * own thread in real time, and the tests can rely only on lower bounds and on what its destructor
 * completes.
 */
#include "platform/engine/system/time_source.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(SteppedClock, MovesBothTimesOnlyWhenAdvanced) {
    SteppedClock clock{WallTime{1000s}};
    const MonotonicTime start = monotonicTime();
    for (int frame = 0; frame < 60; ++frame) clock.advance(16'666'667ns);
    // 60 steps of 16,666,667 ns make 1,000,000,020 ns. The wall time does not show the last 20 ns,
    // yet rounding each step down would leave it short of 1001 s.
    EXPECT_EQ(monotonicTime() - start, 1'000'000'020ns);
    EXPECT_EQ(wallTime(), WallTime{1001s});
}

// The plain string would also show up under ThreadSanitizer if two threads ever ran at once.
TEST(SteppedClock, WakesTheDueWorkersOneAtATimeAndWaitsForThem) {
    SteppedClock clock;
    std::string order;
    std::atomic<bool> running = true;
    Worker slow, fast;
    slow.repeatWhile(running, 30ms, [&] { order += 's'; });
    fast.repeatWhile(running, 1ms, [&] { order += 'f'; });
    slow.post([&] { fast.post([&] { order += '!'; }); }, 15ms);

    // Workers run by due time. In the second step fast is due at 11 ms and slow's post at 15 ms,
    // which wakes fast again for the '!'. In the fourth, fast is due at 31 ms, before slow at 40
    // ms.
    for (int step = 0; step < 5; ++step) {
        order += '|';
        clock.advance(10ms);
    }
    running = false;
    clock.advance(1s);
    EXPECT_EQ(order, "|sf|f!|f|fs|f");
}

TEST(Worker, RepeatsOnAThreadOfItsOwnInRealTime) {
    std::atomic<bool> running = true;
    std::promise<std::thread::id> thirdPass;
    int passes = 0;
    Worker worker;
    const MonotonicTime start = monotonicTime();
    worker.repeatWhile(running, 2ms, [&] {
        if (++passes == 3) thirdPass.set_value(std::this_thread::get_id());
    });
    EXPECT_NE(thirdPass.get_future().get(), std::this_thread::get_id());
    // Three passes have two sleeps of 2 ms between them.
    EXPECT_GE(monotonicTime() - start, 4ms);
}

TEST(Worker, AtItsEndCutsTheSleepShortAndFinishesWhatWasPosted) {
    std::string order;
    {
        std::atomic<bool> running = true;
        std::promise<void> firstPass;
        Worker worker;
        worker.repeatWhile(running, 24h, [&] {
            order += 'p';
            firstPass.set_value();
        });
        // Posted in reverse, so "pab" shows that due time decides the order.
        worker.post([&] { order += 'b'; }, 2h);
        worker.post([&] { order += 'a'; }, 1h);
        firstPass.get_future().wait();
    }
    EXPECT_EQ(order, "pab");
}

}  // namespace
}  // namespace engine
