// A screen's callback that other threads can trigger. It is set, run and destroyed on the main thread only, so what it
// captures need not be thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/system/main_thread.h"

template <class... Args>
class MainThreadCallback {
public:
    using Function = std::function<void(Args...)>;

    void set(Function replacement) { *function = std::move(replacement); }

    // Queues a call of whatever function is set by then. The call is dropped if this object has gone. Any thread.
    void post(Args... args) const {
        engine::runOnMainThread([target = std::weak_ptr{function}, args...] {
            const std::shared_ptr<Function> current = target.lock();
            if (!current || !*current) return;
            // A copy is run, because the function may replace itself.
            Function{*current}(args...);
        });
    }

private:
    const std::shared_ptr<Function> function = std::make_shared<Function>();
};
