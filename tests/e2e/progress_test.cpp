// What one launch leaves for the next.
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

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

// The balance of a new player, from which the expected sums below start.
constexpr uint32_t STARTING_DIAMONDS = 300;

// What lies below the folder, by its path there: a file by the hash of its content, short enough to read in a report.
std::map<std::string, size_t> contentsOf(const fs::path& folder) {
    std::map<std::string, size_t> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{folder}) {
        // Only regular files are read, since opening a pipe would block until a writer came.
        // Folders and pipes count as 0, so of those a comparison sees only that the name is there.
        const std::optional<std::string> text =
            entry.is_regular_file() ? engine::readTextFile(entry.path().string()) : std::nullopt;
        contents[fs::relative(entry.path(), folder)] = text ? std::hash<std::string>{}(*text) : 0;
    }
    return contents;
}

// From the process's status in /proc, where SigCgt lists in hexadecimal the signals it has a handler for.
bool catchesSignal(pid_t process, int signal) {
    std::ifstream status{"/proc/" + std::to_string(process) + "/status"};
    // Signal n has bit n - 1 in the mask: SIGTERM is 15, so its bit is 14, or 0x4000. If the
    // status cannot be opened, the loop reads nothing and the answer is false.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

// Tests of what a launch leaves in its data folder and in the cloud folder. The launches of one
// test share the cloud folder but name their own data folder, so a second data folder stands for a
// second device.
class Launches : public ProgramTest {
protected:
    // Leaves a player who differs from a new one.
    void buyFullPowerStart() {
        ASSERT_THAT(play(TO_START_SCREEN + "tap button_full_start\nwait GameScene"), succeeds());
        ASSERT_EQ(storedPlayer().value().diamondCount(), AFTER_FULL_POWER_START);
    }

    // 300 - 30 = 270, which tells this player from a new one both in the store and in the cloud.
    static constexpr uint32_t AFTER_FULL_POWER_START = STARTING_DIAMONDS - 30;
    static testing::Matcher<Outcome> buysThreeTimes() {
        // A purchase logs one line when it is handed over. The matcher wants three such lines and
        // no fourth, so a warning about the store or the cloud fails it too.
        const auto handedOver = HasSubstr("product01 is handed over");
        return succeedsLogging(handedOver, handedOver, handedOver);
    }

    static std::string buying(int packs) {
        std::string script = TO_MAIN_MENU + "tap button_shop\nframes 30\n";
        // Each pack adds 300, so buying(3) takes a new player from 300 to 1200.
        for (int pack = 0; pack < packs; ++pack) script += "tap button_300\nframes 30\n";
        return script;
    }

    // Root is bound by permissions only once it has given up these capabilities.
    void keepToPermissions() {
        // setpriv binds only the launched game; a test run as root can itself still read and
        // change what the permissions forbid. At the front of `program` it comes after env and its
        // variables. It holds for later launches until a test sets `program` back.
        if (geteuid() == 0) {
            program.insert(program.begin(), {"setpriv", "--bounding-set=-dac_override,-dac_read_search",
                                             "--inh-caps=-dac_override,-dac_read_search"});
        }
    }

    // Buys three packs of 300, then waits on a screenshot that goes to a pipe while `mend` runs, and ends.
    Outcome buyThreePacksAndMendMeanwhile(const std::function<void()>& mend) {
        fs::create_directories(path("held"));
        // Screenshots are numbered in the order of the script, so the second one goes to this
        // name. Opening a pipe to write blocks until someone opens it to read, which holds the
        // game there.
        const std::string pipe = path("held/02-held.png");
        EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        dataFolder.write("script", buying(3) + "screenshot bought\nscreenshot held\n");
        Process game{scriptCommand("script", "data", "held")};
        // The first picture shows that the game has the purchases behind it. Asking hasEnded as
        // well keeps a game that failed early from costing the full wait.
        EXPECT_TRUE(eventually([&] { return game.hasEnded() || fs::exists(path("held/01-bought.png")); }));
        mend();
        // Opening the pipe lets the game go on. It is read to its end because a reader that closed
        // early would break the game's write.
        std::ifstream{pipe}.ignore(std::numeric_limits<std::streamsize>::max());
        return game.finish();
    }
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
    // The first stage pays 3 and the second 5, so the total is 3 or 8. The balance is then 300 + 3
    // - 30 = 273 or 300 + 8 - 30 = 278, with the one continue charged once.
    EXPECT_EQ(earned.totalDiamondCount(), earned.isClearedStage(Difficulty::Easy, Stage{1}) ? 3u + 5u : 3u);
    constexpr uint32_t CONTINUE_PRICE = 30;
    EXPECT_EQ(earned.diamondCount(), STARTING_DIAMONDS + earned.totalDiamondCount() - CONTINUE_PRICE);
    EXPECT_GT(earned.highScore(Difficulty::Easy), 0u);
    EXPECT_FALSE(cloudPlayer());

    ASSERT_THAT(play(lookRound, "data", "second"), succeeds());
    // The second launch uploads the player as it found it, so the cloud copy lacks the play count
    // that the same launch then adds in the store.
    EXPECT_EQ(cloudPlayer(), earned);
    Player launchedAgain = earned;
    launchedAgain.incrementPlayCount();
    EXPECT_EQ(storedPlayer(), launchedAgain);

    ASSERT_THAT(play(lookRound, "new-data", "third"), succeeds());
    // The new device takes the cloud's copy and counts its own launch, which gives the same player
    // as the second launch left on the first device.
    EXPECT_EQ(storedPlayer("new-data"), launchedAgain);

    // `lookRound` opens the script of all three launches, so the same screen has the same number
    // in each folder. Comparing inside EXPECT_TRUE keeps a failure from printing whole pictures.
    for (const std::string screen : {"/01-menu.png", "/02-stages.png", "/03-play.png"}) {
        EXPECT_TRUE(picture("second" + screen).pixels != picture("first" + screen).pixels) << screen;
        EXPECT_TRUE(picture("third" + screen).pixels == picture("second" + screen).pixels) << screen;
    }
}

TEST_F(Launches, KeepWhatAPlayEarnedBeforeTheSystemKilledTheGameInTheBackground) {
    // The second screenshot goes to a pipe that nobody reads, so the game stays in the background until it is killed.
    fs::create_directories(path("out"));
    ASSERT_EQ(mkfifo(path("out/02-held.png").c_str(), 0600), 0);
    // The reward has to be stored by the time the game is in the background, as SIGKILL leaves it
    // no chance to write anything afterwards.
    dataFolder.write("script", TO_PLAY +
                                   "wait GameScene/label_message 1800\nframes 30\nbackground\n"
                                   "screenshot background\nscreenshot held\n");
    Process game{scriptCommand("script", "data", "out")};
    EXPECT_TRUE(eventually([&] { return game.hasEnded() || fs::exists(path("out/01-background.png")); }));
    game.signal(SIGKILL);
    const Outcome killed = game.finish();
    // 128 + 9 = 137 shows that the kill ended the game, and not an earlier failure.
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed;

    // The first stage on easy pays 3.
    constexpr uint32_t FIRST_STAGE_REWARD = 3;
    const Player kept = storedPlayer().value();
    EXPECT_EQ(kept.diamondCount(), STARTING_DIAMONDS + FIRST_STAGE_REWARD);
    EXPECT_EQ(kept.totalDiamondCount(), FIRST_STAGE_REWARD);

    // One more launch must neither lose the reward nor pay it again: 303 stays 303.
    ASSERT_THAT(play(TO_MAIN_MENU, "data", "again"), succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), STARTING_DIAMONDS + FIRST_STAGE_REWARD);
}

TEST_F(Launches, ChargeNothingForAContinueThatTheGameEndedBeforeItBegan) {
    // The second screenshot goes to a pipe that nobody reads, so the game waits in the dark until it is killed.
    fs::create_directories(path("killed-out"));
    ASSERT_EQ(mkfifo(path("killed-out/02-held.png").c_str(), 0600), 0);
    const std::string intoTheDark = TO_PLAY +
                                    "frames 150\ndrag 360 100 360 1200 40\nwait InContinueDialog 3600\n"
                                    "tap button_yes\nframes 10\nscreenshot dark\n";
    // Both games take the same steps, but this one is held after them, so it is still running when
    // the kill comes.
    dataFolder.write("killed-script", intoTheDark + "screenshot held\n");
    Process game{scriptCommand("killed-script", "killed", "killed-out")};
    EXPECT_TRUE(eventually([&] { return game.hasEnded() || fs::exists(path("killed-out/01-dark.png")); }));
    game.signal(SIGKILL);
    const Outcome killed = game.finish();
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed;

    // The script's end closes the game as a closed window does.
    ASSERT_THAT(play(intoTheDark, "closed", "closed-out"), succeeds());

    for (const std::string data : {"killed", "closed"}) {
        ASSERT_THAT(play(TO_MAIN_MENU, data, data + "-again"), succeeds()) << data;
        // Whatever the play earned before it ended, a close writes and a kill loses; the continue costs nothing.
        const Player kept = storedPlayer(data).value();
        // A play that earned 3 leaves 303; if the continue had been charged, it would leave 273.
        EXPECT_EQ(kept.diamondCount(), STARTING_DIAMONDS + kept.totalDiamondCount()) << data;
    }
}

TEST_F(Launches, EndInOrderWhenAskedToByASignalAndKeepWhatThePlayEarned) {
    // The last wait keeps the script from running out, so that it is the signal that ends the
    // game.
    dataFolder.write("script", TO_PLAY +
                                   "wait GameScene/label_message 1800\nframes 30\nscreenshot cleared\n"
                                   "wait Nothing 1000000\n");
    // The three games play side by side, each in a data folder of its own, which saves waiting for
    // three plays in turn. A Process can be neither copied nor moved, hence the pointers.
    std::map<int, std::unique_ptr<Process>> games;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        const std::string name = std::to_string(signal);
        games[signal] = std::make_unique<Process>(scriptCommand("script", "data-" + name, "out-" + name));
    }
    for (auto& [signal, game] : games) {
        const std::string name = std::to_string(signal);
        EXPECT_TRUE(
            eventually([&] { return game->hasEnded() || fs::exists(path("out-" + name + "/01-cleared.png")); }));
        game->signal(signal);
        // A signal that simply killed the game would give 128 + 15 = 143 for SIGTERM. An orderly
        // end gives 0 and logs nothing.
        EXPECT_THAT(game->finish(), succeeds()) << "signal " << signal;

        // The first stage on easy pays 3, which waits until the play is left.
        const Player kept = storedPlayer("data-" + name).value();
        EXPECT_EQ(kept.diamondCount(), STARTING_DIAMONDS + 3) << "signal " << signal;
        EXPECT_EQ(kept.totalDiamondCount(), 3u) << "signal " << signal;
    }
}

TEST_F(Launches, EndAtOnceOnASecondSignalWhenTheOrderlyEndCannotCome) {
    // The second screenshot goes to a pipe that nobody reads, so the game waits there and never reaches its next frame.
    fs::create_directories(path("out"));
    ASSERT_EQ(mkfifo(path("out/02-held.png").c_str(), 0600), 0);
    dataFolder.write("script", TO_MAIN_MENU + "screenshot menu\nscreenshot held\n");
    Process game{scriptCommand("script", "data", "out")};
    ASSERT_TRUE(eventually([&] { return game.hasEnded() || fs::exists(path("out/01-menu.png")); }));
    game.signal(SIGTERM);
    // The game has seen the first one once it no longer catches the signal.
    EXPECT_TRUE(eventually([&] { return !catchesSignal(game.processId(), SIGTERM); }));
    // With the handler gone, this signal has its default effect and ends the game where it waits.
    // Sent too soon it could merge with the first, since a pending signal is not queued a second
    // time.
    game.signal(SIGTERM);
    const Outcome ended = game.finish();
    EXPECT_EQ(ended.exitCode, 128 + SIGTERM) << ended;
}

TEST_F(Launches, PutADamagedStoreAsideAndFetchThePlayerFromTheCloud) {
    buyFullPowerStart();
    // The cloud gets the player as a launch finds it, so it takes this second launch to bring the
    // 270 there.
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    std::string damaged = engine::readTextFile(path("data/settings.db")).value();
    damaged.replace(0, 100, 100, '?');
    dataFolder.write("data/settings.db", damaged);

    EXPECT_THAT(play(TO_PLAY), succeedsLogging(testing::AllOf(HasSubstr("settings.db is damaged"),
                                                              testing::EndsWith("settings.db.damaged"))));
    // The file put aside must match the damaged one byte for byte. The 270 in the new store then
    // comes from the cloud, as a new player would have 300.
    EXPECT_TRUE(engine::readTextFile(path("data/settings.db.damaged")) == damaged);
    EXPECT_EQ(storedPlayer().value().diamondCount(), AFTER_FULL_POWER_START);
    EXPECT_EQ(cloudPlayer().value().diamondCount(), AFTER_FULL_POWER_START);
    // This launch logs nothing, so the damage is reported once and not at every start.
    EXPECT_THAT(play(TO_MAIN_MENU), succeeds());
}

TEST_F(Launches, KeepADamagedPlayerAsideAndSayWhere) {
    buyFullPowerStart();
    engine::Bytes damaged;
    {
        // The braces around this store close it before the game opens the same file.
        engine::SettingsStore store{path("data/settings.db")};
        damaged = store.read("PLAYER");
        // The balance follows its name; 0xC1 is no msgpack at all.
        const std::string_view name = "diamond_count_";
        // The search yields the range where the name stands, so its end is the byte after the
        // name. If the name is not found, that is the end of the record, and the assertion stops
        // the test before it writes there.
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
    // The one launch before the damage put nothing in the cloud, so there is no copy to fetch. The
    // player begins anew, and the count holds this launch alone.
    EXPECT_EQ(storedPlayer().value().playCount(), 1U);
    EXPECT_THAT(play(TO_MAIN_MENU), succeeds());
}

TEST_F(Launches, GoOnWithoutTheCloudWhenItDoesNotAnswerAndLookAgainNextTime) {
    Player elsewhere;
    // A new player has 300, so this one has 1000, which is what the launch with an answering cloud
    // must end up with.
    elsewhere.addDiamond(700, false);
    ASSERT_TRUE(engine::writeFileAtomically(path("cloud/player.blob"), packRecord(elsewhere)));

    // Ten minutes for each answer, and the title within half a minute.
    standInSettings = R"("delayMs": 600000,)";
    ASSERT_THAT(play("wait Title 1800"), succeeds());
    // The game went on with its own new player, and the cloud's 1000 did not arrive.
    EXPECT_EQ(storedPlayer().value().diamondCount(), STARTING_DIAMONDS);

    // Without the delay the next launch gets its answer, and the copy it passed over last time is
    // now taken.
    standInSettings.clear();
    ASSERT_THAT(play("wait Title"), succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), 1000U);
}

TEST_F(Launches, KeepWhatWasBoughtWhenALaterCheckRestoresTheCloudCopy) {
    // The check cannot finish: every answer takes ten minutes.
    standInSettings = R"("delayMs": 600000,)";
    ASSERT_THAT(play("wait Title 1800\n" + buying(3)), buysThreeTimes());
    // 300 + 3 * 300, bought while the check was still waiting.
    ASSERT_EQ(storedPlayer().value().diamondCount(), 1200U);

    Player elsewhere;
    // Taking away what a new player starts with leaves exactly the 500 added next.
    elsewhere.subDiamond(elsewhere.diamondCount());
    elsewhere.addDiamond(500, false);
    ASSERT_TRUE(engine::writeFileAtomically(path("cloud/player.blob"), packRecord(elsewhere)));
    standInSettings.clear();
    ASSERT_THAT(play("wait Title"), succeeds());
    // The cloud's 500 takes the place of the starting 300, and the three packs are added to it.
    // That makes 1400, neither the bare 500 nor the former 1200.
    EXPECT_EQ(storedPlayer().value().diamondCount(), 500U + 900U);
}

TEST_F(Launches, RestoreADamagedPlayerWithWhatTheLastLaunchBought) {
    ASSERT_THAT(play("wait Title"), succeeds());
    // This launch uploads the player before it buys.
    ASSERT_THAT(play(buying(3)), buysThreeTimes());
    // The cloud still has the balance from before the purchases, so it cannot supply the 900
    // later.
    ASSERT_EQ(cloudPlayer().value().diamondCount(), STARTING_DIAMONDS);
    {
        engine::SettingsStore store{path("data/settings.db")};
        // The whole record becomes one byte that cannot be read as a player.
        store.write("PLAYER", engine::asBytes("\xC1"));
        ASSERT_TRUE(store.flush());
    }
    EXPECT_THAT(play("wait Title"), succeedsLogging(HasSubstr("the stored PLAYER cannot be read")));
    // The record is lost and the cloud's copy has 300, so the 900 must come from something kept
    // apart from both.
    EXPECT_EQ(storedPlayer().value().diamondCount(), STARTING_DIAMONDS + 900U);
}

TEST_F(Launches, LeaveAFolderInUseToTheCopyUsingItUntilThatOneEndsHoweverItEnds) {
    dataFolder.write("first-script", TO_MAIN_MENU + "screenshot menu\nwait Nothing 1000000\n");
    Process first{scriptCommand("first-script", "data", "first")};
    ASSERT_TRUE(eventually([this] { return fs::exists(path("first/01-menu.png")); })) << first.getOutput();

    // Taken once the first copy shows its menu, so that its start does not count as a change. A
    // difference found later is laid to the second copy.
    const std::map<std::string, size_t> before = contentsOf(path("data"));
    const Outcome second = play(TO_PLAY, "data", "second");
    EXPECT_EQ(second.exitCode, EXIT_FAILURE);
    EXPECT_THAT(second.errorLines,
                testing::ElementsAre(HasSubstr("another copy of the game is using " + path("data/"))));
    EXPECT_EQ(contentsOf(path("data")), before);
    // The refusal comes before the folder for the screenshots is made.
    EXPECT_FALSE(fs::exists(path("second")));

    // SIGKILL gives the first copy no time to tidy up, yet the next launch must find the folder
    // free.
    first.signal(SIGKILL);
    EXPECT_EQ(first.finish().exitCode, 128 + SIGKILL);
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    // The first and the third launch count; the refused one does not.
    EXPECT_EQ(storedPlayer().value().playCount(), 2u);
}

TEST_F(Launches, StoreWhatWasBoughtWhileTheStoreCouldOnlyBeReadOnceItCanBeWritten) {
    // A purchase logs a line, which succeeds() would not accept, so only the exit code is checked.
    ASSERT_EQ(play(buying(1)).exitCode, EXIT_SUCCESS);
    ASSERT_EQ(storedPlayer().value().diamondCount(), 600U);

    keepToPermissions();
    // Together the two calls leave the owner the right to read and nothing else.
    fs::permissions(path("data/settings.db"), fs::perms::all, fs::perm_options::remove);
    fs::permissions(path("data/settings.db"), fs::perms::owner_read, fs::perm_options::add);
    const Outcome outcome = buyThreePacksAndMendMeanwhile([&] {
        // The three purchases are made by now, but the store still has its old balance, so the
        // game has not been able to write it.
        EXPECT_EQ(storedPlayer().value().diamondCount(), 600U);
        fs::permissions(path("data/settings.db"), fs::perms::owner_write, fs::perm_options::add);
    });
    EXPECT_EQ(outcome.exitCode, EXIT_SUCCESS) << outcome;
    EXPECT_THAT(outcome.errorLines, Contains(HasSubstr("cannot save to " + path("data/settings.db"))));

    // Takes setpriv away again, so the last launch has the usual rights.
    program = {HALVEX_PROGRAM};
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    // 600 + 3 * 300: the purchases made it into the store after all.
    EXPECT_EQ(storedPlayer().value().diamondCount(), 1500U);
}

TEST_F(Launches, GiveWhatWasBoughtWhileTheStoreWasOutOfReachOnTopOfWhatItHeldOnceItIsBack) {
    ASSERT_EQ(play(buying(1)).exitCode, EXIT_SUCCESS);
    ASSERT_EQ(storedPlayer().value().diamondCount(), 600U);

    keepToPermissions();
    // Here the game cannot even read the 600, so it cannot know the right sum. What it bought has
    // to be added to whatever the store turns out to hold.
    fs::permissions(path("data/settings.db"), fs::perms::all, fs::perm_options::remove);
    const Outcome outcome = buyThreePacksAndMendMeanwhile([&] {
        // The rights come back before the check, because a test that does not run as root could
        // not read the store without them.
        fs::permissions(path("data/settings.db"), fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add);
        EXPECT_EQ(storedPlayer().value().diamondCount(), 600U);
    });
    EXPECT_EQ(outcome.exitCode, EXIT_SUCCESS) << outcome;
    EXPECT_THAT(outcome.errorLines, Contains(HasSubstr("cannot read " + path("data/settings.db"))));

    program = {HALVEX_PROGRAM};
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), 600U + 900U);
}

TEST_F(Launches, StoreWhatANewInstallBoughtOnceItsStoreCanBeMade) {
    keepToPermissions();
    fs::create_directories(path("data"));
    // Without the right to write, no file can be made in the folder, though it can still be
    // opened.
    fs::permissions(path("data"), fs::perms::owner_write, fs::perm_options::remove);
    const Outcome outcome = buyThreePacksAndMendMeanwhile(
        [&] { fs::permissions(path("data"), fs::perms::owner_write, fs::perm_options::add); });
    EXPECT_EQ(outcome.exitCode, EXIT_SUCCESS) << outcome;

    program = {HALVEX_PROGRAM};
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    // 300 + 3 * 300, though there was no store to write to when the packs were bought.
    EXPECT_EQ(storedPlayer().value().diamondCount(), 1200U);
}

TEST_F(Launches, HoldAFolderInUseWhateverIsDoneToTheNamesInIt) {
    // What a tidy-up or a mistake may leave at the name where older copies of the game kept their lock.
    const std::string oldLock = "/halvex.lock";
    const std::string outside = path("outside");
    // One thing that may stand at the old lock's name: how to put it there, what to do while the
    // first copy runs, and how to tell that the game left it alone. The first two functions get
    // the data folder's name within the test's folder, the last one the full path of the old lock.
    struct Case {
        std::string name;
        std::function<void(const std::string& folder)> beforeTheFirstCopy;
        std::function<void(const std::string& folder)> whileItRuns;
        std::function<bool(const fs::path& left)> isLeftAsItWas;
    };
    // A lock that hung on the name would be in trouble in each case. Deleting the file would free
    // it for the second copy, a folder cannot be opened for writing, a pipe can block whoever
    // opens it, and a link could make a file outside. symlink_status looks at the link itself,
    // while exists follows it to its target.
    const Case cases[]{
        {"deleted", [&](auto& folder) { dataFolder.write(folder + oldLock, ""); },
         [&](auto& folder) { fs::remove(path(folder + oldLock)); }, [](auto& left) { return !fs::exists(left); }},
        {"folder", [&](auto& folder) { fs::create_directories(path(folder + oldLock)); }, [](auto&) {},
         [](auto& left) { return fs::is_directory(left) && fs::is_empty(left); }},
        {"pipe", [&](auto& folder) { ASSERT_EQ(mkfifo(path(folder + oldLock).c_str(), 0600), 0); }, [](auto&) {},
         [](auto& left) { return fs::is_fifo(left); }},
        {"link", [&](auto& folder) { fs::create_symlink(outside, path(folder + oldLock)); }, [](auto&) {},
         [&](auto& left) { return fs::is_symlink(fs::symlink_status(left)) && !fs::exists(outside); }},
    };
    dataFolder.write("first-script", TO_MAIN_MENU + "screenshot menu\nwait Nothing 1000000\n");
    for (const auto& [name, beforeTheFirstCopy, whileItRuns, isLeftAsItWas] : cases) {
        const std::string folder = "data-" + name;
        fs::create_directories(path(folder));
        beforeTheFirstCopy(folder);
        Process first{scriptCommand("first-script", folder, "first-" + name)};
        ASSERT_TRUE(eventually([&] { return first.hasEnded() || fs::exists(path("first-" + name + "/01-menu.png")); }));
        // If the first copy had ended, the folder would be free and the second launch would prove
        // nothing. finish() adds the outcome to the report.
        ASSERT_FALSE(first.hasEnded()) << name << '\n' << first.finish();
        whileItRuns(folder);

        const std::map<std::string, size_t> before = contentsOf(path(folder));
        const Outcome second = play(TO_PLAY, folder, "second-" + name);
        EXPECT_EQ(second.exitCode, EXIT_FAILURE) << name;
        EXPECT_THAT(second.errorLines, testing::ElementsAre(HasSubstr("another copy of the game is using"))) << name;
        EXPECT_EQ(contentsOf(path(folder)), before) << name;
        first.signal(SIGKILL);
        // Waits until the first copy is gone, so that the check below sees what both copies left.
        first.finish();
        EXPECT_TRUE(isLeftAsItWas(path(folder + oldLock))) << name;
    }
}

TEST_F(Launches, RefuseAFolderThatCannotBeHeldForAnyOtherReasonInOneLine) {
    // Without read permission the folder cannot be opened, though files could still be made in it.
    keepToPermissions();
    fs::create_directories(path("data"));
    fs::permissions(path("data"), fs::perms::owner_read, fs::perm_options::remove);
    const Outcome outcome = play(TO_MAIN_MENU);
    // Given back before the checks, because is_empty has to read the folder too.
    fs::permissions(path("data"), fs::perms::owner_read, fs::perm_options::add);

    EXPECT_EQ(outcome.exitCode, EXIT_FAILURE);
    EXPECT_THAT(outcome.errorLines,
                testing::ElementsAre(testing::EndsWith("cannot keep " + path("data/") +
                                                       " to this copy of the game: Permission denied")));
    EXPECT_TRUE(fs::is_empty(path("data")));
}

TEST_F(Launches, PlayOnFromAnUnwritableDataFolderAndLeaveItAsItIs) {
    buyFullPowerStart();
    // A twin of the same player in a folder that can be written; its menu is the measure for the
    // launch that cannot save.
    fs::copy(path("data"), path("writable"));
    const std::string script = TO_MAIN_MENU + "screenshot menu\ntap button_easy\ntap button_full_start\nwait GameScene";
    ASSERT_THAT(play(script, "writable", "expected"), succeeds());
    const std::optional<Player> before = storedPlayer();

    keepToPermissions();
    fs::permissions(path("data"), fs::perms::owner_write, fs::perm_options::remove);
    const Outcome outcome = play(script);
    // The parent folder forbids writing, so this data folder cannot be made at all.
    const Outcome withNoFolder = play(TO_PLAY, "data/inner", "other");
    fs::permissions(path("data"), fs::perms::owner_write, fs::perm_options::add);

    const auto warning = AllOf(HasSubstr("nothing can be saved in"), HasSubstr("denied"));
    // The full-power start could not be stored, and the exit says so.
    EXPECT_EQ(outcome.exitCode, EXIT_FAILURE);
    // At least one line must be the warning, and every line must name the folder.
    EXPECT_THAT(outcome.errorLines, AllOf(Contains(warning), Each(HasSubstr(path("data/")))));
    // The same menu as the twin's means that the stored player was still read, though nothing
    // could be saved.
    EXPECT_TRUE(picture("out/01-menu.png").pixels == picture("expected/01-menu.png").pixels);
    EXPECT_EQ(storedPlayer(), before);

    // A folder that cannot even be made is taken for a mistake.
    EXPECT_EQ(withNoFolder.exitCode, desktop::EXIT_BAD_USAGE);
    EXPECT_THAT(withNoFolder.errorLines, testing::ElementsAre(warning));
}

}  // namespace
