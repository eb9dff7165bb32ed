#include "desktop/host.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "desktop/data_folder_lock.h"
#include "desktop/driver.h"
#include "desktop/end_signals.h"
#include "desktop/options.h"
#include "desktop/script.h"
#include "desktop/standins/more_games_catalogue.h"
#include "desktop/standins/reward_service.h"
#include "desktop/wav_file.h"
#include "desktop/window.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"
#include "platform/engine/system/json.h"
#include "platform/engine/system/settings_store.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr char TOUR_SCRIPT[] = "tour.script";
constexpr char SOUND_FILE[] = "sound.wav";
// Far more than any script of steps needs.
constexpr size_t LARGEST_SCRIPT_BYTES = 1 << 20;

int fail(const std::string& problem, int exitCode = EXIT_FAILURE) {
    engine::logError({}, problem);
    return exitCode;
}

// A relative path would be looked for among the assets.
std::string absolutePath(const std::string& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored);
}

// Empty if it cannot be made.
fs::path makeTemporaryFolder(const std::string& prefix) {
    std::error_code error;
    std::string path = fs::temp_directory_path(error) / (prefix + "-XXXXXX");
    return !error && mkdtemp(path.data()) ? path : "";
}

// A folder that cannot be written to is logged, and the game is played without saving. False only if the player named
// one that is no folder and cannot be made.
bool chooseDataFolder(const Options& options) {
    const bool named = !options.dataFolder.empty();
    engine::setWritableDirectory(named ? absolutePath(options.dataFolder) : engine::writableDirectory());
    std::error_code ignored;
    return !named || fs::is_directory(options.dataFolder, ignored);
}

// Making a folder there would only fail, and say that the file exists.
bool namesAFileForTheData(const Options& options) {
    std::error_code ignored;
    return !options.dataFolder.empty() && fs::exists(options.dataFolder, ignored) &&
           !fs::is_directory(options.dataFolder, ignored);
}

// The player's data folder is kept to this copy of the game until `play` returns.
int playOnDataFolder(const Options& options, const std::function<int()>& play) {
    if (!chooseDataFolder(options)) return EXIT_BAD_USAGE;
    const DataFolderLock lock{engine::writableDirectory()};
    if (lock.isHeldElsewhere()) return fail("another copy of the game is using " + engine::writableDirectory());
    // Playing on might undo what another copy saves, or lose what it is handed, so the game does not start.
    if (!lock.getProblem().empty())
        return fail("cannot keep " + engine::writableDirectory() + " to this copy of the game: " + lock.getProblem());
    const int exitCode = play();
    // The store has said what it could not store; a run that lost some of it did not succeed.
    return exitCode == EXIT_SUCCESS && engine::SettingsStore::hasLostValues() ? EXIT_FAILURE : exitCode;
}

int playScript(const std::string& scriptFile, const Options& options, const LibraryLoadHook& loadLibrary) {
    // The player's script has an absolute path, and the tour is among the assets.
    const std::string file = scriptFile.starts_with('/') ? scriptFile : engine::fullPath(scriptFile);
    engine::Bytes text;
    if (const int error = engine::readRegularWithin(file, LARGEST_SCRIPT_BYTES, text))
        return fail(scriptFile + ": " + engine::readProblem(error, LARGEST_SCRIPT_BYTES), EXIT_BAD_USAGE);
    std::string problem;
    const std::optional<Script> script =
        Script::parse({reinterpret_cast<const char*>(text.data()), text.size()}, problem);
    if (!script) return fail(scriptFile + ", " + problem, EXIT_BAD_USAGE);

    const fs::path out = options.outFolder.empty() ? makeTemporaryFolder("halvex-out") : fs::path{options.outFolder};
    std::error_code error;
    fs::create_directories(out, error);
    if (error) return fail("cannot make the folder \"" + out.string() + "\": " + error.message());

    WavFile sound{out / SOUND_FILE};
    const EndSignals endSignals;
    Driver driver;
    driver.setSoundHandler([&sound](std::span<const int16_t> samples) { sound.append(samples); });
    driver.endWhen([&endSignals] { return endSignals.haveArrived(); });
    if (!driver.launch(loadLibrary)) return EXIT_FAILURE;
    const std::optional<std::string> failure = script->play(driver, out);
    const bool soundWritten = sound.finish();

    // The steps that it cuts short are no failure: the run was asked to end, as a window is closed.
    if (failure && !endSignals.haveArrived()) return fail(scriptFile + ", " + *failure);
    if (!soundWritten) return fail("cannot write " + (out / SOUND_FILE).string());
    std::cout << "The screenshots and " << SOUND_FILE << " are in " << absolutePath(out) << std::endl;
    return EXIT_SUCCESS;
}

// The tour is written for a first launch with no consent screens, so unless a data folder is named it must not spend
// the player's diamonds.
int playTour(const Options& options, const LibraryLoadHook& loadLibrary) {
    for (auto [key, plain] : {std::pair{"device.language", "en"}, {"device.country", "US"}})
        if (engine::config::text(key).empty()) engine::config::setText(key, plain);

    if (!options.dataFolder.empty())
        return playOnDataFolder(options, [&] { return playScript(TOUR_SCRIPT, options, loadLibrary); });
    const fs::path dataFolder = makeTemporaryFolder("halvex-data");
    if (dataFolder.empty()) return fail("cannot make a temporary data folder");
    engine::setWritableDirectory(dataFolder.string());
    const int exitCode = playScript(TOUR_SCRIPT, options, loadLibrary);
    std::error_code ignored;
    fs::remove_all(dataFolder, ignored);
    return exitCode;
}

// The stand-ins that answer on loopback, which the game's requests reach until it has ended. Like the game in a window
// they are thread-local, so that when the display's library calls exit() their servers still end before the static
// objects that the servers' threads use, and after the game, which was made later.
class LoopbackStandIns {
public:
    LoopbackStandIns() { sites().emplace(); }
    LoopbackStandIns(const LoopbackStandIns&) = delete;
    LoopbackStandIns& operator=(const LoopbackStandIns&) = delete;
    ~LoopbackStandIns() { sites().reset(); }

private:
    struct Sites {
        MoreGamesCatalogue moreGames;
        RewardService reward;
    };
    static std::optional<Sites>& sites() {
        thread_local std::optional<Sites> held;
        return held;
    }
};

}  // namespace

int runHost(std::span<const std::string> arguments, const LibraryLoadHook& loadLibrary) {
    std::string problem;
    const std::optional<Options> options = parseOptions(arguments, problem);
    if (!options) return fail(problem, EXIT_BAD_USAGE);
    if (options->help) {
        std::cout << USAGE;
        return EXIT_SUCCESS;
    }
    if (!engine::fileExists(engine::config::DEFAULTS_FILE))
        return fail("the game's assets are not in " + engine::assetRoots().front());
    // With every setting empty, the game would start and only fail once play begins.
    if (!engine::readJsonObject(engine::config::DEFAULTS_FILE, engine::config::LARGEST_FILE_BYTES))
        return EXIT_BAD_USAGE;
    if (!options->configFile.empty()) {
        if (const auto refusal = engine::config::overrideFromFile(absolutePath(options->configFile)))
            return fail(*refusal, EXIT_BAD_USAGE);
    }

    if (namesAFileForTheData(*options)) return fail(options->dataFolder + ": is not a folder", EXIT_BAD_USAGE);

    const LoopbackStandIns standIns;
    if (!options->scriptFile.empty()) {
        const std::string scriptFile = absolutePath(options->scriptFile);
        return playOnDataFolder(*options, [&] { return playScript(scriptFile, *options, loadLibrary); });
    }
    if (!options->offscreen) {
        if (Display display; display.isAvailable()) {
            return playOnDataFolder(*options,
                                    [&] { return display.playInWindow(loadLibrary) ? EXIT_SUCCESS : EXIT_FAILURE; });
        }
        std::cout << "There is no display, so the tour is played offscreen." << std::endl;
    }
    return playTour(*options, loadLibrary);
}

}  // namespace desktop
