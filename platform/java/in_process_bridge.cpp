/*
 * Keeps C++ functions in a map under class, method and signature, and runs the one that matches a
 * call, holding the mutex only while the map is used.
 */
#include "platform/java/in_process_bridge.h"

namespace java {
namespace {

// The signature is part of the key, so overloads of one name are separate entries.
std::string methodKey(std::string_view className, std::string_view method, std::string_view signature) {
    return slashForm(className).append(".").append(method).append(signature);
}

}  // namespace

void InProcessBridge::add(std::string_view className, std::string_view method, std::string_view signature,
                          Method body) {
    std::lock_guard lock{mutex};
    methods[methodKey(className, method, signature)] = std::make_shared<Method>(std::move(body));
}

std::optional<Value> InProcessBridge::call(std::string_view className, std::string_view method,
                                           std::string_view signature, std::span<const Value> arguments) {
    std::unique_lock lock{mutex};
    const auto found = methods.find(methodKey(className, method, signature));
    if (found == methods.end()) return std::nullopt;
    // The method may be replaced while it runs.
    const std::shared_ptr<Method> body = found->second;
    // The mutex is not recursive, so a body that itself calls or defines a method needs it
    // released first.
    lock.unlock();
    return (*body)(arguments);
}

}  // namespace java
