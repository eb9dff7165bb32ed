/*
 * Reads a script into steps and plays them on a `Driver`. `COMMANDS` joins the two halves: parsing
 * finds the row for a line's first word and checks the arguments against it, and playing calls the
 * `Player` method in that row. The methods can therefore index `step.numbers` without checking its
 * size. An empty `Failure` means success, and both halves stop at the first failure and give its
 * line.
 */
#include "desktop/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

#include "desktop/driver.h"
#include "platform/engine/base/log.h"
#include "platform/engine/widgets/button.h"
#include "services/platform/format.h"

namespace desktop {
namespace {

using Failure = std::optional<std::string>;
using Step = Script::Step;

constexpr int LARGEST_FRAME_SIDE = 8192;

Failure unless(bool met, std::string reason) { return met ? Failure{} : std::move(reason); }

// The words of a script are quoted with every byte but printable ASCII escaped, so that none can steer the terminal
// that shows the message, and cut as other text from outside is.
std::string inQuotes(std::string_view words) {
    std::string text = "\"";
    for (const char c : words.substr(0, engine::LONGEST_QUOTE)) {
        // Where `char` is signed, a byte such as C3 would otherwise be widened as a negative
        // number and printed as \xFFFFFFC3.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            text.append({'\\', c});
        else if (byte < ' ' || byte > '~')
            text += format("\\x%02X", byte);
        else
            text += c;
    }
    // The limit counts the bytes before they are escaped, so the quoted text can be longer than
    // it.
    return text + (words.size() > engine::LONGEST_QUOTE ? "...\"" : "\"");
}

engine::Point pointAt(const Step& step, size_t index) {
    return {static_cast<float>(step.numbers[index]), static_cast<float>(step.numbers[index + 1])};
}

// With 0 the condition is asked once and no frame is run.
int patienceOf(const Step& step) { return step.numbers.empty() ? Driver::PATIENCE : step.numbers[0]; }

// Made anew for each `Script::play`, so the numbering of screenshots starts again at 01.
class Player {
public:
    Player(Driver& gameDriver, std::filesystem::path folder) : driver(gameDriver), outFolder(std::move(folder)) {}

    Failure frames(const Step& step) {
        driver.step(step.numbers[0]);
        return {};
    }

    Failure wait(const Step& step) {
        return unless(driver.waitFor(step.name, patienceOf(step)), inQuotes(step.name) + " did not appear");
    }

    Failure gone(const Step& step) {
        return unless(driver.waitUntilGone(step.name, patienceOf(step)), inQuotes(step.name) + " did not go away");
    }

    // Waits for the node to be shown, and then for a button to accept touches, each with its own
    // patience. The button is found again in every frame, since the game may have replaced it. A
    // node that is no button passes the second wait at once.
    Failure tap(const Step& step) {
        if (Failure failure = wait(step)) return failure;
        const bool enabled = driver.waitUntil([&] {
            const auto* button = driver.find<engine::Button>(step.name);
            return !button || button->acceptsTouches();
        });
        return unless(enabled && driver.tap(step.name), inQuotes(step.name) + " is disabled or covered");
    }

    Failure drag(const Step& step) {
        waitForInput();
        driver.drag(pointAt(step, 0), pointAt(step, 2), step.numbers[4]);
        return {};
    }

    Failure back(const Step&) {
        waitForInput();
        driver.pressBack();
        return {};
    }

    Failure background(const Step&) {
        driver.goToBackground();
        return {};
    }

    Failure foreground(const Step&) {
        driver.returnToForeground();
        return {};
    }

    Failure resize(const Step& step) {
        // Checking the smaller and the larger side covers both numbers: 0 x 100 fails the first
        // test and 100 x 9000 the second.
        const auto [shorter, longer] = std::minmax(step.numbers[0], step.numbers[1]);
        if (shorter < 1 || longer > LARGEST_FRAME_SIDE) return "the view cannot have that size";
        driver.resize({pointAt(step, 0).x, pointAt(step, 0).y});
        return {};
    }

    Failure screenshot(const Step& step) {
        if (step.name.find('/') != std::string::npos) return "a screenshot's name cannot have a slash";
        // The count keeps the files in order and apart, so two shots named "menu" become
        // 01-menu.png and 02-menu.png.
        const std::filesystem::path file = outFolder / format("%02d-%s.png", ++screenshots, step.name.c_str());
        return unless(engine::savePng(driver.screenshot(), file), "cannot write " + inQuotes(file.string()));
    }

private:
    // Input may not arrive while scenes change. The result is not looked at: once the patience
    // runs out, the step goes ahead.
    void waitForInput() {
        driver.waitUntil([] { return !engine::scenes().isChanging(); });
    }

    Driver& driver;
    std::filesystem::path outFolder;
    int screenshots = 0;
};

}  // namespace

// `arguments` begins with a space because it is put straight after `word` in the message on wrong
// arguments. The number limits must match what the method behind `play` reads.
struct Script::Command {
    std::string_view word;
    std::string_view arguments;
    bool takesName;
    size_t leastNumbers;
    size_t mostNumbers;
    Failure (Player::*play)(const Step&);
};

namespace {

// Each parsed step keeps a pointer to its row, which stays valid because the table lasts as long
// as the program.
constexpr std::array<Script::Command, 10> COMMANDS{{
    {"frames", " N", false, 1, 1, &Player::frames},
    {"wait", " NODE [N]", true, 0, 1, &Player::wait},
    {"gone", " NODE [N]", true, 0, 1, &Player::gone},
    {"tap", " NODE", true, 0, 0, &Player::tap},
    {"drag", " X1 Y1 X2 Y2 N", false, 5, 5, &Player::drag},
    {"back", "", false, 0, 0, &Player::back},
    {"background", "", false, 0, 0, &Player::background},
    {"foreground", "", false, 0, 0, &Player::foreground},
    {"resize", " WIDTH HEIGHT", false, 2, 2, &Player::resize},
    {"screenshot", " NAME", true, 0, 0, &Player::screenshot},
}};

// A name ends at white space, and every word after it must be a whole number, so "tap a b" is
// refused.
bool readArguments(std::istream& words, Step& step) {
    if (step.command->takesName && !(words >> step.name)) return false;
    for (std::string word; words >> word;) {
        const char* const end = word.data() + word.size();
        // Starting at -1 lets one test catch overflow too: for 99999999999 `from_chars` reads
        // every digit but leaves `number` as it was. For "12x" it stops before the end.
        int number = -1;
        if (std::from_chars(word.data(), end, number).ptr != end || number < 0) return false;
        step.numbers.push_back(number);
    }
    return step.numbers.size() >= step.command->leastNumbers && step.numbers.size() <= step.command->mostNumbers;
}

Failure readStep(const std::string& word, std::istream& words, Step& step) {
    const auto command = std::find_if(COMMANDS.begin(), COMMANDS.end(),
                                      [&word](const Script::Command& known) { return known.word == word; });
    if (command == COMMANDS.end()) return "there is no step " + inQuotes(word);
    // Must be set before `readArguments`, which takes the limits from it.
    step.command = &*command;
    return unless(readArguments(words, step), "expected " + inQuotes(word + std::string{command->arguments}));
}

std::string atLine(const Step& step, const std::string& failure) {
    return "line " + std::to_string(step.line) + ": " + failure;
}

}  // namespace

// The whole script is checked before anything is played. Blank lines and comments make no step but
// are still counted, so the line in a message is the one in the file.
std::optional<Script> Script::parse(std::string_view text, std::string& problem) {
    Script script;
    std::istringstream lines{std::string{text}};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words{line.substr(0, line.find('#'))};
        std::string word;
        if (!(words >> word)) continue;

        Step& step = script.steps.emplace_back();
        step.line = number;
        if (const Failure failure = readStep(word, words, step)) {
            problem = atLine(step, *failure);
            return std::nullopt;
        }
    }
    return script;
}

std::optional<std::string> Script::play(Driver& driver, const std::filesystem::path& outFolder) const {
    Player player{driver, outFolder};
    for (const Step& step : steps) {
        // Asked before each step, so a game that ends during the last step is not a failure in
        // itself.
        const Failure failure = driver.hasEnded() ? "the game has ended" : (player.*step.command->play)(step);
        if (failure) return atLine(step, *failure);
    }
    return std::nullopt;
}

}  // namespace desktop
