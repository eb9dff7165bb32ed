// The program in a real window, in real time. The test knows where the game has got to only by looking at the screen:
// it first goes the same way offscreen, and notes what each thing looks like and where it is.
#include <csignal>

#include "platform/engine/system/config.h"
#include "services/platform/format.h"
#include "shell/app/game_application.h"
#include "shell/audio/sound.h"
#include "shell/ingame/emu_main.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/virtual_display.h"

namespace {

using namespace engine;
using testing::HasSubstr;

// Twice the board's picture across, so that the ship looks the same wherever it is, in the game's own shape.
constexpr int WIDTH = 480;
constexpr int HEIGHT = 853;

// The pixels round a place that stay the same while time passes.
class Landmark {
public:
    Landmark(desktop::Driver& driver, Point place) {
        constexpr int REACH = 24;
        const Point pixel = view().toPixels().apply(place);
        x = static_cast<int>(pixel.x);
        y = static_cast<int>(pixel.y);
        const Bitmap& first = driver.screenshot();
        for (int row = y - REACH; row < y + REACH; ++row)
            for (int column = x - REACH; column < x + REACH; ++column)
                dots.push_back({column, row, first.row(row)[column]});

        for (int look = 0; look < 8; ++look) {
            driver.step(13);
            const Bitmap& later = driver.screenshot();
            std::erase_if(dots, [&later](const Dot& dot) { return !dot.isIn(later, 0); });
        }
        EXPECT_GT(dots.size(), 200u) << "too little stands still at " << place;
    }

    bool isIn(const Bitmap& picture, int shift = 0) const {
        const auto found = std::ranges::count_if(dots, [&](const Dot& dot) { return dot.isIn(picture, shift); });
        return found > std::ssize(dots) * 9 / 10;
    }

    int x;
    int y;

private:
    struct Dot {
        int x;
        int y;
        Pixel pixel;

        bool isIn(const Bitmap& picture, int shift) const {
            return x + shift < picture.width && picture.row(y)[x + shift] == pixel;
        }
    };

    std::vector<Dot> dots;
};

class RealWindow : public ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.isOpen()) << "Xvfb does not start";
        config::setFlag("standIns.ads.interstitials", false);
        Sound::instance() = {};
        launch(onLibraryLoad);
        driver->resize({WIDTH, HEIGHT});
    }

    Landmark rehearseTap(std::string_view button) {
        const Node* node = driver->waitFor(button);
        if (!node) ADD_FAILURE() << button << " does not appear";
        const Landmark landmark{*driver, node ? node->toView(node->getSize().centre()) : Point{360, 640}};
        driver->tap(button);
        return landmark;
    }

    Landmark rehearseShip() {
        driver->waitFor("GameScene");
        // A new ship blinks for a while.
        driver->step(240);
        const Point ship = driver->find<EmuMain>("EmuMain")->getShipPosition();
        const Point centre = view().getVisibleSize().centre();
        return {*driver, {centre.x * (1 + ship.x), centre.y * (1 + ship.y)}};
    }

    void openWindow(const std::string& audioDriver, int width = WIDTH) {
        quit();
        // SDL would look for the desktop's message bus, and libdbus leaks when it tries to start one.
        program = {display.getVariable(), "SDL_AUDIODRIVER=" + audioDriver,
                   "DBUS_SESSION_BUS_ADDRESS=disabled:", HALVEX_PROGRAM};
        game.emplace(command(playerOptions("data")));
        ASSERT_TRUE(display.adoptWindow("^Halvex$", width, HEIGHT)) << game->finish();
    }

    bool sees(const Landmark& landmark) const { return landmark.isIn(display.capture(WIDTH, HEIGHT)); }

    bool seesToTheRight(const Landmark& landmark) const {
        const Bitmap screen = display.capture(WIDTH, HEIGHT);
        for (int shift = WIDTH / 4; shift < WIDTH / 2; ++shift)
            if (landmark.isIn(screen, shift)) return true;
        return false;
    }

    // The test fails if the condition never comes to hold, and then the game's log is shown.
    void await(const char* what, const std::function<bool()>& condition) {
        if (HasFailure() || (eventually([&] { return game->hasEnded() || condition(); }) && !game->hasEnded())) return;
        game->signal(SIGTERM);
        ADD_FAILURE() << "never saw " << what << '\n' << game->finish();
    }

    // The last frame of a fade looks like the next, but takes no input. So a click may have to be repeated.
    void click(const char* what, const Landmark& button) {
        await(what, [&] { return sees(button); });
        await("the click's effect", [&] {
            display.xdotool(format("mousemove %d %d click 1 sleep 0.3", button.x, button.y));
            return !sees(button);
        });
    }

    VirtualDisplay display;
    std::optional<Process> game;
};

TEST_F(RealWindow, IsPlayedWithTheMouseAndEscapeAndThenClosed) {
    const Landmark title = rehearseTap("Title/button_start");
    const Landmark easy = rehearseTap("button_easy");
    const Landmark start = rehearseTap("StageMenu/button_start");
    const Landmark ship = rehearseShip();
    driver->pressBack();
    const Landmark resume = rehearseTap("button_continue");

    openWindow("dummy");
    click("the title", title);
    click("the main menu", easy);
    click("the start screen", start);
    await("the ship", [&] { return sees(ship); });
    await("the ship moved to the right", [&] {
        std::string drag = "mousemove 100 400 mousedown 1";
        for (int step = 0; step < 10; ++step) drag += " sleep 0.03 mousemove_relative 20 0";
        display.xdotool(drag + " sleep 0.2 mouseup 1 sleep 0.2");
        return seesToTheRight(ship);
    });

    display.xdotool("key Escape");
    click("the pause menu", resume);
    await("play going on", [&] { return seesToTheRight(ship); });

    display.askWindowToClose();
    EXPECT_THAT(game->finish(), succeeds());
    EXPECT_EQ(storedPlayer().value().playCount(), 1u);
}

TEST_F(RealWindow, RunsSilentWithNoSoundDeviceAndEndsInOrderWhenInterrupted) {
    const Landmark title = rehearseTap("Title/button_start");
    const Landmark easy = rehearseTap("button_easy");
    const Landmark start = rehearseTap("StageMenu/button_start");
    const Landmark ship = rehearseShip();

    openWindow("none");
    click("the title", title);
    click("the main menu", easy);
    click("the start screen", start);
    // It is there only once the board has run for a while, with no sound to pace it.
    await("the ship", [&] { return sees(ship); });

    game->signal(SIGINT);
    EXPECT_THAT(game->finish(), succeedsLogging(HasSubstr("no sound device, so the game runs silent")));
}

TEST_F(RealWindow, KeepsTheGamesShapeInTheMiddleOfAWiderWindowAndTakesClicksThere) {
    constexpr int WIDER = 800;
    constexpr int SHIFT = (WIDER - WIDTH) / 2;
    const Landmark title = rehearseTap("Title/button_start");
    const Landmark easy = rehearseTap("button_easy");

    openWindow("dummy", WIDER);
    const auto seesShifted = [this](const Landmark& landmark) {
        return landmark.isIn(display.capture(WIDER, HEIGHT), SHIFT);
    };
    await("the title in the middle", [&] { return seesShifted(title); });
    const Bitmap screen = display.capture(WIDER, HEIGHT);
    size_t filled = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDER; ++x)
            filled += (x < SHIFT || x >= SHIFT + WIDTH) && screen.row(y)[x] == toPixel(BLACK);
    EXPECT_EQ(filled, size_t{2} * SHIFT * HEIGHT) << "beside the picture";

    await("the main menu", [&] {
        display.xdotool(format("mousemove %d %d click 1 sleep 0.3", title.x + SHIFT, title.y));
        return seesShifted(easy);
    });
    display.askWindowToClose();
    EXPECT_THAT(game->finish(), succeeds());
}

}  // namespace
