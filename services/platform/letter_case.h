// Comparisons that ignore the case of ASCII letters, whatever the locale. Any thread.
#pragma once

#include <algorithm>
#include <string_view>

inline bool equalsIgnoringCase(std::string_view one, std::string_view other) {
    const auto lower = [](char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter; };
    return std::ranges::equal(one, other, {}, lower, lower);
}

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}
