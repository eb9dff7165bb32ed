// The program's command line. Plain values, and a parser that any thread may call.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace desktop {

// A path is empty when it was not given.
struct Options {
    std::string dataFolder;
    std::string configFile;
    std::string scriptFile;
    std::string outFolder;
    bool offscreen = false;
    bool help = false;
};

extern const std::string_view USAGE;

// The arguments come without the program's name. None if they make no sense; then `problem` gets one line on why.
std::optional<Options> parseOptions(std::span<const std::string> arguments, std::string& problem);

}  // namespace desktop
