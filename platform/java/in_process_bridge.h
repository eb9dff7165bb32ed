// A Java side made of C++ functions, so that the game and its tests need no virtual machine. Any thread; a method runs
// on the thread that calls it, with no lock held.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/java/bridge.h"

namespace java {

class InProcessBridge final : public Bridge {
public:
    // Defines or replaces a static method. Its signature follows from the function's parameters and result.
    template <class Function>
    void define(std::string_view className, std::string_view method, Function function) {
        defineTyped(className, method, std::function{std::move(function)});
    }

    std::optional<Value> call(std::string_view className, std::string_view method, std::string_view signature,
                              std::span<const Value> arguments) override;

private:
    using Method = std::function<std::optional<Value>(std::span<const Value>)>;

    template <class Result, class... Args>
    void defineTyped(std::string_view className, std::string_view method, std::function<Result(Args...)> function) {
        add(className, method, signatureOf<Result, Args...>(), [function](std::span<const Value> arguments) {
            return invoke(function, arguments, std::index_sequence_for<Args...>{});
        });
    }

    template <class Result, class... Args, size_t... index>
    static std::optional<Value> invoke(const std::function<Result(Args...)>& function, std::span<const Value> arguments,
                                       std::index_sequence<index...>) {
        if (arguments.size() != sizeof...(Args)) return std::nullopt;
        if (!(std::holds_alternative<std::decay_t<Args>>(arguments[index]) && ...)) return std::nullopt;
        if constexpr (std::is_void_v<Result>) {
            function(std::get<std::decay_t<Args>>(arguments[index])...);
            return std::optional<Value>{std::in_place};
        } else {
            return std::optional<Value>{std::in_place, function(std::get<std::decay_t<Args>>(arguments[index])...)};
        }
    }

    void add(std::string_view className, std::string_view method, std::string_view signature, Method body);

    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Method>> methods;
};

}  // namespace java
