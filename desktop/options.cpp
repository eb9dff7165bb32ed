/*
 * Turns the command line into an `Options` by way of two tables, one for flags and one for options
 * that take a path. Parsing stops at the first argument that makes no sense, and when a path is
 * given twice the last one counts.
 */
#include "desktop/options.h"

#include <map>

namespace desktop {

const std::string_view USAGE = R"(Usage: halvex [OPTION]...

Opens the game in a window. The mouse is a finger, and Escape is the Back key.
With no display it plays the tour offscreen instead.

  --data DIR      keep the saved game in DIR (default: halvex under the XDG data folder)
  --config FILE   override settings of assets/config.json with those in FILE
  --offscreen     run without a display, as fast as possible
  --script FILE   with --offscreen: play the steps in FILE (default: the tour, on a temporary data folder
                  unless --data names one)
  --out DIR       where an offscreen run leaves its screenshots and sound.wav (default: a new temporary folder)
  -h, --help      show this text

A script has one step a line: frames N, wait NODE [N], gone NODE [N], tap NODE, drag X1 Y1 X2 Y2 N, back,
background, foreground, resize WIDTH HEIGHT, screenshot NAME. See assets/tour.script.
)";

std::optional<Options> parseOptions(std::span<const std::string> arguments, std::string& problem) {
    Options options;
    // Both tables point into `options`, so a new option needs a field, a row here and a line in
    // `USAGE`.
    const std::map<std::string_view, bool*> flags{
        {"--offscreen", &options.offscreen}, {"--help", &options.help}, {"-h", &options.help}};
    const std::map<std::string_view, std::string*> paths{{"--data", &options.dataFolder},
                                                         {"--config", &options.configFile},
                                                         {"--script", &options.scriptFile},
                                                         {"--out", &options.outFolder}};
    auto refuse = [&problem](std::string reason) {
        problem = std::move(reason);
        return std::nullopt;
    };

    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        const std::string& name = *argument;
        if (flags.contains(name)) {
            *flags.at(name) = true;
        } else if (!paths.contains(name)) {
            return refuse("unknown option \"" + name + "\" (try --help)");
        } else if (++argument == arguments.end() || argument->empty() || argument->starts_with("--")) {
            // `name` still refers to the option, although `argument` has moved on to its value. A
            // value that starts with "--" is taken for the next option, so `--data --offscreen` is
            // refused. An empty one is refused because an empty path means that none was given.
            return refuse(name + " needs a path");
        } else {
            *paths.at(name) = *argument;
        }
    }
    // Checked after the loop, so that the two may come in either order.
    if (!options.scriptFile.empty() && !options.offscreen) return refuse("--script needs --offscreen");
    return options;
}

}  // namespace desktop
