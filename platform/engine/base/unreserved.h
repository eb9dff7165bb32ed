// The one rule for which bytes may stand for themselves wherever text from elsewhere becomes part of a name: a value in
// a query, or a key in a file name. Any thread.
#pragma once

namespace engine {

// An ASCII letter or digit, or one of "-._~", whatever the locale (std::isalnum would let a locale's own letters
// through). None of them can end a query's value or lead out of a folder.
constexpr bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace engine
