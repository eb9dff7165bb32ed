/*
 * Each message is built as one string, cleared of control bytes and handed to stderr in a single
 * fwrite; the log functions differ only in the level they pass and in whether they print.
 */
#include "platform/engine/base/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

void writeLine(std::string_view level, std::string_view tag, std::string_view message) {
    std::string line = "halvex: ";
    line.append(level);
    if (!tag.empty()) line.append(tag).append(": ");
    line.append(message);
    // Messages quote paths and replies from outside, which must neither start a new line nor steer the terminal.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    // Added after the loop, which would turn it into a space.
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::string quoted(std::string_view text) {
    return '"' + std::string{text.substr(0, LONGEST_QUOTE)} + (text.size() > LONGEST_QUOTE ? "...\"" : "\"");
}

void logError(std::string_view tag, std::string_view message) { writeLine("error: ", tag, message); }

void logInfo(std::string_view tag, std::string_view message) { writeLine("", tag, message); }

void logDebug(std::string_view tag, std::string_view message) {
    // Read once, at the first call; setting the variable later changes nothing.
    static const bool enabled = std::getenv("HALVEX_DEBUG") != nullptr;
    if (enabled) writeLine("debug: ", tag, message);
}

}  // namespace engine
