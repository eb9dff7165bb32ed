// Lets a screen hand out callbacks that may be called after it has gone. Keep it as a member. Main thread only.
#pragma once

#include <memory>
#include <utility>

class Lifeline {
public:
    // The same callback, except that it does nothing once this object has been destroyed.
    template <class Callback>
    auto guard(Callback callback) const {
        return [alive = std::weak_ptr{token}, callback = std::move(callback)](auto... arguments) {
            if (!alive.expired()) callback(arguments...);
        };
    }

private:
    const std::shared_ptr<char> token = std::make_shared<char>();
};
