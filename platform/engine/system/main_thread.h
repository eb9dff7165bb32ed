// The queue through which other threads hand work to the main thread.
#pragma once

#include <functional>

namespace engine {

// Queues a function for the next frame. Any thread. It never runs the function itself, even on the main thread.
void runOnMainThread(std::function<void()> function);

// Runs the functions queued so far, in order; those that they queue wait for the next call. The frame loop calls it
// once a frame. Returns whether there was anything to run.
bool runMainThreadQueue();

}  // namespace engine
