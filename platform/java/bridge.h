// Calls to static methods of the app's Java classes. Any thread; a call blocks until the Java side returns.
//
// A class is named in dotted or in slash form. When there is no bridge, or the class or method cannot be found, the
// call is skipped without a report and gives an empty text, false or 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace java {

using ByteArray = std::vector<uint8_t>;

// Nothing, a boolean, an int, a String (as UTF-8) or a byte[].
using Value = std::variant<std::monostate, bool, int32_t, std::string, ByteArray>;

class Bridge {
public:
    virtual ~Bridge() = default;

    // The arguments must be of the types that the signature names. Gives nothing if the call could not be made, and
    // std::monostate for a method without a result that was called.
    virtual std::optional<Value> call(std::string_view className, std::string_view method, std::string_view signature,
                                      std::span<const Value> arguments) = 0;

    virtual void* environment() { return nullptr; }
    virtual void* mainActivity() { return nullptr; }
};

// Null removes it. The bridge must stay alive for as long as a thread may be making a call.
void setBridge(Bridge* bridge);
Bridge* currentBridge();

// The calling thread's JNI environment and the app's main activity, as handles for other native libraries. Null where
// no virtual machine runs.
void* environment();
void* mainActivity();

std::string slashForm(std::string_view className);

// The Java type that a C++ type travels as.
template <class T>
constexpr std::string_view typeCode() {
    using Plain = std::decay_t<T>;
    if constexpr (std::is_void_v<Plain>) {
        return "V";
    } else if constexpr (std::is_same_v<Plain, bool>) {
        return "Z";
    } else if constexpr (std::is_same_v<Plain, int32_t>) {
        return "I";
    } else if constexpr (std::is_same_v<Plain, ByteArray>) {
        return "[B";
    } else {
        static_assert(std::is_convertible_v<Plain, std::string>, "This type cannot be handed to Java.");
        return "Ljava/lang/String;";
    }
}

template <class Result, class... Args>
std::string signatureOf() {
    std::string signature = "(";
    (signature.append(typeCode<Args>()), ...);
    return signature.append(")").append(typeCode<Result>());
}

// What a call of a method with this result gives back.
template <class Result>
using Answer = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;

// Nothing if the call could not be made, so that a caller can tell that from an answer of false or 0. The signature
// follows from the types: tryCallStatic<bool>(name, "save", ByteArray{}) looks for "([B)Z".
template <class Result = void, class... Args>
std::optional<Answer<Result>> tryCallStatic(std::string_view className, std::string_view method,
                                            const Args&... arguments) {
    Bridge* bridge = currentBridge();
    if (!bridge) return std::nullopt;

    const std::array<Value, sizeof...(Args)> values{Value{arguments}...};
    std::optional<Value> result = bridge->call(className, method, signatureOf<Result, Args...>(), values);
    Answer<Result>* typed = result ? std::get_if<Answer<Result>>(&*result) : nullptr;
    if (!typed) return std::nullopt;
    return std::move(*typed);
}

// The same for callers to whom a call that could not be made is as good as an empty answer.
template <class Result = void, class... Args>
Result callStatic(std::string_view className, std::string_view method, const Args&... arguments) {
    std::optional<Answer<Result>> answer = tryCallStatic<Result>(className, method, arguments...);
    if constexpr (!std::is_void_v<Result>) return answer ? std::move(*answer) : Result();
}

}  // namespace java
