/*
 * Runs the game offscreen for one test at a time and turns what is on screen into values a test
 * can compare. `startDriver` shuts down any earlier driver, restarts the services and builds a new
 * driver; `launch` and `launchBlank` go on from there, and `textOf` and `colorAt` then read from
 * that driver. The constructor sets the device language and country and discards old missing-asset
 * reports, and the destructor turns the new ones into test failures.
 */
#include "tests/support/screen_test.h"

#include <algorithm>

#include "platform/engine/app/application.h"
#include "platform/engine/scene/missing.h"
#include "platform/engine/system/config.h"
#include "platform/engine/widgets/button.h"
#include "tests/support/fresh_services.h"

namespace {

class BlankApplication : public engine::Application {
public:
    bool onLaunch() override {
        for (const char* folder : {"res", "res/varnolt", "res/ios"}) engine::addSearchPath(folder);
        auto* scene = engine::create<engine::Scene>();
        scene->setName("blank");
        engine::scenes().run(scene);
        return true;
    }

    void onBackground() override { engine::frameLoop().stop(); }
    void onForeground() override { engine::frameLoop().start(); }
};

}  // namespace

ScreenTest::ScreenTest() {
    // Reports left from before this test are dropped here, so the destructor blames the test only
    // for its own.
    engine::takeMissingReports();
    engine::config::setText("device.language", "en");
    engine::config::setText("device.country", "US");
}

ScreenTest::~ScreenTest() {
    // The game shuts down before the reports are taken, so whatever is reported during shutdown
    // still counts.
    quit();
    for (const std::string& problem : engine::takeMissingReports()) ADD_FAILURE() << problem;
}

void ScreenTest::startDriver() {
    // The old driver has to be gone before the services it ran on are restarted.
    quit();
    restartServices();
    driver.emplace();
}

void ScreenTest::launch(const desktop::LibraryLoadHook& loadLibrary) {
    startDriver();
    ASSERT_TRUE(driver->launch(loadLibrary));
}

engine::Scene& ScreenTest::launchBlank() {
    launch([] { engine::installApplication(std::make_unique<BlankApplication>()); });
    return *engine::scenes().getRunningScene();
}

std::string ScreenTest::textOf(std::string_view path) const {
    if (const auto* label = driver->find<engine::Label>(path)) return label->getText();
    if (auto* button = driver->find<engine::Button>(path)) return button->getTitle().getText();
    return "(no label \"" + std::string{path} + "\" is shown)";
}

engine::Color ScreenTest::colorAt(engine::Point location) {
    const engine::Bitmap& picture = driver->screenshot();
    const engine::Point pixel = engine::view().toPixels().apply(location);
    // A location on the far edge would land one past the last pixel: in a picture 800 wide, x =
    // 800 is clamped to 799.
    const int x = std::clamp(static_cast<int>(pixel.x), 0, picture.width - 1);
    const int y = std::clamp(static_cast<int>(pixel.y), 0, picture.height - 1);
    return engine::colorOf(picture.row(y)[x]);
}

namespace engine {

std::ostream& operator<<(std::ostream& out, Color color) {
    // Unary plus promotes a channel to int, so that a byte prints as a number and not as a
    // character.
    return out << '(' << +color.red << ", " << +color.green << ", " << +color.blue << ')';
}

std::ostream& operator<<(std::ostream& out, Point point) { return out << '(' << point.x << ", " << point.y << ')'; }

std::ostream& operator<<(std::ostream& out, Size size) { return out << size.width << " x " << size.height; }

}  // namespace engine
