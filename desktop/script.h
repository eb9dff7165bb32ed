// The scripts of offscreen runs: one step a line, with '#' starting a comment. Main thread only.
//
//     frames N                     Runs N frames.
//     wait NODE [N]                Runs frames until the node is shown and no fade is under way; N at most, or 600.
//     gone NODE [N]                The same until it is no longer shown.
//     tap NODE                     Waits for the node, and for a button to be enabled, and taps it.
//     drag X1 Y1 X2 Y2 N           Drags a finger for N frames. In design units, from the bottom left corner.
//     back                         Presses the Back key.
//     background                   Leaves the foreground.
//     foreground                   Returns.
//     resize WIDTH HEIGHT          Changes the size of the view, in pixels.
//     screenshot NAME              Writes 01-NAME.png, 02-NAME.png and so on.
//
// NODE is a name or a path of names, as for `Driver::find`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

class Driver;

class Script {
public:
    // None if a line is not a step. Then `problem` gets one line that names it, such as "line 3: ...".
    static std::optional<Script> parse(std::string_view text, std::string& problem);

    // Stops at a step that cannot be met, and returns one line that names it.
    [[nodiscard]] std::optional<std::string> play(Driver& driver, const std::filesystem::path& outFolder) const;

    struct Command;
    struct Step {
        int line = 0;
        const Command* command = nullptr;
        std::string name;
        std::vector<int> numbers;
    };

private:
    std::vector<Step> steps;
};

}  // namespace desktop
