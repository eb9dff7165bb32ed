/*
 * Collects functions under a mutex and runs them in batches, outside the lock.
 */
#include "platform/engine/system/main_thread.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queue;

}  // namespace

void runOnMainThread(std::function<void()> function) {
    std::lock_guard lock{queueMutex};
    queue.push_back(std::move(function));
}

bool runMainThreadQueue() {
    std::vector<std::function<void()>> due;
    {
        // Held only for the swap: a function that queues another would otherwise deadlock on this
        // mutex.
        std::lock_guard lock{queueMutex};
        due.swap(queue);
    }
    for (auto& function : due) function();
    return !due.empty();
}

}  // namespace engine
