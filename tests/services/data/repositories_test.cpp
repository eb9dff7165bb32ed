/*
 * Checks how repositories, their cache and the settings store work together across launches,
 * damaged values, full disks and files that cannot be opened. Loads hand out copies of a cached
 * record, and only a save or update changes the cache and the store. A second SettingsStore on the
 * same file shows what was flushed, while relaunch() closes the store and drops the cache. The
 * last tests cover a run that began without its file: its grants must later be added to what the
 * file holds, without replacing it.
 */
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "services/data/diamond_consumer.h"
#include "services/data/record_format.h"
#include "tests/services/services_test.h"
#include "tests/support/disk_limit.h"
#include "tests/support/failing_opens.h"

namespace {

class Repositories : public ServicesTest {
protected:
    // Runs one change through load, save and relaunch for a given repository. The change must make
    // the record differ from a new one, or the last comparison would also pass for a record that
    // was lost.
    template <class Repository, class Change>
    void expectSavedUnder(const char* key, Change change) {
        const auto record = Repository{}.load();
        change(*record);
        Repository{}.save(record.get());

        // A second connection sees only what has been flushed.
        EXPECT_EQ(engine::SettingsStore{folder.path("settings.db")}.read(key), packRecord(*record)) << key;
        relaunch();
        EXPECT_EQ(*Repository{}.load(), *record) << key;
    }

    // Loads a record whose stored bytes are given, and returns what was logged. A lost timer waits its whole time.
    template <class Repository>
    std::string loadLogging(const char* key, std::string_view bytes) {
        store(key, bytes);
        testing::internal::CaptureStderr();
        using Record = std::remove_cvref_t<decltype(*Repository{}.load())>;
        // A new BonusTimer has no wait left, so loading it in place of a damaged one would hand
        // out a bonus at once. The whole wait is expected instead.
        if constexpr (std::is_same_v<Record, BonusTimer>)
            EXPECT_EQ(Repository{}.load()->restOfWaitingSeconds(), BonusTimer::WAIT_SECONDS) << key;
        else
            EXPECT_EQ(*Repository{}.load(), Record{}) << key;
        return testing::internal::GetCapturedStderr();
    }

    // Takes one key through two separate damages. The bytes must be copied to a file before the
    // default can be saved over them, and a later damage must get a file of its own.
    template <class Repository>
    void expectKeptAside(const char* key) {
        const std::string aside = folder.path("settings.db.") + key + ".damaged";
        const std::string line = "halvex: error: records: the stored "s + key +
                                 " cannot be read and starts afresh; its bytes are kept in " + aside + "\n";
        // A map whose one value is no msgpack at all.
        const std::string damaged = "\x81" + packed("x") + "\xC1";
        EXPECT_EQ(loadLogging<Repository>(key, damaged), line);
        EXPECT_TRUE(Repository{}.isUnreadable()) << key;
        EXPECT_EQ(engine::readFile(aside), bytesOf(damaged)) << key;

        // Until a save replaces the value, each launch says so again, with the same copy.
        relaunch();
        EXPECT_EQ(loadLogging<Repository>(key, damaged), line);
        // The second launch meets the same bytes, recognises the copy it already has and makes no
        // second one.
        EXPECT_FALSE(engine::fileExists(aside + "-2")) << key;
        // Saving the default ends the first damage, so the different bytes stored next count as a
        // new one.
        Repository{}.save(Repository{}.load().get());
        relaunch();
        // The expected line is the first one with -2 put before its newline.
        EXPECT_EQ(loadLogging<Repository>(key, "\xC1"), line.substr(0, line.size() - 1) + "-2\n");
        // The first copy must still hold the first bytes, not those of the later damage.
        EXPECT_EQ(engine::readFile(aside), bytesOf(damaged)) << key;
    }
};

TEST_F(Repositories, ASavedRecordIsThereAtTheNextLaunch) {
    expectSavedUnder<PlayerDefaultRepository>("PLAYER", [](Player& record) { record.doneReview(); });
    expectSavedUnder<GameSettingRepository>("GAME_SETTING", [](GameSetting& record) { record.soundDisable(); });
    expectSavedUnder<BonusTimerRepository>("BONUS_TIMER", [](BonusTimer& record) { record.reset(); });
    expectSavedUnder<KoreaTermsRepository>("KOREA_TERMS", [](KoreaTerms& record) { record.agreeTermsOfService(); });
    expectSavedUnder<GdprRepository>("GDPR", [](Gdpr& record) { record.agree(); });
}

TEST_F(Repositories, TheStoreIsReadOnceAndLoadsAreCopies) {
    // The change is made to a loaded copy and never saved, so nothing reaches the store.
    PlayerDefaultRepository{}.load()->subDiamond(1);
    EXPECT_THAT(stored("PLAYER"), IsEmpty());

    Player poorer;
    poorer.subDiamond(295);
    // Writes past the repository, straight into the store. The cached player stays as it was until
    // the relaunch reads 300 - 295 = 5.
    engine::SettingsStore::shared().write("PLAYER", packRecord(poorer));
    EXPECT_EQ(player(), Player{});
    relaunch();
    EXPECT_EQ(player().diamondCount(), 5U);
}

TEST_F(Repositories, AnUnreadableValueLoadsAsTheDefaultAndStaysUntilASave) {
    // A map of two known keys with values of the wrong shape: an array of one score, and a number
    // for a flag.
    const std::string halfGood = "\x82" + packed("scores_") + "\x91\x07" + packed("reviewed_") + "\x01";
    store("PLAYER", halfGood);
    PlayerDefaultRepository players;
    EXPECT_EQ(player(), Player{});
    EXPECT_TRUE(players.isUnreadable());
    // Loading alone must not write the default back, so the damaged bytes remain until the save
    // below.
    EXPECT_EQ(stored("PLAYER"), bytesOf(halfGood));

    players.save(players.load().get());
    EXPECT_FALSE(players.isUnreadable());
}

TEST_F(Repositories, KeepUnreadableBytesAsideBeforeTheDefaultCanReplaceThem) {
    expectKeptAside<PlayerDefaultRepository>("PLAYER");
    expectKeptAside<GameSettingRepository>("GAME_SETTING");
    expectKeptAside<BonusTimerRepository>("BONUS_TIMER");
    expectKeptAside<KoreaTermsRepository>("KOREA_TERMS");
    expectKeptAside<GdprRepository>("GDPR");
}

// What the call logs, through a pipe, which a full disk does not stop as it stops gtest's own capture.
template <class Call>
std::string loggedBy(Call call) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // Keeps the usual stderr open under another number, so that it can be put back after the call.
    const int usual = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    // Nothing reads the pipe while the call runs, so what it logs must fit into the pipe's buffer;
    // more would block the write for good.
    call();
    // Putting stderr back also closes its copy of the write end. With the close of ends[1] below
    // no writer is left, and read() can return 0; otherwise the loop would wait forever.
    dup2(usual, STDERR_FILENO);
    close(usual);
    close(ends[1]);
    std::string logged;
    char block[4096];
    for (ssize_t count; (count = read(ends[0], block, sizeof block)) > 0;) logged.append(block, count);
    close(ends[0]);
    return logged;
}

TEST_F(Repositories, KeepUnreadableBytesInTheStoreWhenNoFileCanHoldThemAndSaySo) {
    store("PLAYER", "\xC1");
    {
        // The limit covers both the copy of the damaged bytes and the update, and is lifted before
        // the relaunch, so that closing the store can write what is pending.
        const DiskLimit limit{0};
        EXPECT_THAT(loggedBy([] { EXPECT_EQ(player(), Player{}); }),
                    testing::HasSubstr("its bytes are kept in " + folder.path("settings.db") +
                                       ", under the key PLAYER.damaged, since no file can be made for them"));
        PlayerDefaultRepository{}.update([](Player& record) { record.addDiamond(10, false); });
    }
    relaunch();
    EXPECT_EQ(player().diamondCount(), 310U);
    // The copy went into the same store under its own key, so the update of PLAYER did not
    // overwrite it.
    EXPECT_EQ(stored("PLAYER.damaged"), bytesOf("\xC1"));
}

TEST_F(Repositories, KeepNothingAsideWhenTheValueIsMissingOrReadable) {
    const engine::Bytes newPlayer = packRecord(Player{});
    // An empty value stands for a missing one, as at a first launch; neither case may log a line
    // or leave a file.
    for (const std::string_view nothing :
         {""sv, std::string_view{reinterpret_cast<const char*>(newPlayer.data()), newPlayer.size()}}) {
        EXPECT_EQ(loadLogging<PlayerDefaultRepository>("PLAYER", nothing), "");
        relaunch();
    }
    EXPECT_FALSE(engine::fileExists(folder.path("settings.db.PLAYER.damaged")));
}

TEST_F(Repositories, WhatAFullDiskRefusedIsStoredOnceThereIsRoom) {
    const auto grant = [] { PlayerDefaultRepository{}.update([](Player& record) { record.addDiamond(10, false); }); };
    // Reads through a fresh connection, so it shows the file and not what the shared store still
    // holds back.
    const auto storedDiamonds = [&] {
        const engine::Bytes bytes = engine::SettingsStore{folder.path("settings.db")}.read("PLAYER");
        return unpackRecord<Player>(bytes).value_or(Player{}).diamondCount();
    };
    grant();
    {
        const DiskLimit limit{0};
        grant();
    }
    // The refused grant counts in the running game at once: 300 + 10 + 10, while the file still
    // has 310.
    EXPECT_EQ(player().diamondCount(), 320U);
    EXPECT_EQ(storedDiamonds(), 310U);

    // With the next save of any record, or else when the store closes.
    GdprRepository{}.update([](Gdpr& record) { record.agree(); });
    // The update of another record carries the waiting player along, so no further save of the
    // player is needed.
    EXPECT_EQ(storedDiamonds(), 320U);
    {
        const DiskLimit limit{0};
        grant();
    }
    relaunch();
    EXPECT_EQ(player().diamondCount(), 330U);
}

TEST_F(Repositories, StoreAndCacheAgreeAfterSavesFromTwoThreads) {
    const auto saveMany = [](unsigned score) {
        // Which thread saves last is open, so no score is expected. Were cache and store written
        // in different orders, they could end with different winners, which the last line would
        // show.
        for (int round = 0; round < 20; ++round)
            PlayerDefaultRepository{}.update([&](Player& record) { record.score(Difficulty::Easy, score + round); });
    };
    std::thread other{saveMany, 1000};
    saveMany(2000);
    other.join();
    EXPECT_EQ(stored("PLAYER"), packRecord(player()));
}

// The file holds 600 diamonds, a high score, a cleared stage and four plays. A later run cannot
// open it, starts from a new player and grants 900. Once the file opens, the flush must join the
// two: sums for what was granted, the better of the scores, and the cleared stages of both.
TEST_F(Repositories, WhatWasGrantedWhileTheStoreWasOutOfReachGoesOnTopOfWhatItHeld) {
    Player inFile;
    inFile.addDiamond(300, false);
    inFile.score(Difficulty::Easy, 5000);
    inFile.clearStage(Difficulty::Normal, Stage{2});
    for (int launch = 0; launch < 4; ++launch) inFile.incrementPlayCount();
    UnbackedGrants ledgerInFile;
    ledgerInFile.grant(200, 0);
    // The ledger lacks in a store from before it, whose count is then incomplete.
    for (const bool withLedger : {true, false}) {
        relaunch();
        // The relaunch before this drops the cache, and removing the file gives each pass of the
        // loop an empty store.
        std::filesystem::remove(folder.path("settings.db"));
        PlayerDefaultRepository{}.save(&inFile);
        if (withLedger) UnbackedGrantsRepository{}.save(&ledgerInFile);
        GameSettingRepository{}.update([](GameSetting& setting) { setting.soundDisable(); });

        relaunch();
        // An optional, so that the failure can be ended in the middle of the pass by reset().
        std::optional<FailingOpens> failing{std::in_place, folder.path("settings.db"), FailingOpens::ALL};
        EXPECT_EQ(player().diamondCount(), 300U);
        for (int pack = 0; pack < 3; ++pack) DiamondConsumer::instance().addDiamond(300, false);
        PlayerDefaultRepository{}.update([](Player& record) {
            record.score(Difficulty::Hard, 700);
            record.clearStage(Difficulty::Easy, Stage{0});
        });
        EXPECT_TRUE(GameSettingRepository{}.load()->sound());
        // The second connection cannot open the file either, so it reads nothing.
        EXPECT_EQ(engine::SettingsStore{folder.path("settings.db")}.read("PLAYER"), engine::Bytes{}) << withLedger;

        failing.reset();
        // The next flush, of whatever record or when the store closes.
        ASSERT_TRUE(engine::SettingsStore::shared().flush());
        // The record type cannot be deduced from the key, hence the explicit operator() calls
        // below. An unreadable value makes value() throw and fails the test.
        const auto flushed = [&]<class Record>(const char* key) {
            return unpackRecord<Record>(engine::SettingsStore{folder.path("settings.db")}.read(key)).value();
        };
        const Player settled = flushed.operator()<Player>("PLAYER");
        // The run itself stood at 300 + 900 = 1200. Only its 900 are added to the 600, since the
        // 300 of its new player were never granted on top of the file.
        EXPECT_EQ(settled.diamondCount(), 600U + 900U) << withLedger;
        EXPECT_EQ(settled.highScore(Difficulty::Easy), 5000U) << withLedger;
        EXPECT_EQ(settled.highScore(Difficulty::Hard), 700U) << withLedger;
        EXPECT_TRUE(settled.isClearedStage(Difficulty::Normal, Stage{2})) << withLedger;
        EXPECT_TRUE(settled.isClearedStage(Difficulty::Easy, Stage{0})) << withLedger;
        EXPECT_EQ(settled.playCount(), 4U) << withLedger;
        UnbackedGrants counted = withLedger ? ledgerInFile : UnbackedGrants::standInForUnreadable();
        counted.grant(900, 0);
        EXPECT_EQ(flushed.operator()<UnbackedGrants>("UNBACKED_GRANTS"), counted) << withLedger;

        // The run goes on from what was settled, not from what it had before.
        EXPECT_EQ(player(), settled) << withLedger;
        // The run never changed the setting, so the file's value comes back in place of the
        // default it had shown.
        EXPECT_FALSE(GameSettingRepository{}.load()->sound()) << withLedger;
        EXPECT_FALSE(PlayerDefaultRepository{}.isUnreadable()) << withLedger;
        DiamondConsumer::instance().addDiamond(300, false);
        // A grant after settling is added once: 1500 + 300. Adding the earlier 900 again would
        // give 2700.
        EXPECT_EQ(flushed.operator()<Player>("PLAYER").diamondCount(), 1800U) << withLedger;
        counted.grant(300, 0);
        EXPECT_EQ(flushed.operator()<UnbackedGrants>("UNBACKED_GRANTS"), counted) << withLedger;
    }
}

TEST_F(Repositories, ASaveWhoseFlushSettlesTheStoreLeavesTheSettledRecordsCached) {
    Player inFile;
    inFile.addDiamond(300, false);
    PlayerDefaultRepository{}.save(&inFile);
    relaunch();
    {
        const FailingOpens failing{folder.path("settings.db"), FailingOpens::ALL};
        // This grant is made on a new player, since the 600 in the file are out of reach.
        DiamondConsumer::instance().addDiamond(300, false);
    }
    // This grant's flush finds the file, and settles both grants with it.
    DiamondConsumer::instance().addDiamond(300, false);
    // The save starts from the cached 300 + 300 and adds 300, which makes 900. Its flush then
    // settles the store at 1200, so putting the saved record into the cache afterwards would bring
    // the 900 back.
    EXPECT_EQ(player().diamondCount(), 600U + 600U);
    EXPECT_EQ(UnbackedGrantsRepository{}.load()->diamonds(), 600U);
    // Reads the file again, to show that the cache and the store hold the same balance and that
    // the grants are not added a second time.
    relaunch();
    EXPECT_EQ(player().diamondCount(), 600U + 600U);
}

}  // namespace
