/*
 * Builds the command lines that launch the program for a test and reads back what a launch left.
 * scriptCommand joins the options from playerOptions to the environment from command, and play
 * also writes the script and waits for the end. storedPlayer, cloudPlayer and picture then look in
 * the same test folder.
 */
#include "tests/e2e/program_test.h"

#include "platform/engine/system/settings_store.h"
#include "services/data/record_format.h"
#include "services/data/repositories.h"

using namespace engine;

namespace {

Words joined(Words first, const Words& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    out << "exit code " << outcome.exitCode << '\n' << outcome.output;
    for (const std::string& line : outcome.errorLines) out << line << '\n';
    return out;
}

Words ProgramTest::command(const Words& arguments) const {
    // The launch starts in the test's folder, so relative names such as "script", "data" and
    // "settings.json" are found there.
    Words words{"env", "--chdir=" + path("")};
    for (const std::string name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_DATA_HOME", "HALVEX_DEBUG",
                                   "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        words.push_back("--unset=" + name);
    words = joined(words, {"LANG=en_US.UTF-8", "HOME=" + path("home"), "TMPDIR=" + path("")});
    // `program` follows env's own assignments, so variables at its beginning are still taken by
    // env and not run as a command.
    return joined(joined(words, program), arguments);
}

Words ProgramTest::playerOptions(const std::string& data) const {
    // The file is written anew at each call, so a change to `settings` or `standInSettings` counts
    // from the next launch on.
    dataFolder.write("settings.json", "{" + settings + R"("standIns": {)" + standInSettings + R"(
        "cloud": {"folder": ")" + path("cloud") +
                                          R"("},
        "ads": {"interstitials": false, "rewardedVideos": false}
    )" + std::string{servesShippedCatalogue ? "" : R"(, "moreGames": {"catalogue": ""})"} +
                                          "}}");
    return {"--data", data, "--config", "settings.json"};
}

Outcome ProgramTest::play(const std::string& script, const std::string& data, const std::string& out) const {
    dataFolder.write("script", script);
    return Process{scriptCommand("script", data, out)}.finish();
}

Words ProgramTest::scriptCommand(const std::string& scriptFile, const std::string& data, const std::string& out) const {
    return command(joined(playerOptions(data), {"--offscreen", "--script", scriptFile, "--out", out}));
}

std::optional<Player> ProgramTest::storedPlayer(const std::string& data) const {
    return unpackRecord<Player>(SettingsStore{path(data + "/settings.db")}.read(PlayerDefaultRepository{}.dataKey()));
}

std::optional<Player> ProgramTest::cloudPlayer() const {
    const std::string blob = path("cloud/player.blob");
    return fileExists(blob) ? unpackRecord<Player>(readFile(blob).value()) : std::nullopt;
}

Bitmap ProgramTest::picture(const std::string& name) const {
    return decodePicture(readFile(path(name)).value_or(Bytes{})).value_or(Bitmap{});
}
