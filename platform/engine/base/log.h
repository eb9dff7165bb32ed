// One-line messages on the standard error stream, each after the program's name and the tag. An empty tag is for the
// program's own messages about itself, such as its command line. Any thread; lines are never interleaved.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside, such as an address, a setting's name or a word of a script, as a message quotes it: in double
// quotes, and cut after this many bytes, which "..." then marks, so that no text makes a long line.
constexpr size_t LONGEST_QUOTE = 200;
std::string quoted(std::string_view text);

// Something went wrong that the player or an operator may want to know about.
void logError(std::string_view tag, std::string_view message);

// Something worth knowing happened.
void logInfo(std::string_view tag, std::string_view message);

// Shown only when the environment variable HALVEX_DEBUG is set.
void logDebug(std::string_view tag, std::string_view message);

}  // namespace engine
