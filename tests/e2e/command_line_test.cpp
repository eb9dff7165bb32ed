/*
 * Launches the game with different command lines and checks what a user would see: exit code,
 * output, error lines and the files left in the test's folder. The tour test also examines the
 * screenshots and the recorded sound, to show that a real play took place. The last tests turn to
 * the run command, which is copied into a tree where small shell scripts replace CMake, the
 * package installer and the game. Those scripts are steered by marker files and log their calls,
 * so a test must write its marker before it runs the command.
 */
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "desktop/host.h"
#include "platform/engine/base/file_utils.h"
#include "tests/e2e/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using CommandLine = ProgramTest;

// Directory iteration has no set order, so the names go into a sorted set that tests can compare
// in sequence. Folders inside are listed but not entered.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator{folder}) names.insert(entry.path().filename());
    return names;
}

// For each whole second of the file, whether it is clearly audible.
std::vector<bool> audibleSeconds(const std::string& wavFile) {
    constexpr size_t HEADER_BYTES = 44;
    // One second holds a sample for each channel at each step of the sample rate.
    std::vector<int16_t> second(audio::SAMPLE_RATE * audio::CHANNELS);
    const size_t secondBytes = second.size() * sizeof(int16_t);
    const engine::Bytes bytes = engine::readFile(wavFile).value();

    std::vector<bool> audible;
    // A last part shorter than a second is dropped: sound lasting 2.5 seconds gives two entries.
    for (size_t at = HEADER_BYTES; at + secondBytes <= bytes.size(); at += secondBytes) {
        std::memcpy(second.data(), &bytes[at], secondBytes);
        const auto [lowest, highest] = std::ranges::minmax(second);
        // Both signs are needed, so a constant offset is not taken for sound: a second held at 600
        // has 600 as its lowest sample and counts as silent.
        audible.push_back(lowest < -500 && highest > 500);
    }
    return audible;
}

TEST_F(CommandLine, WithNoDisplayPlaysTheTourAndSaysWhereItsFilesAre) {
    const Outcome outcome = run({});
    ASSERT_THAT(outcome, succeeds());
    // Neither the player's data folder nor the tour's own is left behind.
    ASSERT_THAT(namesIn(path("")), ElementsAre(testing::StartsWith("halvex-out")));
    // The check above found exactly one name, so begin() is valid here.
    const std::string out = *namesIn(path("")).begin() + '/';
    // The path ends in a slash, so parent_path() takes off just that slash and still names the
    // output folder.
    EXPECT_THAT(outcome.output, testing::AllOf(HasSubstr("no display"), HasSubstr(fs::path{path(out)}.parent_path())));

    std::set<std::string> screenshots = namesIn(path(out));
    // Taking the sound out leaves only names to be read as pictures below, and erase returns 0 if
    // it was never written.
    ASSERT_TRUE(screenshots.erase("sound.wav"));
    for (const std::string moment : {"title", "main-menu", "play", "stage-clear", "pause", "continued", "result"})
        EXPECT_THAT(screenshots, testing::Contains(testing::MatchesRegex("[0-9][0-9]-" + moment + "\\.png")));
    // Names start with two digits, so the set gives them in numeric order and each picture is
    // compared with the one numbered before it. The first is compared with an empty list and
    // passes.
    std::vector<engine::Pixel> previous;
    for (const std::string& name : screenshots) {
        const engine::Bitmap shown = picture(out + name);
        ASSERT_EQ(shown.bounds(), (engine::PixelRect{0, 0, 720, 1280})) << name;
        std::set<engine::Pixel> colours;
        // 53 shares no factor with 720 or 1280, so the samples do not keep to the same few columns
        // or rows. They come to 17389 of the 921600 pixels.
        for (size_t at = 0; at < shown.pixels.size(); at += 53) colours.insert(shown.pixels[at]);
        EXPECT_GT(colours.size(), 20u) << name;
        EXPECT_TRUE(std::exchange(previous, shown.pixels) != shown.pixels) << name;
    }

    // The logos are silent. Most of the rest is the board's sound, which the menus' tunes could not make up for.
    const std::vector<bool> audible = audibleSeconds(path(out + "sound.wav"));
    ASSERT_GT(audible.size(), 45u);
    EXPECT_FALSE(audible.front());
    // At the shortest length accepted, 46 seconds, 46 * 3 / 4 rounds down to 34, so at least 35
    // must be audible.
    EXPECT_GT(std::ranges::count(audible, true), std::ssize(audible) * 3 / 4);
}

TEST_F(CommandLine, PlaysTheTourOnADataFolderThatItIsGiven) {
    ASSERT_THAT(run({"--offscreen", "--data", "mine"}), succeeds());
    EXPECT_EQ(storedPlayer("mine").value().playCount(), 1u);
    // Unlike the tour's own data folder, one that was asked for stays afterwards.
    EXPECT_THAT(namesIn(path("")), ElementsAre(StartsWith("halvex-out"), "mine"));
}

TEST_F(CommandLine, TakesARelativeCloudFolderFromTheDataFolder) {
    dataFolder.write("script", TO_MAIN_MENU);
    // Without the shipped catalogue, the second launch too goes from the logos straight to the title.
    const std::string settings = R"({"standIns": {"cloud": {"folder": "sky"}, "moreGames": {"catalogue": ""}}})";
    const Words launch{"--data",      "data",     "--config", dataFolder.write("sky.json", settings),
                       "--offscreen", "--script", "script"};
    // The first launch makes the player, and the second one finds no copy of it in the cloud and uploads it.
    ASSERT_THAT(run(launch), succeeds());
    ASSERT_THAT(run(launch), succeeds());
    EXPECT_TRUE(engine::fileExists(path("data/sky/player.blob")));
    // A folder taken from the working folder instead would have appeared here.
    EXPECT_FALSE(fs::exists(path("sky")));
}

TEST_F(CommandLine, KeepsTheSavedGameUnderTheHomeFolder) {
    dataFolder.write("script", TO_MAIN_MENU);
    ASSERT_THAT(run({"--offscreen", "--script", "script"}), succeeds());
    EXPECT_EQ(storedPlayer("home/.local/share/halvex").value().playCount(), 1u);
}

TEST_F(CommandLine, RefusesABadOptionOrSettingInOneLineBeforeAnythingStarts) {
    const auto config = [this](const char* name, const char* json) {
        return Words{"--config", dataFolder.write(name, json)};
    };
    // Longer than the limit, and as well formed as any.
    const std::string spacious = '{' + std::string(1 << 20, ' ') + '}';
    // The valid first line takes 9 bytes, so the file has 1048585 against a limit of 1048576.
    dataFolder.write("spacious-script", "frames 1\n" + std::string(1 << 20, '#'));
    // Nobody writes to it, so reading it would never end.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    const std::pair<Words, std::string> cases[]{
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--config", "/dev/zero"}, "/dev/zero: is not a regular file"},
        {{"--config", "pipe"}, "pipe: is not a regular file"},
        {{"--offscreen", "--script", "pipe"}, "pipe: is not a regular file"},
        {config("spacious.json", spacious.c_str()), "spacious.json: holds more than 1 MiB"},
        {{"--offscreen", "--script", "spacious-script"}, "spacious-script: holds more than 1 MiB"},
        {{"--data"}, "--data needs a path"},
        {{"--data", dataFolder.write("file", "")}, "file: is not a folder"},
        {{"--config", "absent.json"}, "absent.json: cannot be read"},
        {config("broken.json", "{\n\"archive\": "), "broken.json"},
        {config("unknown.json", R"({"archive": {"kee": ""}})"), "there is no setting \"archive.kee\""},
        {config("type.json", R"({"archive": {"startOffset": "1"}})"), "\"archive.startOffset\" must be a whole number"},
    };
    for (const auto& [arguments, message] : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exitCode, desktop::EXIT_BAD_USAGE) << message;
        // ElementsAre with a single matcher allows exactly one error line, and the Not rules out a
        // program prefix repeated inside the message.
        EXPECT_THAT(outcome.errorLines, ElementsAre(AllOf(StartsWith("halvex: error: "), HasSubstr(message),
                                                          Not(HasSubstr("error: halvex:")))));
        EXPECT_EQ(outcome.output, "");
    }
}

// The run command in a tree of its own, with a stand-in for CMake that answers as CMake and Ninja do and notes each
// call, and a program that only says that it started.
class RunCommand : public ProgramTest {
protected:
    RunCommand() {
        fs::create_directories(path("tree/tools"));
        fs::copy_file(HALVEX_SOURCE_DIR "/run", path("tree/run"));
        executable("tree/tools/install-packages", "exit 0");
        executable("tree/build/release/bin/halvex", "echo started \"$@\"");
        // Stands in for CMake. An empty file named refuse makes configuring fail, and one named
        // changed makes the build report a link step. The touch uses relative paths, so it works
        // only when called from the top of the tree. The program is put in place above because
        // nothing is built here.
        executable(
            "bin/cmake",
            R"(echo "cmake $*" >> ')" + path("calls") + R"('
case "$1" in
--preset)
    [ -e ')" + path("refuse") +
                R"(' ] && { echo 'CMake Error: no compiler' >&2; exit 1; }
    echo 'Preset CMake variables:'; echo '  CMAKE_BUILD_TYPE="Release"'; echo '-- Configuring done'
    touch build/release/CMakeCache.txt build/release/build.ninja ;;
--build)
    echo '[0/2] Re-checking globbed directories...'
    if [ -e ')" +
                path("changed") +
                R"(' ]; then echo '[1/1] Linking CXX executable bin/halvex'; else echo 'ninja: no work to do.'; fi ;;
esac)");
    }

    void executable(const std::string& name, const std::string& body) const {
        chmod(dataFolder.write(name, "#!/bin/sh\n" + body + "\n").c_str(), S_IRWXU);
    }

    Outcome run() const {
        return Process{{"env", "PATH=" + path("bin") + ":/usr/bin:/bin", path("tree/run"), "-h"}}.finish();
    }

    // Removes the log after reading it, so each call returns what was noted since the one before.
    // With no log the list is empty.
    Words calls() const {
        Words lines;
        std::ifstream file{path("calls")};
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        fs::remove(path("calls"));
        return lines;
    }
};

TEST_F(RunCommand, SaysNothingOfTheBuildWhenThereIsNothingToBuild) {
    // The first run configures, and keeps what CMake found to a log.
    const Outcome first = run();
    EXPECT_THAT(first, succeeds());
    EXPECT_EQ(first.output, "started -h\n");
    EXPECT_THAT(calls(), ElementsAre(StartsWith("cmake --preset release"), StartsWith("cmake --build")));
    EXPECT_THAT(engine::readTextFile(path("tree/build/configure.log")).value_or(""), HasSubstr("Preset CMake"));

    const Outcome again = run();
    EXPECT_THAT(again, succeeds());
    EXPECT_EQ(again.output, "started -h\n");
    // The files left by the first configuring are still there, so this run goes straight to the
    // build.
    EXPECT_THAT(calls(), ElementsAre(StartsWith("cmake --build")));

    dataFolder.write("changed", "");
    EXPECT_THAT(run(), succeedsLogging("[1/1] Linking CXX executable bin/halvex"));
}

TEST_F(RunCommand, ShowsWhyTheBuildCannotBeConfigured) {
    dataFolder.write("refuse", "");
    const Outcome outcome = run();
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_THAT(outcome.errorLines, ElementsAre("CMake Error: no compiler", HasSubstr("build/configure.log")));
}

}  // namespace
