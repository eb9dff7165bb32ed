// The fixture for tests that launch the real program. Each launch sees a plain English device with no display, and
// has its home and its temporary files inside the test's folder.
#pragma once

#include <gmock/gmock.h>

#include "services/data/player.h"
#include "tests/e2e/process.h"
#include "tests/support/screen_test.h"

// A clean exit with exactly these lines logged, which also rules out a sanitizer's report.
template <class... Lines>
testing::Matcher<Outcome> succeedsLogging(const Lines&... lines) {
    return testing::AllOf(testing::Field("exitCode", &Outcome::exitCode, 0),
                          testing::Field("errorLines", &Outcome::errorLines, testing::ElementsAre(lines...)));
}

inline testing::Matcher<Outcome> succeeds() { return succeedsLogging(); }

std::ostream& operator<<(std::ostream& out, const Outcome& outcome);

class ProgramTest : public ScreenTest {
protected:
    // Beginnings for scripts.
    inline static const std::string TO_MAIN_MENU = "tap Title/button_start\nwait MainMenu\n";
    inline static const std::string TO_START_SCREEN = TO_MAIN_MENU + "tap button_easy\nwait StageMenu\n";
    inline static const std::string TO_PLAY = TO_START_SCREEN + "tap button_start\nwait GameScene\n";

    std::string path(std::string_view name) const { return dataFolder.path(name); }

    Words command(const Words& arguments) const;
    Outcome run(const Words& arguments) const { return Process{command(arguments)}.finish(); }
    // The options for a data folder in the test's folder, a cloud folder that they all share, and no ads.
    Words playerOptions(const std::string& data) const;
    // Screenshots go to the folder `out`.
    Outcome play(const std::string& script, const std::string& data = "data", const std::string& out = "out") const;
    // The words that play the script file of that name in the test's folder, for a launch that the test steers itself.
    Words scriptCommand(const std::string& scriptFile, const std::string& data, const std::string& out) const;

    // Nothing if there is no readable record.
    std::optional<Player> storedPlayer(const std::string& data = "data") const;
    std::optional<Player> cloudPlayer() const;
    // An empty picture if the file is none.
    engine::Bitmap picture(const std::string& name) const;

    // The words that start the program, which may begin with variables for its environment.
    Words program{HALVEX_PROGRAM};
    // More settings for `playerOptions`, as members of a JSON object that each end in a comma; the second for those
    // under "standIns".
    std::string settings;
    std::string standInSettings;
    // The shipped stand-in catalogue opens the more-games screen after the logos from the second launch on, so
    // launches go without it unless a test asks for it.
    bool servesShippedCatalogue = false;
};
