/*
 * Runs the desktop host inside the test process with a toy application in place of the game, and
 * judges it by its exit code, its output, its files and the order of the noted events. Scripted
 * tests go through play(), which runs without a window. Window tests choose SDL's dummy drivers
 * and push SDL events from onFirstFrame, once the host is running. The events and hooks are
 * globals because the toy scene and application are created inside the host, where the fixture
 * cannot reach them.
 */
#include "desktop/host.h"

#include <SDL.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "platform/audio/mixer.h"
#include "platform/engine/app/application.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/main_thread.h"
#include "platform/engine/system/time_source.h"
#include "platform/engine/widgets/button.h"
#include "platform/java/bridge.h"
#include "services/platform/format.h"
#include "tests/support/fresh_services.h"
#include "tests/support/temporary_data_folder.h"

namespace desktop {
namespace {

using namespace engine;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using Words = std::vector<std::string>;

Words events;
// Runs as the scene's first frame.
std::function<void()> onFirstFrame;
// Called after "background" is noted, so that a test can cut the run short at that point.
std::function<void()> onLeavingForeground;

void note(std::string event) { events.push_back(std::move(event)); }

// A red screen with the buttons "go", which adds a "result" a second later, and "off", which is disabled.
class ToyScene : public Scene, private audio::Source {
public:
    bool init() {
        addChild(create<ColorLayer>(Color{255, 0, 0}));
        addButton("off", {100, 100}).setEnabled(false);
        addButton("go", {360, 960}).setOnClick([this] {
            note("clicked");
            // The delay gives scripts something to wait for: one second is 60 of the host's
            // frames.
            scheduleOnce(1, [this] { addButton("result", {}); });
        });
        auto* keys = create<KeyListener>();
        keys->onReleased = [](KeyCode, KeyEvent&) {
            note("back");
            frameLoop().endApplication();
        };
        addListener(keys);
        // Scheduled rather than called, since the scene is still being built here.
        if (onFirstFrame) scheduleOnce(0, onFirstFrame);
        audio::addSource(*this);
        return Scene::init();
    }

    ~ToyScene() override {
        audio::removeSource(*this);
        // The scene must be freed while the Java bridge still exists. Otherwise the other text is
        // noted and the expected list of events no longer matches.
        note(java::currentBridge() ? "scene freed" : "scene freed too late");
    }

private:
    Button& addButton(const char* buttonName, Point place) {
        auto* button = create<Button>(create<Sprite>(Size{100, 100}));
        // Scripts find a button by this name, as in "tap go".
        button->setName(buttonName);
        button->setPosition(place);
        addChild(button);
        return *button;
    }

    // The two bytes differ, so the sound file shows their order as well as telling sound from
    // silence.
    void render(std::span<int16_t> samples) override { std::fill(samples.begin(), samples.end(), 0x0102); }
};

class ToyApplication : public Application {
public:
    ~ToyApplication() override {
        note(java::currentBridge() ? "application freed" : "application freed too late");
        // The job is not due for an hour. "last words" can therefore appear only if the shutdown
        // runs waiting jobs early, and afterwards also runs what they post to the main thread.
        worker.post([] { runOnMainThread([] { note("last words"); }); }, 1h);
    }

    bool onLaunch() override {
        scenes().run(create<ToyScene>());
        return true;
    }
    void onBackground() override {
        note("background");
        if (onLeavingForeground) onLeavingForeground();
    }
    void onForeground() override { note("foreground"); }

private:
    Worker worker;
};

void installToy() { installApplication(std::make_unique<ToyApplication>()); }

class Host : public testing::Test {
protected:
    Host() {
        events.clear();
        onFirstFrame = nullptr;
        // Tests share one process, so each begins with fresh services as well as an empty list of
        // events.
        restartServices();
    }
    ~Host() override {
        setAssetRoots(realAssets);
        unsetenv("SDL_VIDEODRIVER");
    }

    int run(const Words& arguments) {
        // Both captures are fetched before returning, because a test may call run() several times
        // and GoogleTest permits one capture of a stream at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int exitCode = runHost(arguments, installToy);
        errors = testing::internal::GetCapturedStderr();
        output = testing::internal::GetCapturedStdout();
        return exitCode;
    }

    int play(std::string_view script) {
        // The script lies in the data folder itself, so a test that lists the folder finds "steps"
        // there.
        return run({"--offscreen", "--script", folder.write("steps", script), "--out", out, "--data", folder.path()});
    }

    // Declared before out, whose initialiser asks the folder for its path.
    TemporaryDataFolder folder;
    const std::string out = folder.path("out/");
    // Taken before a test changes the roots, so that the destructor can put them back.
    const Words realAssets = assetRoots();
    std::string errors;
    std::string output;
};

TEST_F(Host, PlaysAScriptAndShutsDownInOrder) {
    ASSERT_EQ(play("screenshot first  # a comment\n\ntap go\nwait result\nbackground\nbackground\nframes 10\n"
                   "foreground\nresize 90 120\nscreenshot small\ndrag 0 0 9 9 4\nback\n"),
              EXIT_SUCCESS)
        << errors;
    // The script goes to the background twice, but only one event may come of it.
    EXPECT_THAT(events, ElementsAre("clicked", "background", "foreground", "back", "scene freed", "application freed",
                                    "last words"));

    EXPECT_EQ(decodePicture(readFile(out + "01-first.png").value()).value().height, 1280);
    const Bitmap small = decodePicture(readFile(out + "02-small.png").value()).value();
    EXPECT_EQ(small.bounds(), (PixelRect{0, 0, 90, 120}));
    EXPECT_EQ(small.pixels[0], toPixel({255, 0, 0}));

    constexpr size_t HEADER_BYTES = 44;
    // One frame of sound is 800 pairs of 16-bit samples, or 48,000 pairs a second at 60 frames.
    constexpr size_t FRAME_BYTES = 800 * 4;
    const std::string sound = readTextFile(out + "sound.wav").value();
    // The sound covers 60 frames of waiting for "result", 10 in the background and 4 of dragging:
    // 74 * 3200 = 236,800 bytes. Steps such as the screenshots and the resize add no frames.
    ASSERT_EQ(sound.size(), HEADER_BYTES + (60 + 10 + 4) * FRAME_BYTES);
    // 236,800 bytes of data.
    EXPECT_EQ(sound.substr(0, 12), std::string_view("RIFF\x24\x9D\x03\0WAVE", 12));
    // The length is given because the text holds zero bytes, at which a plain literal would be cut
    // off. The last two bytes are the toy's first sample, low byte first.
    EXPECT_EQ(sound.substr(36, 10), std::string_view("data\0\x9D\x03\0\x02\x01", 10));
    // The ten frames in the background must be silent, although the toy's source would fill them.
    EXPECT_EQ(sound.substr(HEADER_BYTES + 60 * FRAME_BYTES, 10 * FRAME_BYTES), std::string(10 * FRAME_BYTES, 0));
}

TEST_F(Host, NamesTheLineOfAStepThatFails) {
    for (auto [script, exitCode, message] : {
             // Only this entry spells out its type, and the others take theirs from it.
             std::tuple{"frames 1\n\nwait nothing 5", EXIT_FAILURE, "line 3: \"nothing\" did not appear"},
             {"tap go\nwait result 58", EXIT_FAILURE, "line 2: \"result\" did not appear"},
             {"gone go", EXIT_FAILURE, "line 1: \"go\" did not go away"},
             {"tap off", EXIT_FAILURE, "line 1: \"off\" is disabled or covered"},
             {"back\nframes 1", EXIT_FAILURE, "line 2: the game has ended"},
             {"resize 0 5", EXIT_FAILURE, "line 1: the view cannot"},
             {"screenshot /../../x", EXIT_FAILURE, "line 1: a screenshot's name"},
             {"back\njump", EXIT_BAD_USAGE, "line 2: there is no step \"jump\""},
             {"frames 1x", EXIT_BAD_USAGE, "line 1: expected \"frames N\""},
             {"frames 99999999999", EXIT_BAD_USAGE, "line 1: expected"},
             {"drag 1 2 3 4", EXIT_BAD_USAGE, "line 1: expected"},
             {"tap", EXIT_BAD_USAGE, "line 1: expected \"tap NODE\""},
             // A script's bytes reach the terminal escaped, whatever they are.
             {"\x1b]0;x\x07", EXIT_BAD_USAGE, R"(line 1: there is no step "\x1B]0;x\x07")"},
             {"wait \"\\\x7f\xc2\x9b 1", EXIT_FAILURE, R"(line 1: "\"\\\x7F\xC2\x9B" did not appear)"},
         }) {
        EXPECT_EQ(play(script), exitCode) << script;
        EXPECT_THAT(errors, HasSubstr(message));
    }
}

TEST_F(Host, QuotesNoMoreOfAScriptsWordThanOfOtherTextFromOutside) {
    const std::string word((1 << 20) - 1, 'x');
    EXPECT_EQ(play(word), EXIT_BAD_USAGE);
    EXPECT_THAT(errors, HasSubstr("line 1: there is no step \"" + word.substr(0, engine::LONGEST_QUOTE) + "...\""));
    // The message may hold the shortened quote and a path, but nothing near the word's 1,048,575
    // characters.
    EXPECT_LT(errors.size(), 2 * engine::LONGEST_QUOTE + PATH_MAX);
}

TEST_F(Host, RefusesABadOptionOrSettingInOneLine) {
    const std::pair<Words, std::string> cases[]{
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--data"}, "--data needs a path"},
        {{"--out", "--offscreen"}, "--out needs a path"},
        {{"--script", "steps"}, "--script needs --offscreen"},
        {{"--offscreen", "--data", folder.path(), "--script", folder.path("absent")}, "absent"},
        {{"--offscreen", "--data", folder.write("file", ""), "--script", folder.write("steps", "")}, "file"},
        {{"--config", folder.write("config", R"({"device": {"colour": 1}})")}, "device.colour"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(run(arguments), EXIT_BAD_USAGE) << message;
        EXPECT_THAT(errors, HasSubstr(message));
        // Exactly one line break means one line of error, with no further messages after it.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }

    folder.write("assets/config.json", R"({"device": )");
    // The first root has only the broken configuration, and the real assets stand behind it for
    // everything else.
    setAssetRoots({folder.path("assets"), realAssets[0]});
    EXPECT_EQ(play(""), EXIT_BAD_USAGE);
    EXPECT_THAT(errors, testing::MatchesRegex("[^\n]*config.json[^\n]*\n"));

    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(run({help}), EXIT_SUCCESS) << help;
        EXPECT_THAT(output, HasSubstr("--offscreen")) << help;
    }
    // None of the runs above may get as far as starting the application.
    EXPECT_TRUE(events.empty());
}

TEST_F(Host, PlaysTheTourOnATemporaryDataFolderWhenThereIsNoDisplay) {
    folder.write("assets/tour.script", "frames 1\nscreenshot tour");
    // The short tour is found before the real one, which keeps the test quick.
    setAssetRoots({folder.path("assets"), realAssets[0]});
    // SDL has no driver of this name, so its video fails to start as it would without a display.
    setenv("SDL_VIDEODRIVER", "none", 1);
    std::string dataFolder;
    // Noted while the game runs, because the temporary folder must be gone when run() returns.
    onFirstFrame = [&] { dataFolder = writableDirectory(); };

    ASSERT_EQ(run({"--out", out}), EXIT_SUCCESS) << errors;
    EXPECT_THAT(output, testing::AllOf(HasSubstr("no display"), HasSubstr(out)));
    EXPECT_TRUE(fileExists(out + "01-tour.png"));
    EXPECT_THAT(dataFolder, HasSubstr("halvex-data"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder));
}

TEST_F(Host, LeavesADataFolderInUseAloneInAWindowAndInAScript) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Should the game start, it ends at once.
    onFirstFrame = [] {
        SDL_Event quit{.type = SDL_QUIT};
        SDL_PushEvent(&quit);
    };
    // As the copy of the game that is using the folder holds it.
    const int otherCopy = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A flock lock belongs to the opened file, not to the process, so the host's own attempt
    // conflicts with this one although both come from the same process.
    ASSERT_EQ(flock(otherCopy, LOCK_EX), 0);
    const std::string steps = folder.write("steps", "");
    for (const Words& arguments : {Words{"--data", folder.path()},
                                   Words{"--offscreen", "--script", steps, "--data", folder.path(), "--out", out}}) {
        EXPECT_EQ(run(arguments), EXIT_FAILURE);
        EXPECT_THAT(errors, testing::EndsWith("another copy of the game is using " + folder.path() + "\n"));
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    EXPECT_TRUE(events.empty());
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator{folder.path()}) names.insert(entry.path().filename());
    // A refused run must leave nothing behind, so only the script that the test wrote may be
    // there.
    EXPECT_THAT(names, ElementsAre("steps"));

    // Closing the only descriptor releases the lock, and the same folder can then be played on.
    close(otherCopy);
    EXPECT_EQ(play("frames 1"), EXIT_SUCCESS) << errors;
    // Each run lets go of the folder when it ends.
    EXPECT_EQ(play("frames 1"), EXIT_SUCCESS) << errors;
}

TEST_F(Host, TurnsTheWindowsEventsIntoTheGames) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    onFirstFrame = [] {
        // SDL reports the mouse in window pixels, so the button's place in the scene is converted
        // first.
        const Point go = view().toPixels().apply({360, 960});
        auto mouse = [go](uint32_t type, uint8_t button) {
            SDL_Event event{};
            event.button = {type, 0, 0, 0, button, 0, 1, 0, static_cast<int>(go.x), static_cast<int>(go.y)};
            return event;
        };
        auto window = [](uint8_t what) { return SDL_Event{.window{SDL_WINDOWEVENT, 0, 0, what, 0, 0, 0, 0, 0}}; };
        SDL_Event escape{.type = SDL_KEYUP};
        escape.key.keysym.sym = SDLK_ESCAPE;

        // The right button must do nothing. Losing the focus and being minimised make one
        // "background" between them, and restoring the window is not enough for "foreground" until
        // the focus returns. The first Escape comes in between and is ignored, so "back" is noted
        // once, after the click.
        for (SDL_Event event :
             {mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT),
              window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED),
              escape, window(SDL_WINDOWEVENT_FOCUS_GAINED), mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
              mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), escape, SDL_Event{.type = SDL_QUIT}})
            SDL_PushEvent(&event);
    };
    ASSERT_EQ(run({"--data", folder.path()}), EXIT_SUCCESS) << errors;
    EXPECT_THAT(events, ElementsAre("background", "foreground", "clicked", "back", "scene freed", "application freed",
                                    "last words"));
}

TEST_F(Host, TellsTheMouseAndTheFingersApartAndPlacesThemOnThePictureInAWindowOfAnyShape) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Fingers are placed across the window from 0 to 1, and the mouse in its pixels. Either way the same places of the
    // game's picture: a quarter of the way across and down, its bottom right corner, a pixel left of the middle of its
    // top row, and the middle of its left edge. The picture keeps its shape, 360 x 640 pixels here, in the middle.
    struct Shape {
        int width;
        int height;
        SDL_FPoint middle;
        SDL_FPoint corner;
        SDL_Point top;
        SDL_FPoint left;
    };
    // In the 1000 x 640 window the picture starts at x = (1000 - 360) / 2 = 320. The finger at
    // 0.41 is at pixel 410, which is 90 of 360 across, or 180 in the game's width of 720. In the
    // 360 x 1000 window the free space of 180 pixels lies above and below instead.
    for (const Shape& shape : {Shape{1000, 640, {0.41F, 0.25F}, {0.68F, 1}, {499, 2}, {0.32F, 0.5F}},
                               Shape{360, 1000, {0.25F, 0.34F}, {1, 0.82F}, {179, 182}, {0, 0.5F}}}) {
        events.clear();
        onFirstFrame = [shape] {
            auto noteAs = [](std::string what) {
                return [what](std::span<const Touch> touches) {
                    const auto [x, y] = touches[0].location;
                    note(format("%s %d at %.0f, %.0f", what.c_str(), touches[0].id, x, y));
                };
            };
            auto* listener = create<MultiTouchListener>();
            listener->onBegan = noteAs("down");
            listener->onMoved = noteAs("move");
            listener->onEnded = noteAs("up");
            input().addListener(listener, -1);

            // The one way to have SDL know of a touch screen that is not there.
            SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
            auto finger = [](uint32_t type, SDL_FingerID id, SDL_FPoint at) {
                return SDL_Event{.tfinger{type, 0, SDL_MOUSE_TOUCHID, id, at.x, at.y, 0, 0, 1, 0}};
            };
            const SDL_Event mouse{
                .button{SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, shape.top.x, shape.top.y}};
            // Windows are numbered from 1.
            SDL_SetWindowSize(SDL_GetWindowFromID(1), shape.width, shape.height);
            // Finger 0 moves once more after it was lifted, and that must give no event.
            for (SDL_Event event : {finger(SDL_FINGERDOWN, 0, shape.middle), finger(SDL_FINGERDOWN, 7, shape.corner),
                                    mouse, finger(SDL_FINGERUP, 0, shape.middle), finger(SDL_FINGERMOTION, 0, {0, 0}),
                                    finger(SDL_FINGERMOTION, 7, shape.left), SDL_Event{.type = SDL_QUIT}})
                SDL_PushEvent(&event);
        };
        ASSERT_EQ(run({"--data", folder.path()}), EXIT_SUCCESS) << errors;
        // The mouse is touch 0 and a finger is its SDL number plus one, so fingers 0 and 7 become
        // 1 and 8. The mouse counts from the middle of its pixel: 179.5 * 2 = 359 across, and 1280
        // - 2.5 * 2 = 1275 up.
        EXPECT_THAT(events,
                    ElementsAre("down 1 at 180, 960", "down 8 at 720, 0", "down 0 at 359, 1275", "up 1 at 180, 960",
                                "move 8 at 0, 640", "scene freed", "application freed", "last words"))
            << shape.width << " x " << shape.height;
    }
}

TEST_F(Host, ShutsDownInOrderWhenTheDisplayGoesAway) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto playUntilExit = [this] {
        onFirstFrame = [] {
            SDL_Event event{.window{SDL_WINDOWEVENT, 0, 0, SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 0, 0, 0}};
            SDL_PushEvent(&event);
        };
        // As the X library does, from among the window's events, when its connection breaks.
        onLeavingForeground = [] { std::exit(EXIT_FAILURE); };
        // Exit handlers run in reverse order. This one is registered before the host starts, so it
        // prints the events after any handler that the host adds has run.
        std::atexit([] {
            for (const std::string& event : events) std::cerr << event << ", ";
        });
        runHost(Words{"--data", folder.path()}, installToy);
    };
    // EXPECT_EXIT plays this in a child process, so std::exit() does not end the tests, and it
    // matches the text against the child's error output.
    EXPECT_EXIT(playUntilExit(), testing::ExitedWithCode(EXIT_FAILURE), "scene freed, application freed, last words");
}

}  // namespace
}  // namespace desktop
