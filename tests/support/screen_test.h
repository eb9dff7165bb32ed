// The fixture for tests that play the game offscreen, on a data folder of their own and a plain English device. A test
// fails if the game asked for an asset or a node that is not there, unless it takes those reports itself.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "desktop/driver.h"
#include "tests/support/temporary_data_folder.h"

class ScreenTest : public testing::Test {
protected:
    ScreenTest();
    ~ScreenTest() override;

    // Starts the engine and the stand-ins, after shutting down those of an earlier launch. Change settings before this,
    // and the stand-ins' methods after it; then call `driver->launch`.
    void startDriver();
    // The same, followed by the launch.
    void launch(const desktop::LibraryLoadHook& loadLibrary);
    // Launches an application that only runs one empty scene, named "blank", for tests of single layers and widgets.
    engine::Scene& launchBlank();
    // The game's orderly exit. The data folder stays.
    void quit() { driver.reset(); }

    // Fails the test unless the node appears and gets the finger.
    void tap(std::string_view path) { EXPECT_TRUE(driver->tap(path)) << "cannot tap " << path; }

    // The text of the shown label, or the title of the shown button; otherwise a text that says there is none.
    std::string textOf(std::string_view path) const;
    // What a screenshot shows at a place given in design units.
    engine::Color colorAt(engine::Point location);

    TemporaryDataFolder dataFolder;
    std::optional<desktop::Driver> driver;
};

namespace engine {

// For GoogleTest's messages.
std::ostream& operator<<(std::ostream& out, Color color);
std::ostream& operator<<(std::ostream& out, Point point);
std::ostream& operator<<(std::ostream& out, Size size);

}  // namespace engine
