// What one launch leaves for the next.
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>

#include "desktop/host.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/record_format.h"
#include "tests/e2e/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::HasSubstr;

constexpr uint32_t STARTING_DIAMONDS = 300;

// What lies below the folder, by its path there: a file by the hash of its content, short enough to read in a report.
std::map<std::string, size_t> contentsOf(const fs::path& folder) {
    std::map<std::string, size_t> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{folder}) {
        const std::optional<std::string> text =
            entry.is_regular_file() ? engine::readTextFile(entry.path().string()) : std::nullopt;
        contents[fs::relative(entry.path(), folder)] = text ? std::hash<std::string>{}(*text) : 0;
    }
    return contents;
}

class Launches : public ProgramTest {
protected:
    // Leaves a player who differs from a new one.
    void buyFullPowerStart() {
        ASSERT_THAT(play(TO_START_SCREEN + "tap button_full_start\nwait GameScene"), succeeds());
        ASSERT_EQ(storedPlayer().value().diamondCount(), AFTER_FULL_POWER_START);
    }

    static constexpr uint32_t AFTER_FULL_POWER_START = STARTING_DIAMONDS - 30;
};

TEST_F(Launches, CarryProgressToTheNextLaunchAndThroughTheCloudToANewDevice) {
    // The three screens show the diamonds, the cleared stages and the high score.
    const std::string lookRound = TO_MAIN_MENU +
                                  "screenshot menu\ntap button_easy\nwait StageMenu\nscreenshot stages\n"
                                  "tap button_start\nwait GameScene\nframes 30\nscreenshot play\n";
    const std::string loseAllShips = "frames 150\ndrag 360 100 360 1200 40\nwait InContinueDialog 3600\n";
    ASSERT_THAT(play(lookRound + "wait GameScene/label_message 1800\n" + loseAllShips +
                         "tap button_yes\ngone InContinueDialog\n" + loseAllShips +
                         "tap button_close\ntap InReviewDialog/button_no\ntap button_menu\nwait MainMenu\n"
                         "back\ntap EndDialog/button_yes",
                     "data", "first"),
                succeeds());

    // At the top of the screen a ship may well finish the second stage too.
    const Player earned = storedPlayer().value();
    EXPECT_TRUE(earned.isClearedStage(Difficulty::Easy, Stage{0}));
    EXPECT_EQ(earned.totalDiamondCount(), earned.isClearedStage(Difficulty::Easy, Stage{1}) ? 3u + 5u : 3u);
    constexpr uint32_t CONTINUE_PRICE = 30;
    EXPECT_EQ(earned.diamondCount(), STARTING_DIAMONDS + earned.totalDiamondCount() - CONTINUE_PRICE);
    EXPECT_GT(earned.highScore(Difficulty::Easy), 0u);
    EXPECT_FALSE(cloudPlayer());

    ASSERT_THAT(play(lookRound, "data", "second"), succeeds());
    EXPECT_EQ(cloudPlayer(), earned);
    Player launchedAgain = earned;
    launchedAgain.incrementPlayCount();
    EXPECT_EQ(storedPlayer(), launchedAgain);

    ASSERT_THAT(play(lookRound, "new-data", "third"), succeeds());
    EXPECT_EQ(storedPlayer("new-data"), launchedAgain);

    for (const std::string screen : {"/01-menu.png", "/02-stages.png", "/03-play.png"}) {
        EXPECT_TRUE(picture("second" + screen).pixels != picture("first" + screen).pixels) << screen;
        EXPECT_TRUE(picture("third" + screen).pixels == picture("second" + screen).pixels) << screen;
    }
}

TEST_F(Launches, KeepWhatAPlayEarnedBeforeTheSystemKilledTheGameInTheBackground) {
    // The second screenshot goes to a pipe that nobody reads, so the game stays in the background until it is killed.
    fs::create_directories(path("out"));
    ASSERT_EQ(mkfifo(path("out/02-held.png").c_str(), 0600), 0);
    dataFolder.write("script", TO_PLAY +
                                   "wait GameScene/label_message 1800\nframes 30\nbackground\n"
                                   "screenshot background\nscreenshot held\n");
    Process game{scriptCommand("script", "data", "out")};
    EXPECT_TRUE(eventually([&] { return game.hasEnded() || fs::exists(path("out/01-background.png")); }));
    game.signal(SIGKILL);
    const Outcome killed = game.finish();
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed;

    // The first stage on easy pays 3.
    constexpr uint32_t FIRST_STAGE_REWARD = 3;
    const Player kept = storedPlayer().value();
    EXPECT_EQ(kept.diamondCount(), STARTING_DIAMONDS + FIRST_STAGE_REWARD);
    EXPECT_EQ(kept.totalDiamondCount(), FIRST_STAGE_REWARD);

    ASSERT_THAT(play(TO_MAIN_MENU, "data", "again"), succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), STARTING_DIAMONDS + FIRST_STAGE_REWARD);
}

TEST_F(Launches, PutADamagedStoreAsideAndFetchThePlayerFromTheCloud) {
    buyFullPowerStart();
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    std::string damaged = engine::readTextFile(path("data/settings.db")).value();
    damaged.replace(0, 100, 100, '?');
    dataFolder.write("data/settings.db", damaged);

    EXPECT_THAT(play(TO_PLAY), succeedsLogging(HasSubstr("settings.db is damaged and was moved to")));
    EXPECT_TRUE(engine::readTextFile(path("data/settings.db.damaged")) == damaged);
    EXPECT_EQ(storedPlayer().value().diamondCount(), AFTER_FULL_POWER_START);
    EXPECT_EQ(cloudPlayer().value().diamondCount(), AFTER_FULL_POWER_START);
    EXPECT_THAT(play(TO_MAIN_MENU), succeeds());
}

TEST_F(Launches, KeepADamagedPlayerAsideAndSayWhere) {
    buyFullPowerStart();
    engine::Bytes damaged;
    {
        engine::SettingsStore store{path("data/settings.db")};
        damaged = store.read("PLAYER");
        // The balance follows its name; 0xC1 is no msgpack at all.
        const std::string_view name = "diamond_count_";
        const auto balance = std::ranges::search(damaged, name).end();
        ASSERT_NE(balance, damaged.end());
        *balance = 0xC1;
        store.write("PLAYER", damaged);
        ASSERT_TRUE(store.flush());
    }

    const std::string aside = path("data/settings.db.PLAYER.damaged");
    EXPECT_THAT(play(TO_MAIN_MENU), succeedsLogging(testing::EndsWith("the stored PLAYER cannot be read and starts "
                                                                      "afresh; its bytes are kept in " +
                                                                      aside)));
    EXPECT_EQ(engine::readFile(aside), damaged);
    EXPECT_EQ(storedPlayer().value().playCount(), 1U);
    EXPECT_THAT(play(TO_MAIN_MENU), succeeds());
}

TEST_F(Launches, GoOnWithoutTheCloudWhenItDoesNotAnswerAndLookAgainNextTime) {
    Player elsewhere;
    elsewhere.addDiamond(700, false);
    ASSERT_TRUE(engine::writeFileAtomically(path("cloud/player.blob"), packRecord(elsewhere)));

    // Ten minutes for each answer, and the title within half a minute.
    standInSettings = R"("delayMs": 600000,)";
    ASSERT_THAT(play("wait Title 1800"), succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), STARTING_DIAMONDS);

    standInSettings.clear();
    ASSERT_THAT(play("wait Title"), succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), 1000U);
}

TEST_F(Launches, LeaveAFolderInUseToTheCopyUsingItUntilThatOneEndsHoweverItEnds) {
    dataFolder.write("first-script", TO_MAIN_MENU + "screenshot menu\nwait Nothing 1000000\n");
    Process first{scriptCommand("first-script", "data", "first")};
    ASSERT_TRUE(eventually([this] { return fs::exists(path("first/01-menu.png")); })) << first.getOutput();

    const std::map<std::string, size_t> before = contentsOf(path("data"));
    const Outcome second = play(TO_PLAY, "data", "second");
    EXPECT_EQ(second.exitCode, EXIT_FAILURE);
    EXPECT_THAT(second.errorLines,
                testing::ElementsAre(HasSubstr("another copy of the game is using " + path("data/"))));
    EXPECT_EQ(contentsOf(path("data")), before);
    EXPECT_FALSE(fs::exists(path("second")));

    first.signal(SIGKILL);
    EXPECT_EQ(first.finish().exitCode, 128 + SIGKILL);
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    EXPECT_EQ(storedPlayer().value().playCount(), 2u);
}

TEST_F(Launches, PlayOnFromAnUnwritableDataFolderAndLeaveItAsItIs) {
    buyFullPowerStart();
    fs::copy(path("data"), path("writable"));
    const std::string script = TO_MAIN_MENU + "screenshot menu\ntap button_easy\ntap button_full_start\nwait GameScene";
    ASSERT_THAT(play(script, "writable", "expected"), succeeds());
    const std::optional<Player> before = storedPlayer();

    // Root is bound by permissions only once it has given up this capability.
    if (geteuid() == 0)
        program.insert(program.begin(), {"setpriv", "--bounding-set=-dac_override", "--inh-caps=-dac_override"});
    fs::permissions(path("data"), fs::perms::owner_write, fs::perm_options::remove);
    const Outcome outcome = play(script);
    const Outcome withNoFolder = play(TO_PLAY, "data/inner", "other");
    fs::permissions(path("data"), fs::perms::owner_write, fs::perm_options::add);

    const auto warning = AllOf(HasSubstr("nothing can be saved in"), HasSubstr("denied"));
    EXPECT_EQ(outcome.exitCode, EXIT_SUCCESS);
    EXPECT_THAT(outcome.errorLines, AllOf(Contains(warning), Each(HasSubstr(path("data/")))));
    EXPECT_TRUE(picture("out/01-menu.png").pixels == picture("expected/01-menu.png").pixels);
    EXPECT_EQ(storedPlayer(), before);

    // A folder that cannot even be made is taken for a mistake.
    EXPECT_EQ(withNoFolder.exitCode, desktop::EXIT_BAD_USAGE);
    EXPECT_THAT(withNoFolder.errorLines, testing::ElementsAre(warning));
}

}  // namespace
