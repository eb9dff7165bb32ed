/*
 * Queues work from a worker thread that is joined first, then drains it by hand: a run takes jobs
 * in order, leaves what they queue for the next run, and returns false when nothing waited.
 */
#include "platform/engine/system/main_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace engine {
namespace {

TEST(MainThreadQueue, RunsInOrderAndLeavesNewWorkForTheNextFrame) {
    std::string order;
    std::jthread{[&] {
        runOnMainThread([&] {
            order += 'a';
            runOnMainThread([&] { order += 'c'; });
        });
        runOnMainThread([&] { order += 'b'; });
    }}.join();

    EXPECT_TRUE(runMainThreadQueue());
    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(runMainThreadQueue());
    EXPECT_EQ(order, "abc");
    EXPECT_FALSE(runMainThreadQueue());
}

}  // namespace
}  // namespace engine
