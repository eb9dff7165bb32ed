// printf-style formatting into a string of whatever length it takes. Any thread.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

template <class... Args>
std::string format(const char* pattern, Args... args) {
    static_assert((std::is_scalar_v<Args> && ...), "the conversions take numbers and pointers only");
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}
