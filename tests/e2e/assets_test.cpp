/*
 * Plays a copy of the game whose archive is absent, cut short, wrongly keyed or too large, and
 * checks that the log says why and that the main menu can still be reached. The fixture builds the
 * folder tree, then a test installs its archive there and plays. With no assets at all, the launch
 * itself must fail.
 */
#include <filesystem>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/config.h"
#include "tests/e2e/program_test.h"
#include "tools/pack/archive_writer.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const std::string ARCHIVE = "res/ingame/img.dat";

class BadAssets : public ProgramTest {
protected:
    // The program looks for assets beside its own folder, so a copy of it can be given all of them but the archive.
    BadAssets() {
        fs::create_directories(path("tree/bin"));
        fs::copy_file(HALVEX_PROGRAM, path("tree/bin/halvex"));
        // The link shares the real assets, so test archives go to tree/generated and not through
        // it.
        fs::create_directory_symlink(engine::assetRoots().front(), path("tree/assets"));
        program = {path("tree/bin/halvex")};
    }

    void install(std::string_view content) const { dataFolder.write("tree/generated/" + ARCHIVE, content); }

    void expectErrorScreen(const std::string& reason) const {
        EXPECT_THAT(play(TO_PLAY + "wait ResultScene/label_message_h\ntap button_close\nwait MainMenu"),
                    succeedsLogging(HasSubstr(ARCHIVE + ' ' + reason)));
    }

    const std::string archive = engine::readTextFile(ARCHIVE).value();
};

TEST_F(BadAssets, MissingArchive) { expectErrorScreen("is missing"); }

TEST_F(BadAssets, TruncatedArchive) {
    // An empty file still exists, so it must be reported as not reading rather than as missing.
    for (const size_t size : {archive.size() / 2, size_t{0}}) {
        install(archive.substr(0, size));
        expectErrorScreen("does not read");
    }
}

TEST_F(BadAssets, WronglyKeyedArchive) {
    install(archive);
    // The same file first plays with the shipped key, so the failure below comes from the key
    // alone.
    ASSERT_THAT(play(TO_PLAY + "wait Button_pause"), succeeds());
    settings = R"("archive": {"key": "AnotherKey123"},)";
    expectErrorScreen("does not read with these archive settings");
}

TEST_F(BadAssets, ArchiveWithAnEntryLargerThanABoardHolds) {
    // Zeros pack to an eighth of their length, and read with the settings shipped.
    const std::vector<std::vector<uint8_t>> entries{std::vector<uint8_t>((16 << 20) + 1)};
    // This local hides the fixture's settings, which stay unchanged for the launch.
    const auto settings =
        ArchiveSettings::parse(engine::config::text("archive.key"), engine::config::integer("archive.startOffset"),
                               engine::config::text("archive.generator"));
    ASSERT_TRUE(settings);
    const std::vector<uint8_t> file = archive::write(entries, *settings);
    install({reinterpret_cast<const char*>(file.data()), file.size()});
    // (16 << 20) + 1 is 16777217, one byte over the limit.
    expectErrorScreen("is refused: entry 0 unpacks to 16777217 bytes, more than the 16 MiB that a board holds");
}

TEST_F(BadAssets, NoneAtAll) {
    // Removes the link itself and leaves the folder it points to.
    fs::remove(path("tree/assets"));
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.exitCode, EXIT_FAILURE);
    EXPECT_THAT(outcome.errorLines, testing::ElementsAre(HasSubstr("assets are not in " + path("tree/assets"))));
}

}  // namespace
